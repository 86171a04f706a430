// The card pages in the running unit, with a card image named in the settings file: MENU,
// "Browse MMC Files" lists the files mcopy put on an mkfs.fat image; a zero-filled image brings
// the "Unrecognized MMC card format" notice at start-up, and "MMC Card Info", "Yes" formats the
// card so that fsck.fat finds it clean and mlabel reads "CARD 1".
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>

#include "CardImageRun.h"
#include "FrameDriver.h"
#include "host/CardReaderPort.h"
#include "kernel/KernelLock.h"
#include "pages/storage/BrowseFilesPage.h"
#include "pages/storage/IconNoticePopup.h"
#include "windows/groups/ScreenGroupEntry.h"

namespace {

using namespace emulator_driver;

enum : int {
    kPageNotShown = 60,
    kWrongRows = 61,
    kNoQuestion = 63,
    kNotFormatted = 64,
    kNoNotice = 65,
};

const QRect kWholeScreen(QPoint(0, 0), QPoint(179, 239));

// A task of the unit reads the topmost popup when asked: its key and, for the Browse Files
// page, its rows.
std::mutex gReadMutex;
std::string gRows;
int32_t gTopKey = -1;
tKernelEventFlags* gAsk = nullptr;
std::atomic<bool> gRead{false};

std::string _Text(const tString& s) {
    std::string text;
    tRefPtr<char> markup;
    if (s.ToMarkupText(&markup) > 0 && markup) text = markup.Get();
    return text;
}

void _ReadTopTask(int32_t) {
    for (;;) {
        gAsk->Wait();
        std::string rows;
        int32_t key = -1;
        tRefPtr<tWindow> window;
        {
            tKernelLock lock;
            if (const tGroupEntry* top = GroupManager().Popups().Top()) {
                key = top->mKey.mCategory * 10000 + top->mKey.mWindowId;
                window = WindowOfHandle(top->mWindow);
            }
        }
        if (window) {
            tWindowLock lock(window->Mutex());
            if (auto* page = dynamic_cast<tBrowseFilesPage*>(window.Get()))
                for (const tString& row : page->RowTexts()) rows += _Text(row) + "|";
        }
        {
            std::lock_guard<std::mutex> lock(gReadMutex);
            gRows = rows;
            gTopKey = key;
        }
        gRead = true;
    }
}

// The rows of the Browse Files page on top and the top popup's key (category * 10000 + id).
std::pair<std::string, int32_t> _Top() {
    if (!gAsk) {
        static tKernelEventFlags ask(1);
        gAsk = &ask;
        RunAsTask(_ReadTopTask, "ReadTop");
    }
    gRead = false;
    IrqEnter();
    gAsk->Set(1);
    IrqLeave();
    if (!WaitFor([] { return gRead.load(); })) _exit(kPageNotShown);
    std::lock_guard<std::mutex> lock(gReadMutex);
    return {gRows, gTopKey};
}

void _BrowseScenario() {
    WaitForFirstFrame();
    StartProbe();
    ToAdvancedMode(kPageNotShown);
    const QImage before = Frame();
    MainMenuPath({"Browse MMC Files"}, kPageNotShown);
    Keys("N");
    if (TopPopup() != kWholeScreen || Frame() == before) _exit(kPageNotShown);
    Settle();
    const auto [rows, key] = _Top();
    if (key != 10008) _exit(kPageNotShown);
    if (rows != "Notes.txt\t500 bytes|Chart.bin\t1.5KB|") {
        std::fprintf(stderr, "rows: %s\n", rows.c_str());
        _exit(kWrongRows);
    }
    // ENT, ENT: the first file's details, full screen over the list.
    const QImage list = Frame();
    Keys("N N");
    Settle();
    if (_Top().second != 10009 || Frame() == list) _exit(kPageNotShown);
    Keys("E");
    if (Frame() != list) _exit(kPageNotShown);
    SwitchOff();
}

void _FormatScenario() {
    WaitForFirstFrame();
    StartProbe();
    // The blank card was in the reader at start-up: its notice stands over the first screen,
    // under the card alarm; EXIT takes each away.
    Settle();
    for (int i = 0; i < 3 && _Top().second / 10000 == kCategoryAlarm; ++i) Keys("E");
    if (_Top().second != 10020) {
        std::fprintf(stderr, "top %d\n", _Top().second);
        _exit(kNoNotice);
    }
    Keys("E");
    if (!TopPopup().isEmpty()) _exit(kNoNotice);
    ToAdvancedMode(kPageNotShown);
    MainMenuPath({"Browse MMC Files"}, kPageNotShown);
    Keys("N");
    Settle();
    if (_Top().second != 10008) _exit(kPageNotShown);
    // DOWN to "MMC Card Info", ENT: the question; LEFT to "Yes", ENT.
    Keys("D N");
    Settle();
    if (_Top().second != 10002) _exit(kNoQuestion);
    Keys("L N");
    Settle();
    const auto [rows, key] = _Top();
    if (key != 10008 || rows != "(No files)|") {
        std::fprintf(stderr, "top %d rows: %s\n", key, rows.c_str());
        _exit(kNotFormatted);
    }
    SwitchOff();
}

std::string _Output(const std::string& command) {
    std::string output;
    FILE* pipe = popen(("export MTOOLS_SKIP_CHECK=1; " + command + " 2>&1").c_str(), "r");
    if (!pipe) return output;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    pclose(pipe);
    return output;
}

TEST(CardPagesSystemTest, BrowseMmcFilesListsTheFilesOfTheCard) {
    RunOnCardImage(
        "card_browse", _BrowseScenario,
        [](const std::string& folder) {
            const std::string image = folder + "/card.img";
            std::ofstream(folder + "/notes.txt") << std::string(500, 'n');
            std::ofstream(folder + "/chart.bin") << std::string(1536, 'c');
            return Shell("mkfs.fat -C '" + image + "' 16384 >/dev/null") &&
                   Shell("mcopy -i '" + image + "' '" + folder + "/notes.txt' ::NOTES.TXT") &&
                   Shell("mcopy -i '" + image + "' '" + folder + "/chart.bin' ::CHART.BIN");
        },
        [](const std::string&, const std::string&) {});
}

TEST(CardPagesSystemTest, AZeroFilledCardIsFormattedFromCardInfo) {
    RunOnCardImage(
        "card_format", _FormatScenario,
        [](const std::string& folder) {
            return Shell("truncate -s 16M '" + folder + "/card.img'");
        },
        [](const std::string& folder, const std::string& image) {
            // The unit puts one partition on a blank card: check that partition.
            std::ifstream in(image, std::ios::binary);
            std::string mbr(512, '\0');
            in.read(mbr.data(), 512);
            const auto u32 = [&](size_t at) {
                return uint32_t(uint8_t(mbr[at])) | uint32_t(uint8_t(mbr[at + 1])) << 8 |
                       uint32_t(uint8_t(mbr[at + 2])) << 16 | uint32_t(uint8_t(mbr[at + 3])) << 24;
            };
            const std::string part = folder + "/part.img";
            ASSERT_TRUE(Shell("dd if='" + image + "' of='" + part +
                              "' bs=512 skip=" + std::to_string(u32(446 + 8)) +
                              " count=" + std::to_string(u32(446 + 12)) + " 2>/dev/null"));
            EXPECT_TRUE(Shell("fsck.fat -n '" + part + "' >/dev/null"));
            const std::string label = _Output("mlabel -s -i '" + part + "' ::");
            EXPECT_NE(label.find("CARD 1"), std::string::npos) << label;
        });
}

}  // namespace
