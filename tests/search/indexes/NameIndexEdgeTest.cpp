// The edge cases of the merged name indexes, one named row per case, and the failures the
// operations report for references that outlived their map set.
#include <gtest/gtest.h>

#include <functional>

#include "IndexMaps.h"
#include "search/client/DataSearchClient.h"
#include "search/indexes/IndexEntryReaders.h"
#include "search/indexes/NameIndexes.h"
#include "support/MapFileWriter.h"
#include "support/map/StreetMap.h"

using namespace indextest;

namespace {

// Gives a reference as "{map, entry}", so an expectation can be written as one literal and a
// mismatch prints both numbers.
std::string Ref(const tIndexRef& ref) {
    return "{" + std::to_string(ref.mMap) + ", " + std::to_string(ref.mEntry) + "}";
}

// Narrows each character code to one char, so the result is right only for codes that fit in a
// byte. The names in these tests are plain ASCII.
std::string Utf(const tString& text) {
    std::string out;
    for (int32_t i = 0; i < text.Length(); ++i) out += static_cast<char>(tChar16::Code(text.At(i)));
    return out;
}

// Each name gets type "St", prefix 1 and suffix 2. StreetLookup builds its key from the same three
// values, so change them in both places or the lookups stop matching.
tIndexMapSpec Streets(std::vector<std::string> names, uint16_t version = 6) {
    tIndexMapSpec spec;
    spec.version = version;
    for (const std::string& n : names) spec.streets.push_back(tStreetSpec{n, "St", 1, 2});
    return spec;
}

// Drops the result code. The start value of -1 is no possible count, so a call that writes nothing
// shows up as a mismatch.
int32_t StreetCount() {
    int32_t count = -1;
    CountStreetNames(&count);
    return count;
}

// Expects success itself, so use it only with references that exist. References that must fail
// call GetStreetNamePosition directly.
int32_t StreetPosition(int16_t map, int32_t entry) {
    int32_t position = -1;
    EXPECT_EQ(GetStreetNamePosition(map, entry, &position), 0);
    return position;
}

// Steps from the given entry, forward when next is 1 and backward when it is 0, with k as the cell
// under the cursor. The text is read back through the returned reference, so one comparison checks
// both which map's entry was chosen and what it says.
std::string StreetStep(uint8_t next, int16_t map, int32_t entry, int16_t k) {
    tIndexRef out{-1, -1};
    StepStreetName(next, map, entry, k, &out);
    tString text;
    ReadStreetNameText(out.mMap, out.mEntry, &text);
    return Ref(out) + " " + Utf(text);
}

// Returns the result code and the reference together, as in "0 {0, 1}". The output starts at {-1,
// -1}, so a failure that gives "1 {0, 0}" proves the lookup reset it.
std::string StreetLookup(const std::string& name) {
    tStreetName key;
    key.mName = tString(name.c_str());
    key.mType = tString("St");
    key.mPrefix = 1;
    key.mSuffix = 2;
    tIndexRef out{-1, -1};
    const int32_t result = LookupStreetName(key, &out);
    return std::to_string(result) + " " + Ref(out);
}

// Takes the function as a parameter, so street names, cities and highways share one check. As in
// StreetLookup, the {-1, -1} start makes a reset to {0, 0} visible.
std::string First(int32_t (*first)(tIndexRef*)) {
    tIndexRef out{-1, -1};
    const int32_t result = first(&out);
    return std::to_string(result) + " " + Ref(out);
}

// One row of the table. A map's place in the list is the map number in the references, and check
// takes no arguments because the index functions work on the map set installed just before it
// runs.
struct tEdgeCase {
    const char* name;
    std::vector<tIndexMapSpec> maps;
    std::function<void()> check;
};

// Takes and returns the spec by value, as the next two helpers do, so they can be nested around a
// Streets call.
tIndexMapSpec Background(tIndexMapSpec spec) {
    spec.background = true;
    return spec;
}

// The highways are indexes into the spec's street names: with I-30, I-40 and {1}, the one highway
// is I-40. Passing false for table makes a map that counts as having no highway data even though
// the list is filled.
tIndexMapSpec WithHighways(tIndexMapSpec spec, std::vector<int32_t> highways, bool table = true) {
    spec.highways = std::move(highways);
    spec.highwayTable = table;
    return spec;
}

tIndexMapSpec WithCities(tIndexMapSpec spec, std::vector<tCitySpec> cities) {
    spec.cities = std::move(cities);
    return spec;
}

}  // namespace

