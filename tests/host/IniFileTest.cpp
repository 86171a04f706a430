/*
 * Checks reading and writing single keys of ini files through tIniFile's static calls, which are
 * given the path each time. The fixture hands each test an empty temporary file of its own. A test
 * fills it with Write, then compares either the value returned or, through Read, the whole text
 * left on disk.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "host/IniFile.h"

namespace {

class IniFileTest : public testing::Test {
protected:
    void SetUp() override {
        // mkstemp fills in the six X in place, so the name must be a writable array. It also
        // creates and opens the file; only the name is needed here, hence the close.
        char name[] = "/tmp/ini_testXXXXXX";
        int fd = mkstemp(name);
        ASSERT_GE(fd, 0);
        close(fd);
        mPath = name;
    }
    void TearDown() override { std::remove(mPath.c_str()); }

    // The unnamed stream closes at the end of the statement, so the text is on disk before
    // tIniFile opens the file. Opening also empties it, which lets one test write several times.
    void Write(const std::string& text) { std::ofstream(mPath) << text; }
    std::string Read() {
        std::ifstream in(mPath);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string mPath;
};

TEST_F(IniFileTest, ReadsKeysOfTheirSectionIgnoringCaseAndBlanks) {
    Write("; comment\n[Other]\nX=1\n[window position]\n  x = 120 \nY=\"-40\"\n");
    EXPECT_EQ(tIniFile::GetString(mPath, "WINDOW POSITION", "X", "d"), "120");
    EXPECT_EQ(tIniFile::GetString(mPath, "WINDOW POSITION", "Y", "d"), "-40");
    EXPECT_EQ(tIniFile::GetString(mPath, "WINDOW POSITION", "Z", "d"), "d");
    // A missing file reads like a missing key: the default comes back.
    EXPECT_EQ(tIniFile::GetString(mPath + ".missing", "WINDOW POSITION", "X", "d"), "d");
}

TEST_F(IniFileTest, WriteReplacesTheKeyAndKeepsEverythingElse) {
    Write("; keep me\n[COM PORTS]\nCOM1=/dev/ttyUSB0\n\n[WINDOW POSITION]\nX=1\nY=2\n");
    ASSERT_TRUE(tIniFile::WriteString(mPath, "WINDOW POSITION", "X", "300"));
    ASSERT_TRUE(tIniFile::WriteString(mPath, "COM PORTS", "COM2", "/dev/ttyUSB1"));
    ASSERT_TRUE(tIniFile::WriteString(mPath, "NEW", "K", "v"));
    // COM2 joins its section after the last key, before the blank line that ends it, and the
    // unknown section NEW is appended at the end with its key.
    EXPECT_EQ(Read(),
              "; keep me\n[COM PORTS]\nCOM1=/dev/ttyUSB0\nCOM2=/dev/ttyUSB1\n\n"
              "[WINDOW POSITION]\nX=300\nY=2\n[NEW]\nK=v\n");
}

TEST_F(IniFileTest, WritingCreatesAMissingFile) {
    std::remove(mPath.c_str());
    ASSERT_TRUE(tIniFile::WriteString(mPath, "WINDOW POSITION", "X", "-7"));
    EXPECT_EQ(tIniFile::GetInt32(mPath, "WINDOW POSITION", "X"), -7);
    // Only the file is created on demand, not its folder, so this write reports failure.
    EXPECT_FALSE(tIniFile::WriteString("/nonexistent-folder/x.ini", "S", "K", "v"));
}

TEST_F(IniFileTest, Int32ValuesOutsideTheRangeOrNotNumbersAreUnset) {
    const struct {
        const char* text;
        std::optional<int32_t> value;
    } cases[] = {
        {"2147483648", std::nullopt}, {"-2147483649", std::nullopt}, {"99999999999", std::nullopt},
        {"abc", std::nullopt},        {"12x", std::nullopt},         {"", std::nullopt},
        {"2147483647", 2147483647},   {"-2147483648", INT32_MIN},    {"-15", -15},
    };
    // The limits are tested from both sides: 2147483647 is read, one more is unset rather than
    // wrapped or clamped.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Write(std::string("[S]\nK=") + c.text + "\n");
        EXPECT_EQ(tIniFile::GetInt32(mPath, "S", "K"), c.value);
    }
}

}  // namespace
