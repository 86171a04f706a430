// The merged street-name, city and highway indexes checked against a brute-force reading of
// one sorted list of all entries of the maps that take part.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "IndexMaps.h"
#include "search/indexes/IndexEntryReaders.h"
#include "search/indexes/NameIndexes.h"

using namespace indextest;

namespace {

constexpr int32_t kWhole = 0x7FFFFFFF;

// Letters in both cases, accented letters, a blank and digits.
const char* const kCells[] = {"a",    "A", "b",    "B", "c", "e", "E", "\xE9", "\xC9",
                              "\xE8", "o", "\xF6", "z", "Z", " ", "1", "9"};

std::string RandomName(std::mt19937& random) {
    std::string name;
    const int length = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < length; ++i) name += kCells[random() % std::size(kCells)];
    return name;
}

tIndexMapSpec RandomMap(std::mt19937& random, uint16_t version, bool background) {
    tIndexMapSpec spec;
    spec.version = version;
    spec.background = background;
    const int streets = static_cast<int>(random() % 14);
    for (int i = 0; i < streets; ++i) {
        // Now and then a copy of an earlier record of the same map.
        if (i > 0 && random() % 6 == 0) {
            spec.streets.push_back(spec.streets[random() % i]);
            continue;
        }
        static const char* const kTypes[] = {"", "Ave", "St"};
        spec.streets.push_back(tStreetSpec{RandomName(random), kTypes[random() % 3],
                                           static_cast<int32_t>(random() % 3),
                                           static_cast<int32_t>(random() % 2)});
    }
    const int cities = streets > 0 ? static_cast<int>(random() % 10) : 0;
    static const char* const kStates[] = {"KS", "MO", "TX"};
    for (int i = 0; i < cities; ++i)
        spec.cities.push_back(
            tCitySpec{RandomName(random), "County", kStates[random() % 3], "USA"});
    for (int i = 0; i < streets; ++i)
        if (random() % 3 == 0) spec.highways.push_back(i);
    spec.highwayTable = random() % 4 != 0;
    return spec;
}

// The maps and the same records gathered from the specs, shared between maps now and then.
std::vector<tIndexMapSpec> RandomMaps(std::mt19937& random) {
    std::vector<tIndexMapSpec> maps;
    const int count = 1 + static_cast<int>(random() % 5);
    for (int i = 0; i < count; ++i) {
        const uint16_t version = random() % 5 == 0 ? 2 : random() % 2 == 0 ? 8 : 6;
        tIndexMapSpec spec = RandomMap(random, version, i == 0 && random() % 3 == 0);
        if (i > 0 && !maps[0].streets.empty() && random() % 2 == 0) {
            spec.streets.push_back(maps[0].streets[0]);
            if (!maps[0].cities.empty()) spec.cities.push_back(maps[0].cities[0]);
        }
        maps.push_back(spec);
    }
    return maps;
}

// Steps where the summary and the rule table part (the table holds).
int gPartings = 0;
int gSteps = 0;

struct tRef {
    int16_t map;
    int32_t entry;
};

// The brute force of one kind: every entry of every map that takes part, in (map, entry) order.
template <class tRecord>
struct tBrute {
    std::vector<std::vector<tRecord>> maps;  // empty for maps that take no part

