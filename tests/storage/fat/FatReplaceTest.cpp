// One file taking the place of another: afterwards fsck.fat finds no fault and mtools reads the
// new bytes under the old name; stopped after any number of sector writes, as a power cut
// stops it, the old name still holds a whole file, the old one or the new one.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "FatImageFixture.h"

namespace {

struct tReplaceCase {
    const char* name;
    const char* mkfsOptions;
    int kilobytes;
};

constexpr tReplaceCase kReplaceCases[] = {
    {"Fat12", "-F 12", 4096},
    {"Fat16", "-F 16 -s 1", 24576},
    {"Fat32", "-F 32 -s 1", 40960},
};

class FatReplaceTest : public testing::TestWithParam<tReplaceCase>, protected tFatImageFixture {
protected:
    void SetUp() override {
        if (!MakeImage(GetParam().mkfsOptions, GetParam().kilobytes))
            GTEST_SKIP() << "dosfstools or mtools missing";
        ASSERT_TRUE(FatWriteAll("A:\\DATA.USR", kOld, 700)) << FatGetError();
        ASSERT_TRUE(FatWriteAll("A:\\Data.usr.tmp", kNew, 700)) << FatGetError();
        ASSERT_TRUE(FatWriteAll("A:\\KEEP.TXT", "kept", 4)) << FatGetError();
        Detach();
        mPrepared = mDir / "prepared.img";
        RunTool("cp '" + mImage + "' '" + mPrepared + "'");
    }

    // The bytes mtools reads under a name; "(none)" when the name is not there.
    std::string Read(const char* name) {
        const std::string out = mDir / "out";
        RunTool("rm -f '" + out + "'");
        int status = 0;
        RunTool("mcopy -n -i '" + mImage + "' ::" + name + " '" + out + "'", &status);
        return status == 0 ? ReadHostFile(out) : "(none)";
    }

    const std::string kOld = TestBytes(5, 3000);
    const std::string kNew = TestBytes(6, 9000);
    std::string mPrepared;
};

TEST_P(FatReplaceTest, TheOldNameHoldsTheNewFileAndNothingIsLeftOver) {
    Attach();
    ASSERT_EQ(FatReplace("A:\\Data.usr.tmp", "A:\\DATA.USR"), 1) << FatGetError();
    Detach();
    EXPECT_EQ(FsckFaults(mImage), "");
    EXPECT_EQ(MtoolsTree(mImage), (std::set<std::string>{"DATA.USR", "KEEP.TXT"}));
    EXPECT_TRUE(Read("DATA.USR") == kNew);
    EXPECT_EQ(Read("KEEP.TXT"), "kept");
}

TEST_P(FatReplaceTest, ReplacementsOfWhatIsNoPlainClosedFileAreRefusedAndChangeNothing) {
    Attach();
    ASSERT_EQ(FatMakeDir("A:\\FOLDER"), 1);
    ASSERT_EQ(FatSetAttributes("A:\\KEEP.TXT", 1), 1);
    const struct {
        const char* newPath;
        const char* oldPath;
        int16_t error;
    } cases[] = {
        {"A:\\ABSENT.TMP", "A:\\DATA.USR", kFatNotFound},
        {"A:\\Data.usr.tmp", "A:\\ABSENT.USR", kFatNotFound},
        {"A:\\Data.usr.tmp", "A:\\KEEP.TXT", kFatAccess},  // read-only
        {"A:\\Data.usr.tmp", "A:\\FOLDER", kFatAccess},
        {"A:\\FOLDER", "A:\\DATA.USR", kFatAccess},
        {"A:\\DATA.USR", "A:\\DATA.USR", kFatAccess},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FatReplace(c.newPath, c.oldPath), 0) << c.newPath << " " << c.oldPath;
        EXPECT_EQ(FatGetError(), c.error) << c.newPath << " " << c.oldPath;
    }
    // An open file is neither replaced nor a replacement.
    const int16_t handle = FatOpen("A:\\DATA.USR", kFatOpenRead, 0);
    ASSERT_GE(handle, 0);
    EXPECT_EQ(FatReplace("A:\\Data.usr.tmp", "A:\\DATA.USR"), 0);
    EXPECT_EQ(FatGetError(), kFatAccess);
    EXPECT_EQ(FatReplace("A:\\DATA.USR", "A:\\Data.usr.tmp"), 0);
    EXPECT_EQ(FatGetError(), kFatAccess);
    FatClose(handle);
    Detach();
    EXPECT_TRUE(Read("DATA.USR") == kOld);
    EXPECT_TRUE(Read("Data.usr.tmp") == kNew);
    EXPECT_EQ(FsckFaults(mImage), "");
}

TEST_P(FatReplaceTest, CutAfterAnyWriteTheOldNameHoldsAWholeFile) {
    bool finished = false;
    for (int64_t allowed = 0; !finished && allowed < 64; ++allowed) {
        SCOPED_TRACE(allowed);
        RunTool("cp '" + mPrepared + "' '" + mImage + "'");
        Attach();
        mDevice->writesLeft = allowed;
        finished = FatReplace("A:\\Data.usr.tmp", "A:\\DATA.USR") == 1;
        // The power is gone: nothing more reaches the card.
        Detach();
        const std::string held = Read("DATA.USR");
        EXPECT_TRUE(held == kOld || held == kNew) << held.size() << " bytes";
        if (finished) {
            EXPECT_TRUE(held == kNew);
            EXPECT_EQ(FsckFaults(mImage), "");
        }
    }
    EXPECT_TRUE(finished);
}

INSTANTIATE_TEST_SUITE_P(Types, FatReplaceTest, testing::ValuesIn(kReplaceCases),
                         [](const testing::TestParamInfo<tReplaceCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
