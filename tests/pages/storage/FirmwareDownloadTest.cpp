// Firmware from the card: the image packet and its checksums (against python3-crcmod), the
// model table, and the hidden WAYPOINT sequence of the Browse Files page sending a card file
// over serial port 1 (a pseudo-terminal named in the settings file) or handing the receiver
// firmware to the update window.
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

#include "CardPagesFixture.h"
#include "base/streams/Checksum.h"
#include "graphics/controls/ColumnList.h"
#include "host/ComPortTable.h"
#include "host/ProductModel.h"
#include "kernel/tasks/Scheduler.h"
#include "pages/storage/BrowseFilesPage.h"
#include "pages/storage/FirmwareDownload.h"

using namespace cardpages;

namespace {

// Checks the bytes of a firmware packet, the table that maps file names to models, and the key
// sequence that starts a transfer. In the sending tests a card file is selected in the browse
// page's list and five waypoint keys are given. The page then either builds a packet and writes it
// to the serial port, whose other end the test reads, or leaves two files in the receiver update
// buffers. The port, the pseudo-terminal and the settings line naming it must be in place before
// the keys are sent.
std::string _Hex(const std::vector<uint8_t>& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string text;
    for (uint8_t b : bytes) {
        // High digit first and two digits for each byte, so 0x02 becomes "02"; unhexlify needs the
        // even length.
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

// The CRC of the bytes as crcmod's predefined algorithm computes it ("crc-16" is its name for
// CRC-16/ARC); -1 without crcmod.
long _CrcmodValue(const char* algorithm, const std::vector<uint8_t>& bytes) {
    // The system's Python carries python3-crcmod; a Python of its own on the path may not.
    const std::string said = Shell(
        "for p in /usr/bin/python3 python3; do $p -c \"import "
        "crcmod.predefined,binascii;print(crcmod.predefined.mkCrcFun('" +
        std::string(algorithm) + "')(binascii.unhexlify('" + _Hex(bytes) +
        "')))\" 2>/dev/null && break; done");
    // Anything that does not start with a digit counts as no answer. Zero is a possible CRC, so
    // the failure value has to be negative.
    if (said.empty() || said[0] < '0' || said[0] > '9') return -1;
    return std::stol(said);
}

TEST(FirmwarePacket, HeaderImageAndChecksumsAsCrcmodComputesThem) {
    const std::vector<uint8_t> image = {0x01, 0xFE, 0x7A};
    const std::vector<uint8_t> packet = BuildFirmwarePacket(image, 2, 0x23);
    // 8 header bytes + 1 header checksum + 3 image bytes + 2 image checksum bytes = 14.
    ASSERT_EQ(packet.size(), 14u);
    // After the first three bytes come the image size in three bytes, high byte first (000003),
    // the image class (02) and the model code (23).
    EXPECT_EQ(_Hex({packet.begin(), packet.begin() + 8}), "aa55020000030223");
    EXPECT_EQ(_Hex({packet.begin() + 9, packet.begin() + 12}), "01fe7a");
    // The image checksum is stored high byte first.
    const uint16_t crc16 = static_cast<uint16_t>(packet[12] << 8 | packet[13]);
    // The one-byte checksum covers the 8 header bytes, the two-byte one just the image.
    const long crc8 = _CrcmodValue("crc-8-maxim", {packet.begin(), packet.begin() + 8});
    // Skipping returns from the test, so the layout checks that need no crcmod stand above it.
    if (crc8 < 0) GTEST_SKIP() << "python3-crcmod is not installed";
    EXPECT_EQ(packet[8], crc8);
    EXPECT_EQ(crc16, _CrcmodValue("crc-16", image));
    // The check values of both algorithms.
    const std::vector<uint8_t> check = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(Crc8(check.data(), 9), 0xA1);
    EXPECT_EQ(_CrcmodValue("crc-8-maxim", check), 0xA1);
    EXPECT_EQ(Crc16(check.data(), 9), 0xBB3D);
    EXPECT_EQ(_CrcmodValue("crc-16", check), 0xBB3D);
}

TEST(FirmwarePacket, TheSizeFieldKeepsTwentyFourBitsAndTheDataStaysWhole) {
    // 2^24 + 5 bytes is just past what three size bytes can hold, so the field keeps the remainder
    // 5, seen below as 000005.
    const std::vector<uint8_t> image((1 << 24) + 5, 0x5A);
    const std::vector<uint8_t> packet = BuildFirmwarePacket(image, 1, 0);
    // The 11 extra bytes are the header (8), its checksum (1) and the image checksum (2).
    ASSERT_EQ(packet.size(), image.size() + 11);
    EXPECT_EQ(_Hex({packet.begin(), packet.begin() + 8}), "aa55020000050100");
    // Third from the end is the last image byte, just before the checksum, which is taken over the
    // full image and not over the 5 bytes the field names.
    EXPECT_EQ(packet[packet.size() - 3], 0x5A);
    const uint16_t crc = Crc16(image.data(), static_cast<int32_t>(image.size()));
    EXPECT_EQ(packet[packet.size() - 2], crc >> 8);
    EXPECT_EQ(packet.back(), crc & 0xFF);
}

TEST(FirmwareModels, SixtySixRowsFromTheProductTableAndTheFurtherPrefix) {
    ASSERT_EQ(FirmwareModelCount(), FirmwareLayoutRowCount());
    struct tCase {
        const char* name;
        bool matches;
        uint8_t imageClass;
        int32_t row;  // the model row whose code is expected, -1 for code 0
    };
    const tCase cases[] = {
        {"wayfelltrek10.bin", true, 2, 0}, {"wayfellbase.img", true, 2, FirmwareModelCount() - 1},
        {"wfx_update.bin", true, 1, -1},   {"wf.bin", false, 0, -1},
        {"map.qv7", false, 0, -1},         {"", false, 0, -1},
    };
    for (const tCase& c : cases) {
        // code starts at 0xFF so that an expected 0 proves the function wrote it.
        uint8_t imageClass = 0, code = 0xFF;
        EXPECT_EQ(MatchFirmwareModel(c.name, &imageClass, &code), c.matches) << c.name;
        // Without a match the class and code are not looked at.
        if (!c.matches) continue;
        EXPECT_EQ(imageClass, c.imageClass) << c.name;
        EXPECT_EQ(code, c.row < 0 ? 0 : FirmwareModel(c.row).code) << c.name;
    }
    // Stops one short of the end: the last model row is the further prefix and has no product name
    // to compare with.
    for (int32_t row = 0; row + 1 < FirmwareModelCount(); ++row) {
        std::string prefix = ProductRow(row).namePrefix;
        for (char& ch : prefix)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        EXPECT_EQ(prefix, FirmwareModel(row).prefix) << row;
    }
}

// Gives the page a pseudo-terminal as its serial line: the port opens the slave side by name and
// the test reads the master side.
class FirmwareSendTest : public tCardPagesTest {
protected:
    void SetUp() override {
        tCardPagesTest::SetUp();
        // A skip in the base returns only from the base's SetUp, so it is asked for here; the
        // descriptors then stay -1 and TearDown leaves them alone.
        if (IsSkipped()) return;
        char name[256] = {};
        ASSERT_EQ(openpty(&mMaster, &mSlave, name, nullptr, nullptr), 0);
        termios raw{};
        tcgetattr(mSlave, &raw);
        // Raw mode keeps the terminal layer from echoing or translating bytes, which would alter a
        // binary packet.
        cfmakeraw(&raw);
        tcsetattr(mSlave, TCSANOW, &raw);
        // The stream is a temporary, so the file is written and closed by the end of this
        // statement, before a port is opened from it.
        std::ofstream(HostFileNames().settingsFile) << "[COM PORTS]\nCOM2=" << name << "\n";
        SetReceiverUpdateWindowMaker(nullptr);
    }
    // The page is released first, then the port is closed, and after that the two ends of the
    // terminal.
    void TearDown() override {
        mPage = nullptr;
        tComPortTable::Close(kFirmwarePort);
        if (mMaster >= 0) close(mMaster);
        if (mSlave >= 0) close(mSlave);
        tCardPagesTest::TearDown();
    }
    void Open() {
        tWindowArgs args;
        args.key = tBrowseFilesPage::kKey;
        args.mutex = &mMutex;
        args.context = mContext;
        mPage = tBrowseFilesPage::Make(args);
        mPage->HandleEvent(kEventOpen);
        mGroupManager->Take();
    }
    tBrowseFilesPage& Page() { return static_cast<tBrowseFilesPage&>(*mPage); }
    // List rows need not follow the catalogue's order, so the file's index is searched for in the
    // row table. A name without a row leaves the selection as it was.
    void Select(const std::string& name) {
        const int16_t index = IndexOf(name);
        const auto& rows = Page().RowFiles();
        for (size_t row = 0; row < rows.size(); ++row)
            if (rows[row] == index) Page().List()->SetSelection(static_cast<int32_t>(row), false);
    }
    void Waypoints(int count) {
        for (int i = 0; i < count; ++i) Key(kEventWaypoint);
    }
    // What the peer reads within the time, pacing the port as the tick thread does.
    std::string Read(size_t count, int milliseconds) {
        std::string text;
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (text.size() < count && std::chrono::steady_clock::now() < deadline) {
            // The port is polled between IrqEnter and IrqLeave because here the test stands in for
            // the tick thread.
            IrqEnter();
            tComPortTable::Poll();
            IrqLeave();
            pollfd in = {mMaster, POLLIN, 0};
            // Waits at most 10 ms for data, so the port is soon polled again when nothing has
            // come.
            if (poll(&in, 1, 10) != 1) continue;
            char buffer[256];
            // Reads no more than is still missing; if the time runs out, the caller gets a shorter
            // text.
            const ssize_t n = read(mMaster, buffer, std::min(sizeof buffer, count - text.size()));
            if (n > 0) text.append(buffer, static_cast<size_t>(n));
        }
        return text;
    }

    int mMaster = -1;
    int mSlave = -1;
};

TEST_F(FirmwareSendTest, TheFifthWaypointReleaseOnTheListSendsThePacket) {
    MakeCard(8192, {{"OTHER.BIN", 4}});
    PutFile("WAYFELLTREK10.BIN", std::string("\x01\xFE\x7A", 3));
    StartStorage(true, false);
    Open();
    Select("Wayfelltrek10.bin");
    // On the button the releases do not count.
    mPage->mFocus = tBrowseFilesPage::kCardInfo;
    Waypoints(5);
    EXPECT_EQ(Page().WaypointCount(), 0);
    mPage->mFocus = tBrowseFilesPage::kFiles;
    Waypoints(4);
    EXPECT_EQ(Page().WaypointCount(), 4);
    EXPECT_FALSE(tComPortTable::IsOpen(kFirmwarePort));
    Waypoints(1);
    // The fifth release sets the count back to 0, so a further packet would take five more.
    EXPECT_EQ(Page().WaypointCount(), 0);
    ASSERT_TRUE(tComPortTable::IsOpen(kFirmwarePort));
    // The first rate set on the line sends one zero byte before the packet.
    std::string bytes = Read(15, 5000);
    // The packet starts with aa, so a leading zero cannot belong to it. 15 bytes are asked for
    // above: 14 of the packet and this one.
    if (!bytes.empty() && bytes[0] == '\0') bytes.erase(0, 1);
    const std::vector<uint8_t> expected =
        BuildFirmwarePacket({0x01, 0xFE, 0x7A}, 2, FirmwareModel(0).code);
    EXPECT_EQ(_Hex({bytes.begin(), bytes.end()}), _Hex(expected));
}

TEST_F(FirmwareSendTest, OpeningAChildStartsTheCountAgainAndOtherFilesSendNothing) {
    MakeCard(8192, {{"MAP.QV7", 40}});
    StartStorage(true, false);
    Open();
    // Three is short of five, so a count of 0 afterwards comes from opening the child and not from
    // a finished sequence.
    Waypoints(3);
    mPage->OnButtonPressed(tBrowseFilesPage::kCardInfo);
    EXPECT_EQ(Page().WaypointCount(), 0);
    Waypoints(3);
    Page().mEditing = 1;
    Page().List()->SetEditing(true);
    mPage->OnFieldEnter(tBrowseFilesPage::kFiles);
    EXPECT_EQ(Page().WaypointCount(), 0);
    mPage->mFocus = tBrowseFilesPage::kFiles;
    // The sequence completes and the count restarts, but this file is neither a known model nor
    // the receiver firmware, so no port opens and no buffers are filled.
    Waypoints(5);
    EXPECT_EQ(Page().WaypointCount(), 0);
    EXPECT_FALSE(tComPortTable::IsOpen(kFirmwarePort));
    EXPECT_EQ(ReceiverUpdateBuffers().count, 0);
}

TEST_F(FirmwareSendTest, TheReceiverFirmwareGoesToTheUpdateWindowWithItsProgram) {
    // 100 bytes is accepted here, while the next test has 99 refused.
    const std::string program(100, 'p');
    // Both spellings are shown on the card as "Vqx12W.bin", so both must be recognised.
    for (const char* name : {"vqx12w.bin", "VQX12W.BIN"}) {
        MakeCard(8192, {});
        PutFile("Sirfdl.bin", program);
        PutFile(name, "firmware");
        StartStorage(true, false);
        Open();
        Select("Vqx12W.bin");
        // The count carries over from one pass of the loop to the next, so the rise is checked and
        // not the value.
        const int32_t before = ReceiverUpdateBuffers().count;
        Waypoints(5);
        const tReceiverUpdateBuffers buffers = ReceiverUpdateBuffers();
        EXPECT_EQ(buffers.count, before + 1) << name;
        EXPECT_EQ(std::string(buffers.program.begin(), buffers.program.end()), program);
        EXPECT_EQ(std::string(buffers.firmware.begin(), buffers.firmware.end()), "firmware");
        EXPECT_FALSE(tComPortTable::IsOpen(kFirmwarePort));
        mPage = nullptr;
        EjectCard();
    }
}

TEST_F(FirmwareSendTest, AShortOrMissingProgramGivesItsBox) {
    // 99 is one byte too short; -1 means that the program file is not written at all. Both must
    // end in the same box with the count unchanged.
    for (int programSize : {99, -1}) {
        MakeCard(8192, {});
        if (programSize >= 0) PutFile("Sirfdl.bin", std::string(size_t(programSize), 'p'));
        PutFile("vqx12w.bin", "firmware");
        StartStorage(true, false);
        Open();
        Select("Vqx12W.bin");
        const int32_t before = ReceiverUpdateBuffers().count;
        Waypoints(5);
        EXPECT_EQ(ReceiverUpdateBuffers().count, before) << programSize;
        EXPECT_EQ(Text(Page().BoxText()), "Sirfdl.bin not found") << programSize;
        EXPECT_NE(mGroupManager->Take().find("push 1/2 "), std::string::npos) << programSize;
        mPage = nullptr;
        EjectCard();
    }
}

}  // namespace