    std::vector<std::pair<tRef, tRecord>> All() const {
        std::vector<std::pair<tRef, tRecord>> all;
        for (size_t m = 0; m < maps.size(); ++m)
            for (size_t e = 0; e < maps[m].size(); ++e)
                all.push_back({tRef{static_cast<int16_t>(m), static_cast<int32_t>(e)}, maps[m][e]});
        return all;
    }
    int32_t Count() const {
        int32_t n = 0;
        for (const auto& m : maps) n += static_cast<int32_t>(m.size());
        return n;
    }
    // The smallest record; among equal ones the earliest map, then the first entry.
    bool First(tRef* out) const {
        bool found = false;
        tRecord best;
        for (const auto& [ref, record] : All())
            if (!found || record.Compare(best) < 0) {
                found = true;
                best = record;
                *out = ref;
            }
        return found;
    }
    // Entries below the key in every other map, one equal copy of each earlier map, and e.
    int32_t Position(tRef at, const tRecord& key) const {
        int32_t position = at.entry;
        for (size_t m = 0; m < maps.size(); ++m) {
            if (static_cast<int16_t>(m) == at.map) continue;
            bool equal = false;
            for (const tRecord& r : maps[m]) {
                if (r.Compare(key) < 0) ++position;
                if (r.Compare(key) == 0) equal = true;
            }
            if (equal && static_cast<int16_t>(m) < at.map) ++position;
        }
        return position;
    }
    bool Lookup(const tRecord& key, tRef* out) const {
        for (const auto& [ref, record] : All())
            if (record.Compare(key) == 0) {
                *out = ref;
                return true;
            }
        return false;
    }
    // The rule table over each map's own candidate (its summary step), in list order; the
    // current entry stands for its map when that map offers none.
    bool TableStep(bool up, tRef current, const tString& text, int32_t k,
                   const std::function<tString(const tRecord&)>& name,
                   const std::vector<std::pair<tRef, tRecord>>& pool, tRef* out) const {
        bool found = false;
        tRecord kept;
        for (size_t m = 0; m < maps.size(); ++m) {
            const tRecord* pick = nullptr;
            tRef at{};
            for (bool ahead : {true, false}) {
                for (const auto& [ref, record] : pool) {
                    if (ref.map != static_cast<int16_t>(m)) continue;
                    const int32_t rc = name(record).CompareN(text, k + 1);
                    if (ahead && !(up ? rc > 0 : rc < 0)) continue;
                    bool better = !pick;
                    if (pick && up) better = record.Compare(*pick) < 0;
                    if (pick && !up) {
                        const int32_t cells = name(record).CompareN(name(*pick), k + 1);
                        better = cells > 0 || (cells == 0 && record.Compare(*pick) < 0);
                    }
                    if (better) {
                        pick = &record;
                        at = ref;
                    }
                }
                if (pick) break;
            }
            const tRecord* candidate = pick;
            if (!candidate && static_cast<int16_t>(m) == current.map) {
                candidate = &maps[m][current.entry];
                at = current;
            }
            if (!candidate) continue;
            if (found && !Takes(up, text, k, name(*candidate), *candidate, name(kept), kept))
                continue;
            found = true;
            kept = *candidate;
            *out = at;
        }
        return found;
    }

    // Where the summary and the table part, the table's answer stands.
    static bool _Settle(const tRef& table, tRef* out) {
        if (table.map == out->map && table.entry == out->entry) return true;
        ++gPartings;
        *out = table;
        return true;
    }

    static bool Takes(bool up, const tString& t, int32_t k, const tString& c, const tRecord& cr,
                      const tString& b, const tRecord& br) {
        if (c.CompareN(b, kWhole) == 0) return cr.Compare(br) < 0;
        const int32_t rc = c.CompareN(t, k + 1);
        const bool cBelowB = c.CompareN(b, kWhole) < 0;
        if (rc == 0) return b.CompareN(t, k + 1) == 0 && cBelowB;
        if (up && rc > 0) return !(b.CompareN(t, kWhole) > 0) || cBelowB;
        if (up) return !(b.CompareN(t, kWhole) > 0) && cBelowB;
        const int32_t cells = c.CompareN(b, k + 1);
        const bool better = cells > 0 || (cells == 0 && cBelowB);
        if (rc < 0) return !(b.CompareN(t, kWhole) < 0) || better;
        return !(b.CompareN(t, kWhole) < 0) && better;
    }

    // The step as the summary reads: among the names sharing the text's first k cells,
    // forward the first record whose first k + 1 cells come after the text's, else the first
    // of them all; backward the largest first k + 1 cells below the text's, else the largest,
    // and among the names sharing those cells the first record. A name needs a cell at the
    // cursor to be stepped to; with none the current entry stays. Where the summary and the
    // rule table (run over each map's own summary step) part, the table holds: such cases are
    // named rows of the edge-case table.
    bool Step(bool up, tRef current, const tString& text, int32_t k,
              const std::function<tString(const tRecord&)>& name, tRef* out) const {
        std::vector<std::pair<tRef, tRecord>> pool;
        for (const auto& item : All())
            if (name(item.second).Length() > k && name(item.second).CompareN(text, k) == 0)
                pool.push_back(item);
        if (pool.empty()) {
            *out = current;
            return true;
        }
        auto firstOf = [&](const std::function<bool(const tString&)>& keep) {
            bool found = false;
            tRecord best;
            for (const auto& [ref, record] : pool)
                if (keep(name(record)) && (!found || record.Compare(best) < 0)) {
                    found = true;
                    best = record;
                    *out = ref;
                }
            return found;
        };
        tRef table{-9, -9};
        TableStep(up, current, text, k, name, pool, &table);
        if (up) {
            if (!firstOf([&](const tString& n) { return n.CompareN(text, k + 1) > 0; }))
                firstOf([](const tString&) { return true; });
            return _Settle(table, out);
        }
        auto largest = [&](bool below, tString* cells) {
            bool found = false;
            for (const auto& item : pool) {
                const tString n = name(item.second);
                if (below && n.CompareN(text, k + 1) >= 0) continue;
                if (!found || n.CompareN(*cells, k + 1) > 0) {
                    found = true;
                    *cells = n;
                }
            }
            return found;
        };
        tString cells;
        if (!largest(true, &cells)) largest(false, &cells);
        firstOf([&](const tString& n) { return n.CompareN(cells, k + 1) == 0; });
        return _Settle(table, out);
    }
};

