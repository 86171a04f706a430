#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/containers/SortedList.h"

namespace {

struct tList {
    std::vector<const char*> names;
    int fetches = 0;
};

void _Fetch(void* context, int32_t index, tString* out) {
    auto* list = static_cast<tList*>(context);
    ++list->fetches;
    ASSERT_GE(index, 0);
    ASSERT_LT(index, static_cast<int32_t>(list->names.size()));
    *out = tString(list->names[index]);
}

std::string _Markup(const tString& text) {
    tRefPtr<char> bytes;
    int32_t n = text.ToMarkupText(&bytes);
    return std::string(bytes.Get(), n);
}

tList MakeFruit() { return tList{{"APPLE", "APRICOT", "BANANA", "BERRY", "CHERRY"}}; }

}  // namespace

TEST(SortedList, FindPrefixGivesTheNeighboursOrTheEqualEntry) {
    tList list = MakeFruit();
    struct tCase {
        const char* key;
        bool wrap;
        int32_t low, high;
    };
    const tCase cases[] = {
        {"BANANA", false, 2, 2}, {"banana", false, 2, 2}, {"B", false, 1, 2},
        {"BERRZ", false, 3, 4},  {"ZZZ", false, 4, 5},    {"ZZZ", true, 4, 0},
        {"A", false, -1, 0},     {"A", true, 4, 0},       {"APRICOTS", false, 1, 2},
    };
    for (const tCase& c : cases) {
        int32_t low = 99, high = 99;
        tString lowText, highText;
        FindPrefixInSortedList(tString(c.key), 5, c.wrap, &list, &_Fetch, &low, &lowText, &high,
                               &highText);
        EXPECT_EQ(low, c.low) << c.key;
        EXPECT_EQ(high, c.high) << c.key;
        EXPECT_EQ(_Markup(lowText), low >= 0 && low < 5 ? list.names[low] : "") << c.key;
        EXPECT_EQ(_Markup(highText), high >= 0 && high < 5 ? list.names[high] : "") << c.key;
    }
}

TEST(SortedList, EmptyListAnswersNoneWithoutFetching) {
    tList list;
    int32_t low = 7, high = 7;
    tString lowText("x"), highText("y");
    FindPrefixInSortedList(tString("A"), 0, true, &list, &_Fetch, &low, &lowText, &high, &highText);
    EXPECT_EQ(low, -1);
    EXPECT_EQ(high, 0);
    EXPECT_TRUE(lowText.IsEmpty());
    EXPECT_TRUE(highText.IsEmpty());
    tString entry("A");
    tEntryStep step{true, 0, 3, &entry, 0, &list, &_Fetch};
    EXPECT_EQ(StepEntryCharacter(step), -1);
    EXPECT_EQ(list.fetches, 0);
}

TEST(SortedList, StepEntryCharacterMovesToCharactersThatLeadToANames) {
    tList list = MakeFruit();
    struct tCase {
        const char* entry;
        int32_t position;
        bool up;
        int32_t current;
        int32_t index;
    };
    const tCase cases[] = {
        {"A", 0, true, 0, 2},     // A -> B
        {"B", 0, true, 2, 4},     // B -> C
        {"C", 0, true, 4, 0},     // past the top: wraps to A
        {"B", 0, false, 2, 0},    // B -> A, first name with A
        {"A", 0, false, 0, 4},    // below the bottom: wraps to C
        {"APR", 2, false, 1, 0},  // APR -> APP
        {"APP", 2, true, 0, 1},   // APP -> APR
        {"AP", 1, true, 0, 0},    // no other second letter after A: back to the first
        {"BA", 1, true, 2, 3},    // BA -> BE
        {"BE", 1, false, 3, 2},   // BE -> BA
        {"", 0, true, -1, 0},     // an empty entry starts at the first letter
        {"BAN", 5, true, 2, 2},   // the position is clamped to the end of the entry
        {"XYZ", 1, true, 4, 4},   // no name begins with X: the current index stays
    };
    for (const tCase& c : cases) {
        tString entry(c.entry);
        tEntryStep step{c.up, 5, c.current, &entry, c.position, &list, &_Fetch};
        EXPECT_EQ(StepEntryCharacter(step), c.index)
            << c.entry << " at " << c.position << (c.up ? " up" : " down");
        EXPECT_EQ(_Markup(entry), c.entry);
    }
}
