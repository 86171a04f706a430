/*
 * Writes a small settings file and image files into a temporary folder, runs
 * LoadCardReaderImageSetting, and checks the path CardReaderImage then returns and what went to
 * standard error. The settings file name and the image path are state shared across the process,
 * so the fixture points the first at its own folder and puts both back afterwards. The image path
 * is set to a stale name before loading, so an empty result has to come from the load itself.
 */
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
        // The whole set of names is kept for TearDown, and the changed copy differs from it only
        // in the settings file.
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
    // The temporary stream closes at the end of the statement, so the one-byte file exists before
    // it is extended to 65536 bytes.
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
    // A null ini stands for no settings file. ABSENT is replaced below by the real path, which is
    // known only at run time because the folder name is random.
    const struct {
        const char* ini;
    } cases[] = {{"[CARD DRIVE]\nPath=/tmp\n"},
                 {"[CARD READER]\nImage=\n"},
                 {nullptr},
                 {"[CARD READER]\nImage=ABSENT\n"}};
    for (const auto& row : cases) {
        SetCardReaderImage("stale.img");
        // Clears the previous row's file; without this the null row would read the settings left
        // by the row before it.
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

// Every image that gives no card says why on standard error, the system's reason for one that
// cannot be opened; a read-only image is a card, said to be write-protected.
TEST_F(CardReaderSettingTest, EachImageSaysWhyItGivesNoCardOrAWriteProtectedOne) {
    const std::string image = (mDir / "card.img").string();
    const struct {
        const char* name;
        // Sizes sit around two rules: at least 65536 bytes, and whole 512-byte blocks. 3072 is 6
        // whole blocks yet too few; 100000 is large enough but leaves 160 bytes after 195 blocks.
        // 700 breaks both rules and expects the "too few" message.
        int64_t bytes;  // -1: no file; -2: a folder
        bool readOnly;
        bool card;
        std::string said;
    } cases[] = {
        {"empty", 0, false, false,
         "the card image " + image + " holds 0 bytes, too few for a card (at least 65536)"},
        {"700 bytes", 700, false, false,
         "the card image " + image + " holds 700 bytes, too few for a card (at least 65536)"},
        {"six blocks", 3072, false, false,
         "the card image " + image + " holds 3072 bytes, too few for a card (at least 65536)"},
        {"not whole blocks", 100000, false, false,
         "the card image " + image + " holds 100000 bytes, not a whole number of 512-byte blocks"},
        {"absent", -1, false, false,
         "cannot open the card image " + image + ": No such file or directory"},
        {"a folder", -2, false, false, "cannot open the card image " + image + ": Is a directory"},
        {"read-only", 65536, true, true,
         "the card image " + image + " is read-only; the card is write-protected.\n"},
        {"smallest", 65536, false, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row reuses one path, and the previous row may have left a file or a folder there.
        fs::remove_all(image);
        if (c.bytes == -2) fs::create_directory(image);
        if (c.bytes >= 0) {
            std::ofstream(image).flush();
            // The size is set before write permission is taken away, since resizing needs it.
            fs::resize_file(image, static_cast<uintmax_t>(c.bytes));
            if (c.readOnly)
                fs::permissions(
                    image, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        }
        WriteIni("[CARD READER]\nImage=" + image + "\n");
        testing::internal::CaptureStderr();
        LoadCardReaderImageSetting();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(CardReaderImage(), c.card ? image : "");
        // Refused images get the "; no card." ending added here, while the read-only row carries
        // its own full ending and newline.
        if (c.said.empty()) {
            EXPECT_EQ(said, "");
        } else if (c.card) {
            EXPECT_EQ(said, "Card reader: " + c.said);
        } else {
            EXPECT_EQ(said, "Card reader: " + c.said + "; no card.\n");
        }
        // The image is as it was.
        if (c.bytes >= 0) {
            EXPECT_EQ(fs::file_size(image), static_cast<uintmax_t>(c.bytes));
        }
    }
}

}  // namespace