bool StreetsTakePart(const tIndexMapSpec& spec) { return spec.version >= 3 && !spec.background; }

struct tWorld {
    tBrute<tStreetName> streets;
    tBrute<tSearchName> cities;
    tBrute<tStreetName> highways;
};

tWorld Gather(const tIndexMaps& maps) {
    tWorld world;
    bool cardHighways = false;
    for (const tIndexMapSpec& spec : maps.mSpecs)
        if (!spec.background && spec.highwayTable) cardHighways = true;
    for (size_t i = 0; i < maps.mSpecs.size(); ++i) {
        const tIndexMapSpec& spec = maps.mSpecs[i];
        const tIndexModel& model = maps.mModels[i];
        const bool part = StreetsTakePart(spec);
        world.streets.maps.push_back(part ? model.streets : std::vector<tStreetName>());
        world.cities.maps.push_back(part ? model.cities : std::vector<tSearchName>());
        const bool highways =
            spec.version >= 3 && spec.highwayTable && (!spec.background || !cardHighways);
        world.highways.maps.push_back(highways ? model.highways : std::vector<tStreetName>());
    }
    return world;
}

std::string Describe(const tIndexRef& ref) {
    return "{" + std::to_string(ref.mMap) + ", " + std::to_string(ref.mEntry) + "}";
}

std::string Describe(const tRef& ref) { return Describe(tIndexRef{ref.map, ref.entry}); }

std::string Show(const tString& text) {
    std::string out;
    for (int32_t i = 0; i < text.Length(); ++i) {
        const uint8_t code = static_cast<uint8_t>(text.At(i) >> 8);
        if (code >= 0x80)
            out += "\\x" + std::to_string(code);
        else
            out += static_cast<char>(code);
    }
    return out;
}
std::string Show(const tStreetName& s) { return Show(s.mName) + "/" + Show(s.mType); }
std::string Show(const tSearchName& s) { return Show(s.mCity) + "/" + Show(s.mState); }
template <class tRecord>
std::string ShowAt(const tBrute<tRecord>& brute, const tIndexRef& ref) {
    if (ref.mMap < 0 || ref.mMap >= static_cast<int16_t>(brute.maps.size())) return "-";
    const auto& m = brute.maps[ref.mMap];
    if (ref.mEntry < 0 || ref.mEntry >= static_cast<int32_t>(m.size())) return "-";
    return Show(m[ref.mEntry]);
}

// The operations of one kind, for the table-driven property checks.
template <class tRecord>
struct tOperations {
    int32_t (*count)(int32_t*);
    int32_t (*first)(tIndexRef*);
    int32_t (*position)(int16_t, int32_t, int32_t*);
    int32_t (*step)(uint8_t, int16_t, int32_t, int16_t, tIndexRef*);
    int32_t (*lookup)(const tRecord&, tIndexRef*);
    tString (*name)(const tRecord&);
};

tString StreetText(const tStreetName& s) { return s.mName; }
tString CityText(const tSearchName& s) { return s.mCity; }

