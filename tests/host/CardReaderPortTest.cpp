// The card reader's port and the lock on its card image: one image is one card, whether the
// second reader is in this process or another emulator.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/CardReaderPort.h"

namespace {

namespace fs = std::filesystem;

class CardReaderPortTest : public testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/card_reader_portXXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        mDir = name;
    }
    void TearDown() override {
        SetCardReaderImage("");
        fs::remove_all(mDir);
    }
    std::string MakeImage(const std::string& name) {
        const fs::path image = mDir / name;
        std::ofstream(image).put('\0');
        fs::resize_file(image, 64 * 1024);
        return image.string();
    }
    // Whether another process can take the image's lock at once (util-linux flock).
    static bool FreeForAnotherProcess(const std::string& image) {
        return std::system(("flock -n -x '" + image + "' true").c_str()) == 0;
    }

    fs::path mDir;
};

TEST_F(CardReaderPortTest, ASecondPortOnTheSameImageHasNoCardAndSaysSo) {
    const std::string image = MakeImage("card.img");
    SetCardReaderImage(image);
    tCardReaderPort first;
    ASSERT_EQ(first.Open(1), tCardReaderPort::kOpenDone);
    EXPECT_TRUE(first.Card().Inserted());

    tCardReaderPort second;
    testing::internal::CaptureStderr();
    EXPECT_EQ(second.Open(1), tCardReaderPort::kOpenCardInUse);
    EXPECT_EQ(
        testing::internal::GetCapturedStderr(),
        "Card reader: the card image " + image + " is in use by another emulator; no card.\n");
    EXPECT_TRUE(second.IsOpen());
    EXPECT_FALSE(second.Card().Inserted());
    // No card answers on the second port.
    second.Select(tCardReaderPort::kCardPosition);
    EXPECT_EQ(second.Exchange(0x40), 0xFF);

    // Once the first lets go, the image is the second's card.
    first.Close();
    testing::internal::CaptureStderr();
    EXPECT_EQ(second.Open(1), tCardReaderPort::kOpenDone);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(second.Card().Inserted());
}

TEST_F(CardReaderPortTest, AnotherProcessFindsTheImageLockedWhileTheCardIsIn) {
    if (std::system("command -v flock >/dev/null") != 0) GTEST_SKIP() << "flock is not installed";
    const std::string image = MakeImage("card.img");
    SetCardReaderImage(image);
    {
        tCardReaderPort port;
        ASSERT_EQ(port.Open(2), tCardReaderPort::kOpenDone);
        EXPECT_FALSE(FreeForAnotherProcess(image));
    }
    EXPECT_TRUE(FreeForAnotherProcess(image));
}

TEST_F(CardReaderPortTest, PortsOnDifferentImagesEachHaveTheirCard) {
    tCardReaderPort ports[2];
    for (int i = 0; i < 2; ++i) {
        SetCardReaderImage(MakeImage("card" + std::to_string(i) + ".img"));
        EXPECT_EQ(ports[i].Open(1), tCardReaderPort::kOpenDone) << i;
    }
    for (tCardReaderPort& port : ports) EXPECT_TRUE(port.Card().Inserted());
}

}  // namespace
