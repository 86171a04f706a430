// Map-category flags: keys from initials and CRC-16, the flag rules, and what survives a
// restart.
#include <gtest/gtest.h>

#include "UserDataRig.h"
#include "base/streams/Checksum.h"

using namespace logtest;
using namespace userdatatest;

namespace {

class CategoryStoreTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(mRig.Restart(), tFlashLog::kCreated); }
    tCategoryStore& C() { return mRig.Categories(); }

    tScratch mScratch;
    tUserDataRig mRig{mScratch.Path()};
};

uint32_t _Packed(const char* letters) {
    uint32_t packed = 0;
    for (const char* c = letters; *c; ++c) packed = (packed << 5) + static_cast<uint32_t>(*c - 'a');
    return packed;
}

}  // namespace

TEST(CategoryKey, InitialsThenFurtherLettersThenTheCrc) {
    struct tCase {
        const char* name;
        const char* letters;
    };
    const tCase cases[] = {
        {"Fast Food Restaurants Inc", "ffr"},
        {"Gas Stations", "gas"},
        {"Parks", "par"},
        {"A", "a"},
        {"Bed & Breakfast", "bed"},
        {"", ""},
    };
    for (const tCase& c : cases) {
        tString name(c.name);
        EXPECT_EQ(tCategoryStore::CategoryKey(name) >> 16, _Packed(c.letters)) << c.name;
        EXPECT_EQ(tCategoryStore::CategoryKey(name) & 0xFFFF, name.Crc16()) << c.name;
        EXPECT_EQ(tCategoryStore::CategoryKey(name), tCategoryStore::CategoryKey(tString(c.name)));
    }
}

TEST_F(CategoryStoreTest, FirstFlagSurvivesARestartNamesComeBackOnLookup) {
    ASSERT_EQ(C().SetCategoryFlag1(tString("Parks"), 0), 0);
    ASSERT_EQ(C().SetSubcategoryFlag1(tString("Parks"), tString("City Parks"), 0), 0);
    ASSERT_EQ(C().EnableCategory(tString("Shops"), 0, 1), 0);
    mRig.Store().SaveAll();
    ASSERT_EQ(mRig.Restart(), tFlashLog::kLoaded);
    uint16_t count = 0;
    C().GetCategoryCount(&count);
    ASSERT_EQ(count, 2);
    tString name;
    uint8_t f1, f2, f3, absent;
    for (int16_t i = 0; i < 2; ++i) {
        ASSERT_EQ(C().GetCategoryAt(i, &name, &f1, &f2, &f3), 0);
        EXPECT_EQ(name, tString("<Unknown name>"));
    }
    ASSERT_EQ(C().GetCategoryFlags(tString("Parks"), &f1, &f2, &f3, &absent), 0);
    EXPECT_EQ(f1, 0);
    EXPECT_EQ(f2, 1);
    EXPECT_EQ(f3, 0);
    EXPECT_EQ(absent, 0);
    ASSERT_EQ(
        C().GetSubcategoryFlags(tString("Parks"), tString("City Parks"), &f1, &f2, &f3, &absent),
        0);
    EXPECT_EQ(f1, 0);
    int16_t position =
        C().GetCategoryAt(0, &name, &f1, &f2, &f3) == 0 && name == tString("Parks") ? 0 : 1;
    C().GetCategoryAt(position, &name, &f1, &f2, &f3);
    EXPECT_EQ(name, tString("Parks"));
    EXPECT_EQ(C().GetSubcategoryFlags(tString("Parks"), tString("Zoo"), &f1, &f2, &f3, &absent), 3);
    EXPECT_EQ(absent, 1);
    EXPECT_EQ(C().GetCategoryFlags(tString("Nothing"), &f1, &f2, &f3, &absent), 2);
    EXPECT_EQ(absent, 1);
}

TEST_F(CategoryStoreTest, SubcategoryFlagsRules) {
    tString cat("Food"), sub("Pizza");
    ASSERT_EQ(C().SetSubcategoryFlags23(cat, sub, 1, 1), 0);
    uint8_t f1, f2, f3, absent;
    ASSERT_EQ(C().SetSubcategoryFlags23(cat, sub, 1, 0), 0);
    C().GetSubcategoryFlags(cat, sub, &f1, &f2, &f3, &absent);
    EXPECT_EQ(f3, 1);  // both were set: the third stays
    C().ResetCategoryFlags();
    C().GetCategoryFlags(cat, &f1, &f2, &f3, &absent);
    EXPECT_EQ(f2, 0);
    ASSERT_EQ(C().SetSubcategoryFlags23(cat, sub, 1, 0), 0);
    C().GetCategoryFlags(cat, &f1, &f2, &f3, &absent);
    EXPECT_EQ(f2, 1);
    EXPECT_EQ(f3, 0);
    EXPECT_EQ(mRig.Store().AccountedBytes(), 70 + 58);
    C().DeleteCategory(cat);
    EXPECT_EQ(mRig.Store().AccountedBytes(), 0);
}

TEST_F(CategoryStoreTest, ATableBeyondOneRecordIsNotWritten) {
    // 7 bytes a category: about 584 fit in one record. (Similar names may share a key.)
    uint16_t made = 0;
    for (int32_t i = 0; made < 600; ++i) {
        tString name("Category ");
        name.AppendInt(i * 7919);
        ASSERT_EQ(C().SetCategoryFlag1(name, 0), 0);
        C().GetCategoryCount(&made);
    }
    int32_t head = mRig.Log().Head();
    EXPECT_EQ(C().SaveCategories(), 2);
    EXPECT_EQ(mRig.Log().Head(), head);
    for (int16_t i = 0; i < 100; ++i) {
        tString name;
        uint8_t f1, f2, f3;
        C().GetCategoryAt(0, &name, &f1, &f2, &f3);
        C().DeleteCategory(name);
    }
    EXPECT_EQ(C().SaveCategories(), 0);
    ASSERT_EQ(mRig.Restart(), tFlashLog::kLoaded);
    uint16_t count = 0;
    C().GetCategoryCount(&count);
    EXPECT_EQ(count, 500);
}