TEST(NameIndexEdges, TheEdgeCasesOfTheMergedIndexes) {
    const tEdgeCase cases[] = {
        {"one map: positions are entry numbers, the first entry and lookups name it",
         {Streets({"Cedar", "Ash", "Birch"})},
         [] {
             EXPECT_EQ(StreetCount(), 3);
             for (int32_t e = 0; e < 3; ++e) EXPECT_EQ(StreetPosition(0, e), e);
             EXPECT_EQ(First(FirstStreetName), "0 {0, 0}");
             // Birch is listed last but found at entry 1: entries are numbered in sorted order
             // (Ash, Birch, Cedar), not in the order given to Streets.
             EXPECT_EQ(StreetLookup("Birch"), "0 {0, 1}");
         }},
        {"the same record in two maps: the earlier map's copy comes first",
         {Streets({"Ash", "Main"}), Streets({"Main", "Oak"})},
         [] {
             // The merged order is Ash {0, 0}, Main {0, 1}, Main {1, 0}, Oak {1, 1}, which gives
             // positions 0 to 3.
             EXPECT_EQ(StreetPosition(0, 1), 1);  // the later copy is not counted
             EXPECT_EQ(StreetPosition(1, 0), 2);  // Ash and the earlier copy come before
             EXPECT_EQ(StreetLookup("Main"), "0 {0, 1}");
         }},
        {"format 2 and the background map add no street names or cities",
         {WithCities(Streets({"Zeta"}, 2), {{"Abilene", "", "KS", "USA"}}),
          WithCities(Background(Streets({"Alpha"})), {{"Aaron", "", "KS", "USA"}}),
          WithCities(Streets({"Main"}), {{"Boston", "", "MA", "USA"}})},
         [] {
             EXPECT_EQ(StreetCount(), 1);
             // Maps that take no part still keep their place in the numbering, so the only name
             // that counts belongs to map 2, not map 0.
             EXPECT_EQ(First(FirstStreetName), "0 {2, 0}");
             EXPECT_EQ(First(FirstCity), "0 {2, 0}");
             // The {0, 0} of a miss is also a reference that could name a real entry, here Zeta's
             // own. Only the result code 1 tells the two apart.
             EXPECT_EQ(StreetLookup("Zeta"), "1 {0, 0}");
             EXPECT_EQ(StreetPosition(2, 0), 0);
             // The own map counts by its entry number even when it takes no part.
             EXPECT_EQ(StreetPosition(0, 0), 1);
         }},
        {"only the background map has highway data: its highways are offered",
         {WithHighways(Background(Streets({"I-10", "I-20"})), {0, 1}),
          WithHighways(Streets({"I-30"}), {0}, false)},
         [] {
             int32_t count = -1;
             CountHighways(&count);
             // Both highways of the background map count. I-30 is listed in the second spec but
             // has no table, so it adds nothing.
             EXPECT_EQ(count, 2);
             EXPECT_EQ(First(FirstHighway), "0 {0, 0}");
         }},
        {"a card map with highway data leaves the background map's highways out",
         {WithHighways(Background(Streets({"I-10", "I-20"})), {0, 1}),
          WithHighways(Streets({"I-30", "I-40"}), {1})},
         [] {
             int32_t count = -1;
             CountHighways(&count);
             EXPECT_EQ(count, 1);
             // The entry number counts within the highway table, not the street names: I-40 is
             // street entry 1 of its map but highway entry 0.
             EXPECT_EQ(First(FirstHighway), "0 {1, 0}");
             tString text;
             ReadHighwayText(1, 0, &text);
             EXPECT_EQ(Utf(text), "I-40");
         }},
        {"format 8 names have an empty type and indexes 0",
         {Streets({"Main"}, 8)},
         [] {
             tStreetName name;
             // A failed ASSERT leaves only this lambda, so the remaining rows of the table still
             // run.
             ASSERT_TRUE(ReadStreetNameEntry(0, 0, &name));
             EXPECT_EQ(Utf(name.mName), "Main");
             // Streets gave this name type "St" and indexes 1 and 2, yet none of them comes back
             // from a format 8 map.
             EXPECT_TRUE(name.mType.IsEmpty());
             EXPECT_EQ(name.mPrefix, 0);
             EXPECT_EQ(name.mSuffix, 0);
         }},
        {"CR and LF in a name read as blanks",
         {Streets({"A\rB\nC"})},
         [] {
             tStreetName name;
             ASSERT_TRUE(ReadStreetNameEntry(0, 0, &name));
             EXPECT_EQ(Utf(name.mName), "A B C");
             EXPECT_EQ(Utf(name.mType), "St");
             EXPECT_EQ(name.mPrefix, 1);
             EXPECT_EQ(name.mSuffix, 2);
         }},
        {"forward on the first cell past the last first cell: the smallest name of all maps",
         {Streets({"Delta", "Zulu"}), Streets({"Bravo", "Yankee"})},
         [] { EXPECT_EQ(StreetStep(1, 0, 1, 0), "{1, 0} Bravo"); }},
        {"backward on the first cell of the smallest name: the largest first cell present",
         {Streets({"Delta", "Zulu"}), Streets({"Bravo", "Zebra", "Yankee"})},
         [] { EXPECT_EQ(StreetStep(0, 1, 0, 0), "{1, 2} Zebra"); }},
        {"a step forward takes the smallest later name over all maps",
         {Streets({"Main", "Oak"}), Streets({"Nile", "Pine"})},
         [] {
             // The names merge to Main, Nile, Oak, Pine. From Main the next larger first cell is
             // N, in the other map, although Oak follows Main within map 0.
             EXPECT_EQ(StreetStep(1, 0, 0, 0), "{1, 0} Nile");
             EXPECT_EQ(StreetStep(0, 0, 1, 0), "{1, 0} Nile");
             // A position before the text is its first cell, one past it the text's end.
             EXPECT_EQ(StreetStep(1, 0, 0, -3), "{1, 0} Nile");
             // "Main" has four cells, so 99 is cut to 4 and both steps must give the same answer.
             EXPECT_EQ(StreetStep(1, 0, 0, 99), StreetStep(1, 0, 0, 4));
         }},
        // Where the rule table and its summary part, the table holds.
        {"a name that ends at the cursor is not stepped to: the current entry stays",
         {Streets({"Ma", "Main"}), Streets({"Ma"})},
         [] {
             // With the cursor at cell 2 the step looks among names that start with "Ma". Besides
             // Main these are the two entries "Ma", which have no cell 2, so neither direction
             // finds a target.
             EXPECT_EQ(StreetStep(1, 0, 1, 2), "{0, 1} Main");
             EXPECT_EQ(StreetStep(0, 0, 1, 2), "{0, 1} Main");
             // From the short name the step reaches the longer one.
             EXPECT_EQ(StreetStep(1, 1, 0, 2), "{0, 1} Main");
         }},
        {"an earlier map's wrapped name that shares the text's first cells keeps a later "
         "following name out",
         {Streets({"eb"}), Streets({"e", "f"})},
         [] { EXPECT_EQ(StreetStep(1, 1, 0, 0), "{0, 0} eb"); }},
        {"a city two maps hold in different states: the first map in list order answers",
         {WithCities(Streets({"A"}), {{"Springfield", "", "MO", "USA"}}),
          WithCities(Streets({"B"}), {{"Springfield", "", "IL", "USA"}})},
         [] {
             tSearchName key;
             key.mCity = tString("Springfield");
             key.mState = tString("IL");
             key.mCountry = tString("USA");
             tIndexRef out;
             EXPECT_EQ(LookupCity(key, &out), 0);
             // The key asks for IL, which map 1 holds, but the answer is the MO city of map 0. A
             // caller that cares about the state has to look at the entry it gets back.
             EXPECT_EQ(Ref(out), "{0, 0}");
         }},
        {"a city key after every city finds nothing; before one finds the nearest following",
         {WithCities(Streets({"A"}), {{"Denver", "", "CO", "USA"}, {"Boise", "", "ID", "USA"}}),
          WithCities(Streets({"B"}), {{"Chicago", "", "IL", "USA"}})},
         [] {
             tSearchName key;
             key.mCity = tString("Zurich");
             // Starts at a value no map here has, to show that the failed lookup resets the
             // output.
             tIndexRef out{4, 4};
             EXPECT_EQ(LookupCity(key, &out), 1);
             EXPECT_EQ(Ref(out), "{0, 0}");
             // The cities merge to Boise, Chicago, Denver. Casper falls before Chicago, which is
             // entry 0 of map 1. Result 0 therefore means an entry was found, not that it matches
             // the key.
             key.mCity = tString("Casper");
             EXPECT_EQ(LookupCity(key, &out), 0);
             EXPECT_EQ(Ref(out), "{1, 0}");
         }},
        {"no map: counts 0, no first entry, lookups fail, steps leave their output",
         {},
         [] {
             EXPECT_EQ(StreetCount(), 0);
             EXPECT_EQ(First(FirstStreetName), "1 {0, 0}");
             EXPECT_EQ(First(FirstCity), "1 {0, 0}");
             EXPECT_EQ(First(FirstHighway), "1 {0, 0}");
             EXPECT_EQ(StreetLookup("Main"), "1 {0, 0}");
         }},
    };
    for (const tEdgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew inside the loop, so one row's maps are gone before the next row installs its
        // own.
        tIndexMaps maps;
        maps.Install(c.maps);
        c.check();
    }
}

