#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "host/CardReaderPort.h"
#include "host/HostFileNames.h"

namespace {

namespace fs = std::filesystem;

class CardReaderSettingTest : public testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/card_reader_settingXXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        mDir = name;
        mSaved = HostFileNames();
        tHostFileNames names = mSaved;
        names.settingsFile = (mDir / "unit.ini").string();
        SetHostFileNames(names);
        SetCardReaderImage("stale.img");
    }
    void TearDown() override {
        SetHostFileNames(mSaved);
        SetCardReaderImage("");
        fs::remove_all(mDir);
    }
    void WriteIni(const std::string& text) { std::ofstream(mDir / "unit.ini") << text; }

    fs::path mDir;
    tHostFileNames mSaved;
};

TEST_F(CardReaderSettingTest, TheNamedImageBecomesTheReadersCard) {
    const fs::path image = mDir / "card.img";
    std::ofstream(image).put('\0');
    fs::resize_file(image, 64 * 1024);
    WriteIni("[CARD READER]\nImage=" + image.string() + "\n");
    LoadCardReaderImageSetting();
    EXPECT_EQ(CardReaderImage(), image.string());
    EXPECT_EQ(fs::file_size(image), 64u * 1024);
}

// No key, an empty value, a path that does not exist and no settings file at all mean no
// card, and nothing is created.
TEST_F(CardReaderSettingTest, WithoutAnOpenableImageThereIsNoCardAndNoFileIsMade) {
    const std::string absent = (mDir / "absent.img").string();
    const struct {
        const char* ini;
    } cases[] = {{"[CARD DRIVE]\nPath=/tmp\n"},
                 {"[CARD READER]\nImage=\n"},
                 {nullptr},
                 {"[CARD READER]\nImage=ABSENT\n"}};
    for (const auto& row : cases) {
        SetCardReaderImage("stale.img");
        fs::remove(mDir / "unit.ini");
        if (row.ini) {
            std::string text = row.ini;
            if (const auto at = text.find("ABSENT"); at != std::string::npos)
                text.replace(at, 6, absent);
            WriteIni(text);
        }
        LoadCardReaderImageSetting();
        EXPECT_EQ(CardReaderImage(), "") << (row.ini ? row.ini : "no settings file");
        EXPECT_FALSE(fs::exists(absent));
    }
}

}  // namespace
