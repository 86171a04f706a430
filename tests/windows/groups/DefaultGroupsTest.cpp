// The default screen groups and menus as the record store holds them after a build, for each
// kind of product, and what a later build keeps.
#include <string>

#include "base/streams/ByteStream.h"
#include "windows/registry/WindowManager.h"
#include "windows/registry/WindowManagerStoreFixture.h"

using wmtest::tStoreTest;

namespace {

std::string _Ascii(const tString& text) {
    std::string out;
    for (int32_t i = 0; i < text.Length(); ++i) out += static_cast<char>(text.At(i) >> 8);
    return out;
}

class DefaultGroupsTest : public tStoreTest {
protected:
    // "slot name order: window window ..." per slot in slot order, ids of category 0 or 4.
    std::string Describe(int32_t group) {
        std::string out;
        uint16_t count = 0;
        mStore.CountGroupSlots(group, &count);
        for (int16_t position = 0; position < count; ++position) {
            int32_t slot = -1;
            mStore.GetGroupSlotAt(group, position, &slot);
            tString name;
            uint16_t order = 0;
            mStore.GetGroupSlotName(group, slot, &name, &order);
            out += std::to_string(slot) + " " + _Ascii(name) + " " +
                   std::to_string(static_cast<int16_t>(order)) + ":";
            uint16_t items = 0;
            mStore.GetGroupSlotItemCount(group, slot, &items);
            for (int16_t i = 0; i < items; ++i) {
                tWindowKey key;
                int16_t x, y, w, h, value;
                mStore.ReadGroupSlotItem(group, slot, i, &key, &x, &y, &w, &h, &value);
                out += " " + std::to_string(key.mWindowId);
            }
            out += "\n";
        }
        return out;
    }
    std::string GroupName(int32_t group) {
        tString name;
        uint16_t value = 0;
        if (mStore.GetGroupName(group, &name, &value) != 0) return "(none)";
        return _Ascii(name) + " " + std::to_string(value);
    }
    void StoreModes(std::initializer_list<uint8_t> bytes) {
        tByteStream stream;
        for (uint8_t b : bytes) stream.WriteUInt8(b);
        mStore.WriteSettingsRecord(26, 0, stream);
    }
    std::vector<uint8_t> StoredModes() {
        tByteStream stream;
        mStore.ReadSettingsRecord(26, 0, stream);
        return std::vector<uint8_t>(stream.Data(), stream.Data() + stream.Size());
    }
    int32_t Current() {
        int32_t group = -1;
        mStore.GetCurrentGroup(&group);
        return group;
    }
};

constexpr const char* kNormalMenus =
    "1 Main Menu 0: 2 3 2001 2002 2025 2020 2004 5 2053 2045 9\n"
    "2 System Setup Menu 1: 2035 2011 2012 4 2036 6 20 8 2040 10 1\n"
    "3 GPS Setup Menu 2: 2006 2007 2010 2008 2066 2050 2048 2033 2062 2057 2051 2018 2013\n"
    "5 Timers Menu 3: 2016 2017 2019\n"
    "7 Find Menu 4: 2049 2063 2003 2072 2042 2043 2044 2037 2041\n"
    "9 Utilities Menu 5: 2005 2014 2019 2016 2017\n";
// The easy main menu has no name and keeps the slot's "not listed" order value.
constexpr const char* kEasyMenus =
    "1  -1: 2021 2020 2 3 2050 2054 2052 2005 2065 2035 2011 2046 2040 1\n"
    "7 Find Menu 1: 2049 2047 2043 2044 2037 2041\n";

constexpr const char* kStatus = "3 Status 10: 3004 3006\n";
constexpr const char* kPosition = "1 Position 60: 2005 2003 2001 2000 2017 2007 2006 2008 3000\n";
constexpr const char* kSensorPosition = "6 Position 70: 2032 2005 2001 2029 2031 2034 2035\n";

struct tProductCase {
    const char* name;
    tProductFlags product;
    int8_t storedEasy;  // -1: no record 26 (easy mode by default)
    int32_t variant;
    int32_t mainGroup;
    std::string main;
    const char* menus;
    bool easyAfter;
};

const tProductCase kCases[] = {
    {"easy",
     {0, false, false, false, false},
     -1,
     0,
     1,
     std::string("0 Map 40: 3002\n") + "2 Navigation 30: 3005\n" + kStatus,
     kEasyMenus,
     true},
    {"easy with sensors",
     {0, true, false, false, false},
     -1,
     0,
     1,
     std::string("0 Map 40: 3002\n") + kStatus + "5 Compass 20: 3007 3006\n",
     kEasyMenus,
     true},
    {"advanced",
     {0, false, false, false, false},
     0,
     0,
     1,
     std::string("0 Map 20: 3002\n") + kPosition + "2 Navigation 50: 3005\n" + kStatus,
     kNormalMenus,
     false},
    {"advanced with sensors",
     {0, true, false, false, false},
     0,
     0,
     1,
     std::string("0 Map 20: 3002\n") + "2 Navigation 50: 3005\n" + kStatus +
         "5 Compass 40: 3007 3006\n" + kSensorPosition,
     kNormalMenus,
     false},
    {"kind 4 never easy",
     {4, false, false, false, false},
     1,
     0,
     1,
     std::string("0 Map 20: 3002\n") + kPosition + "2 Navigation 50: 3005\n" + kStatus,
     kNormalMenus,
     false},
    {"variant 3 never easy",
     {1, false, false, true, false},
     1,
     3,
     1,
     std::string("0 Map 20: 3002\n") + kPosition + "2 Navigation 50: 3005\n" + kStatus,
     kNormalMenus,
     false},
    {"alternative main group",
     {0, false, true, false, false},
     1,
     0,
     2,
     std::string("0 Map 20: 3002\n") + kPosition + "2 Navigation 50: 3005\n",
     kNormalMenus,
     false},
};

}  // namespace