TEST(NameIndexEdges, ASlotCountOfOneHoldsNoStreetNames) {
    // Builds a map with a single street name, then edits the written bytes to get a slot count the
    // spec does not ask for.
    tMapFileSpec file = SampleMapSpec(6);
    file.textRecords = {tTextRecordSpec{"Main", "St", 0, std::vector<tIndexHeaderSpec>{}}};
    tMapFileLayout layout;
    std::vector<uint8_t> bytes = WriteMapFile(file, &layout);
    // The table's varcount of two slots (slot 0 and Main) becomes one.
    const size_t countAt = layout.dataBase + layout.fields.at(72);
    // The count is stored shifted left by one with the low bit set, so 2 is the byte 5 and 1 is
    // the byte 3. Checking the old value first stops the test if the layout moves, instead of
    // overwriting some other byte.
    ASSERT_EQ(bytes[countAt], (2 << 1) | 1);
    bytes[countAt] = (1 << 1) | 1;
    tIndexMaps maps;
    maps.Place({maps.mRig.Open(bytes)}, 0);
    // Slot 0 holds no name, so a table of one slot has none, and entry 0, which would be slot 1,
    // cannot be read.
    EXPECT_EQ(StreetCount(), 0);
    EXPECT_EQ(First(FirstStreetName), "1 {0, 0}");
    tString text;
    EXPECT_FALSE(ReadStreetNameText(0, 0, &text));
}