template <class tRecord>
void CheckKind(const char* kind, const tBrute<tRecord>& brute, const tOperations<tRecord>& ops,
               std::mt19937& random, bool checkLookup) {
    SCOPED_TRACE(kind);
    int32_t count = -1;
    EXPECT_EQ(ops.count(&count), 0);
    EXPECT_EQ(count, brute.Count());

    tIndexRef first{7, 7};
    tRef expected{0, 0};
    const bool any = brute.First(&expected);
    EXPECT_EQ(ops.first(&first), any ? 0 : 1);
    EXPECT_EQ(Describe(first), any ? Describe(expected) : "{0, 0}");

    for (const auto& [ref, record] : brute.All()) {
        int32_t position = -1;
        EXPECT_EQ(ops.position(ref.map, ref.entry, &position), 0);
        EXPECT_EQ(position, brute.Position(ref, record)) << Describe(ref);

        if (checkLookup) {
            tIndexRef found{9, 9};
            tRef model{0, 0};
            ASSERT_TRUE(brute.Lookup(record, &model));
            EXPECT_EQ(ops.lookup(record, &found), 0);
            EXPECT_EQ(Describe(found), Describe(model));
        }

        const tString text = ops.name(record);
        for (int32_t k = 0; k <= text.Length(); ++k)
            for (bool up : {true, false}) {
                tIndexRef out{-5, -5};
                tRef model{-5, -5};
                EXPECT_EQ(ops.step(up ? 1 : 0, ref.map, ref.entry, static_cast<int16_t>(k), &out),
                          0);
                brute.Step(up, ref, text, k, ops.name, &model);
                ++gSteps;
                EXPECT_EQ(Describe(out), Describe(model))
                    << "from " << Describe(ref) << " k " << k << (up ? " next" : " previous")
                    << " text [" << Show(text) << "] got [" << ShowAt(brute, out) << "] model ["
                    << ShowAt(brute, tIndexRef{model.map, model.entry}) << "]";
            }
    }
    (void)random;
}

// The city lookup read off one map at a time: the key's neighbours in the first map that
// holds its city, else the following city nearest the key's over all maps.
bool CityLookup(const tBrute<tSearchName>& brute, const tSearchName& key, tRef* out) {
    bool kept = false;
    tString keptCity;
    for (size_t m = 0; m < brute.maps.size(); ++m) {
        const std::vector<tSearchName>& cities = brute.maps[m];
        const int32_t n = static_cast<int32_t>(cities.size());
        int32_t high = 0;
        while (high < n && cities[high].Compare(key) < 0) ++high;
        const int32_t low = high - 1;
        auto same = [&](int32_t e) { return cities[e].mCity.CompareN(key.mCity, kWhole) == 0; };
        if (high < n && same(high)) {
            *out = tRef{static_cast<int16_t>(m), high};
            return true;
        }
        if (low >= 0 && same(low)) {
            *out = tRef{static_cast<int16_t>(m), low};
            return true;
        }
        if (high < n && (!kept || cities[high].mCity.CompareN(keptCity, kWhole) < 0)) {
            kept = true;
            keptCity = cities[high].mCity;
            *out = tRef{static_cast<int16_t>(m), high};
        }
    }
    return kept;
}

void CheckCityLookups(const tBrute<tSearchName>& brute, std::mt19937& random) {
    std::vector<tSearchName> keys;
    for (const auto& item : brute.All()) keys.push_back(item.second);
    for (int i = 0; i < 10; ++i)
        keys.push_back(City(tCitySpec{RandomName(random), "", "MO", "USA"}));
    for (const tSearchName& key : keys) {
        tIndexRef found{9, 9};
        tRef model{0, 0};
        const bool any = CityLookup(brute, key, &model);
        EXPECT_EQ(LookupCity(key, &found), any ? 0 : 1);
        EXPECT_EQ(Describe(found), Describe(model));
    }
}

}  // namespace

TEST(MergedIndexes, CountsFirstsPositionsLookupsAndStepsMatchOneSortedList) {
    std::mt19937 random(52);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        tIndexMaps maps;
        maps.Install(RandomMaps(random));
        const tWorld world = Gather(maps);
        CheckKind<tStreetName>("street names", world.streets,
                               {CountStreetNames, FirstStreetName, GetStreetNamePosition,
                                StepStreetName, LookupStreetName, StreetText},
                               random, true);
        CheckKind<tStreetName>("highways", world.highways,
                               {CountHighways, FirstHighway, GetHighwayPosition, StepHighway,
                                LookupHighway, StreetText},
                               random, true);
        CheckKind<tSearchName>(
            "cities", world.cities,
            {CountCities, FirstCity, GetCityPosition, StepCity, LookupCity, CityText}, random,
            false);
        CheckCityLookups(world.cities, random);
        if (HasFailure()) break;
    }
    // The summary and the table part only in the rare cases the edge-case table names.
    EXPECT_GT(gSteps, 5000);
    EXPECT_LT(gPartings * 100, gSteps);
}

TEST(MergedIndexes, AStreetNameKeyNoMapHoldsIsNotFound) {
    std::mt19937 random(7);
    tIndexMaps maps;
    maps.Install(RandomMaps(random));
    tStreetName key;
    key.mName = tString("zzzzzz");
    tIndexRef out{3, 3};
    EXPECT_EQ(LookupStreetName(key, &out), 1);
    EXPECT_EQ(Describe(out), "{0, 0}");
    EXPECT_EQ(LookupHighway(key, &out), 1);
}