TEST_F(DefaultGroupsTest, EachProductGetsItsScreensAndMenus) {
    for (const tProductCase& c : kCases) {
        SCOPED_TRACE(c.name);
        Reset();
        UseProduct(c.product);
        if (c.storedEasy >= 0)
            StoreModes({static_cast<uint8_t>(c.storedEasy), 0, static_cast<uint8_t>(c.variant), 0,
                        0, 0, 0, 0});
        EXPECT_EQ(TheWindowManager().BuildDefaultGroups(false), 0);

        EXPECT_EQ(Describe(c.mainGroup), c.main);
        EXPECT_EQ(GroupName(c.mainGroup), "Main 10");
        EXPECT_EQ(Describe(c.mainGroup == 1 ? 2 : 1), "");
        EXPECT_EQ(Describe(0), c.menus);
        EXPECT_EQ(Describe(4), "0  -1: 1\n");
        EXPECT_EQ(Describe(5), "0  -1: 2\n");
        EXPECT_EQ(Current(), c.mainGroup);
        EXPECT_EQ(TheWindowManager().InterfaceModes().easyMode, c.easyAfter);
        const std::vector<uint8_t> stored = StoredModes();
        ASSERT_EQ(stored.size(), 8u);
        EXPECT_EQ(stored[0], c.easyAfter ? 1 : 0);
        EXPECT_EQ(stored[2], c.variant);
    }
}

TEST_F(DefaultGroupsTest, ScreenItemsKeepTheirPlaceAndSize) {
    UseProduct({0, false, false, false, false});
    StoreModes({0, 0, 0, 0, 0, 0, 0, 0});
    TheWindowManager().BuildDefaultGroups(false);
    tWindowKey key;
    int16_t x, y, w, h, value;
    ASSERT_EQ(mStore.ReadGroupSlotItem(1, 1, 8, &key, &x, &y, &w, &h, &value), 0);
    EXPECT_EQ(key.mCategory, 0);
    EXPECT_EQ(key.mWindowId, 3000);
    EXPECT_EQ((std::vector<int16_t>{x, y, w, h, value}), (std::vector<int16_t>{0, 0, 180, 66, 0}));
    ASSERT_EQ(mStore.ReadGroupSlotItem(1, 1, 7, &key, &x, &y, &w, &h, &value), 0);
    EXPECT_EQ((std::vector<int16_t>{x, y, w, h}), (std::vector<int16_t>{90, 196, 90, 44}));
    ASSERT_EQ(mStore.ReadGroupSlotItem(0, 3, 0, &key, &x, &y, &w, &h, &value), 0);
    EXPECT_EQ(key.mCategory, 4);
    EXPECT_EQ((std::vector<int16_t>{x, y, w, h, value}), (std::vector<int16_t>{0, 0, 0, 0, 0}));
}

TEST_F(DefaultGroupsTest, ALaterBuildKeepsStoredScreensAndMenusUnlessDeletingAll) {
    UseProduct({0, false, false, false, false});
    StoreModes({0, 0, 0, 0, 0, 0, 0, 0});
    TheWindowManager().BuildDefaultGroups(false);
    mStore.RemoveGroupSlot(1, 2);
    mStore.RemoveGroupSlotItem(0, 9, 0);
    mStore.SetCurrentGroup(3);
    TheWindowManager().BuildDefaultGroups(false);
    EXPECT_EQ(Describe(1).find("Navigation"), std::string::npos);
    EXPECT_EQ(Describe(0).find("9 Utilities Menu 5: 2005 "), std::string::npos);
    EXPECT_EQ(Current(), 3);

    mStore.SetCurrentGroup(5);
    TheWindowManager().BuildDefaultGroups(true);
    EXPECT_NE(Describe(1).find("2 Navigation 50: 3005"), std::string::npos);
    EXPECT_EQ(Describe(0), kNormalMenus);
    EXPECT_EQ(Current(), 1);
}

TEST_F(DefaultGroupsTest, AShortModesRecordKeepsItsDefaultsAndIsWrittenBackWhole) {
    UseProduct({0, false, false, false, false});
    StoreModes({0, 1, 2, 0, 0, 0});
    tInterfaceModes modes;
    tWindowManagerClient::LoadInterfaceModes(&modes);
    EXPECT_FALSE(modes.easyMode);
    EXPECT_TRUE(modes.gpsFeaturesHidden);
    EXPECT_EQ(modes.variant, 2);
    EXPECT_FALSE(modes.byte2);
    EXPECT_FALSE(modes.byte3);
    EXPECT_EQ(StoredModes(), (std::vector<uint8_t>{0, 1, 2, 0, 0, 0, 0, 0}));
}