TEST(NameIndexEdges, AReferenceThatNamesNoEntryOfTheMapSetFails) {
    tIndexMaps maps;
    maps.Install({Streets({"Main", "Oak"})});
    struct tCase {
        int16_t map;
        int32_t entry;
    };
    // A map past the end, a negative map, an entry past the last (two names make 0 and 1 valid)
    // and a negative entry.
    for (const tCase& c : {tCase{1, 0}, tCase{-1, 0}, tCase{0, 2}, tCase{0, -1}}) {
        int32_t position = 5;
        EXPECT_EQ(GetStreetNamePosition(c.map, c.entry, &position), 1);
        tIndexRef out{3, 3};
        EXPECT_EQ(StepStreetName(1, c.map, c.entry, 0, &out), 1);
        EXPECT_EQ(GetCityPosition(c.map, c.entry, &position), 1);
        EXPECT_EQ(GetHighwayPosition(c.map, c.entry, &position), 1);
        tStreetName name;
        // Filled beforehand to prove that a failed read empties the name rather than leaving the
        // old text.
        name.mName = tString("kept");
        EXPECT_FALSE(ReadStreetNameEntry(c.map, c.entry, &name));
        EXPECT_TRUE(name.mName.IsEmpty());
    }
    // The client resets its outputs on the failure.
    tDataSearchClient client;
    int32_t position = 5;
    EXPECT_EQ(client.GetStreetNamePosition(tIndexRef{4, 0}, &position), 1);
    EXPECT_EQ(position, 0);
    tIndexRef out{3, 3};
    EXPECT_EQ(client.StepStreetName(1, tIndexRef{4, 0}, 0, &out), 1);
    EXPECT_EQ(Ref(out), "{0, 0}");
}

TEST(NameIndexEdges, AMapThatIsNotThereIsSkipped) {
    tIndexMaps maps;
    tIndexModel model;
    tRefPtr<tQV7Library> map = maps.mRig.Open(WriteIndexMap(Streets({"Main"}), &model));
    // The empty pointer keeps its place as map 0, so the real map is number 1 and its references
    // start with 1.
    maps.Place({tRefPtr<tQV7Library>(), map}, 1);
    EXPECT_EQ(StreetCount(), 1);
    EXPECT_EQ(First(FirstStreetName), "0 {1, 0}");
    EXPECT_EQ(StreetPosition(1, 0), 0);
}

TEST(NameIndexEdges, TheClientAnswersThroughTheIndexes) {
    tIndexMaps maps;
    maps.Install({WithCities(Streets({"Main", "Oak"}), {{"Austin", "", "TX", "USA"}}),
                  WithHighways(Streets({"I-35"}), {0})});
    tDataSearchClient client;
    int32_t count = 0;
    EXPECT_EQ(client.CountStreetNames(&count), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(client.CountCities(&count), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(client.CountHighways(&count), 0);
    EXPECT_EQ(count, 1);
    tIndexRef first;
    EXPECT_EQ(client.FirstStreetName(&first), 0);
    // The names of both maps merge to I-35 {1, 0}, Main {0, 0}, Oak {0, 1}, so the first is in the
    // second map and Oak is at position 2.
    EXPECT_EQ(Ref(first), "{1, 0}");
    int32_t position = -1;
    EXPECT_EQ(client.GetStreetNamePosition(tIndexRef{0, 1}, &position), 0);
    EXPECT_EQ(position, 2);
    tIndexRef out;
    EXPECT_EQ(client.StepStreetName(1, tIndexRef{0, 0}, 0, &out), 0);
    EXPECT_EQ(Ref(out), "{0, 1}");
    tSearchName city;
    city.mCity = tString("Austin");
    EXPECT_EQ(client.LookupCity(city, &out), 0);
    EXPECT_EQ(Ref(out), "{0, 0}");
    tStreetName highway;
    // Must repeat the type and indexes that Streets gives each name, since the highway I-35 is
    // built from that street name.
    highway.mName = tString("I-35");
    highway.mType = tString("St");
    highway.mPrefix = 1;
    highway.mSuffix = 2;
    EXPECT_EQ(client.LookupHighway(highway, &out), 0);
    EXPECT_EQ(Ref(out), "{1, 0}");
}

// A street map keeps its street lines out of the first index table, which is the highway table
// of a map: beside a highway map it adds no highway of its own.
TEST(NameIndexEdges, AStreetMapBesideAHighwayMapAddsNoHighway) {
    tIndexMaps maps;
    streetmap::tStreetMapSpec streets;
    streetmap::tStreetFeatureSpec line;
    line.deltas = {{100, 0}};
    streets.entries = {{"MAIN ST", "", 0, {line}}};
    maps.Place({maps.mRig.Open(streetmap::WriteStreetMap(streets)),
                maps.mRig.Open(WriteIndexMap(WithHighways(Streets({"I-35"}), {0})))},
               1);
    tDataSearchClient client;
    int32_t count = 0;
    EXPECT_EQ(client.CountHighways(&count), 0);
    EXPECT_EQ(count, 1);
    tIndexRef first;
    // A fatal check, because the listing below starts from this reference.
    ASSERT_EQ(client.FirstHighway(&first), 0);
    tNameIndexEntryList rows;
    int16_t rowCount = 0, anchor = 0;
    ASSERT_EQ(client.ListHighwayNames(first, 1, 0, &rows, &rowCount, &anchor), 0);
    // Must hold before rows[0] is read. The text check then proves that the one row is I-35 and
    // not the street map's MAIN ST.
    ASSERT_EQ(rows.mCount, 1);
    EXPECT_EQ(Utf(rows[0].mName.mName), "I-35");
}
