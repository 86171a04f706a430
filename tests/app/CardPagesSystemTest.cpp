// The card pages in the running unit, with a card image named in the settings file: MENU,
// "Browse MMC Files" lists the files mcopy put on an mkfs.fat image; a zero-filled image brings
// the "Unrecognized MMC card format" notice at start-up, and "MMC Card Info", "Yes" formats the
// card so that fsck.fat finds it clean and mlabel reads "CARD 1". A format the card refuses
// (chart files on it, or its write protection) says why and leaves every byte of the card as
// it was; an unlabelled mkfs.fat card formats as "Card 1" and lists no files afterwards. An
// illegal label is refused before the format's question and stays in the entry for correction.
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>

#include "CardImageRun.h"
#include "FrameDriver.h"
#include "FrameText.h"
#include "kernel/tasks/KernelLock.h"
#include "pages/storage/BrowseFilesPage.h"
#include "pages/storage/CardInfoPage.h"
#include "pages/storage/IconNoticePopup.h"
#include "storage/devices/ParallelPortCardReader.h"
#include "storage/devices/StorageLock.h"
#include "storage/flash/StorageManager.h"
#include "windows/groups/ScreenGroupEntry.h"

namespace {

using namespace emulator_driver;

enum : int {
    kPageNotShown = 60,
    kWrongRows = 61,
    kNoQuestion = 63,
    kNotFormatted = 64,
    kNoNotice = 65,
    kNoReason = 66,
    kFormatFailed = 67,
    kNoCard = 68,
    kWrongLabel = 69,
};

const QRect kWholeScreen(QPoint(0, 0), QPoint(179, 239));

// A task of the unit reads the topmost popup when asked: its key and, for the Browse Files
// page, its rows, for the card information page, the text in its label entry.
std::mutex gReadMutex;
std::string gRows;
std::string gLabel;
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
        std::string label;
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
            if (auto* page = dynamic_cast<tCardInfoPage*>(window.Get()))
                label = _Text(page->EnteredLabel());
        }
        {
            std::lock_guard<std::mutex> lock(gReadMutex);
            gRows = rows;
            gLabel = label;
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

// The text in the label entry of the card information page on top.
std::string _TopLabel() {
    _Top();
    std::lock_guard<std::mutex> lock(gReadMutex);
    return gLabel;
}

// Saves a frame as a PNG in the folder CARD_PAGES_FRAMES names, for a person to look at (the
// card images are kept there too).
void _KeepFrame(const QImage& frame, const char* name) {
    if (const char* folder = std::getenv("CARD_PAGES_FRAMES"))
        frame.save(QString::fromStdString(std::string(folder) + "/" + name + ".png"));
}

// A check of a frame's texts, made on a task of the unit: the unit's texts are counted objects
// that only its tasks may make.
bool _CheckOnUnit(const std::function<bool()>& check) {
    bool passed = false;
    ReadOnUnit([&] { passed = check(); }, kPageNotShown);
    return passed;
}

// From the first screen: advanced mode, "Browse MMC Files", whose rows must hold the file.
void _OpenBrowseFilesListing(const char* file) {
    ToAdvancedMode(kPageNotShown);
    MainMenuPath({"Browse MMC Files"}, kPageNotShown);
    Keys("N");
    const auto [rows, key] = _Top();
    if (key != 10008) _exit(kPageNotShown);
    if (rows.find(file) == std::string::npos) {
        std::fprintf(stderr, "rows: %s\n", rows.c_str());
        _exit(kWrongRows);
    }
}

// On Browse Files of a formatted card: DOWN to "MMC Card Info", ENT: the information page.
void _OpenCardInfo() {
    Keys("D N");
    if (_Top().second != 10009) _exit(kPageNotShown);
}

// On the information page: DOWN to "Format", ENT: the question; LEFT to "Yes", ENT.
void _FormatYes() {
    Keys("D N");
    if (_Top().second != 10002) _exit(kNoQuestion);
    Keys("L N");
}

// What the refused format must say, and whether the card's write protection is on: set by the
// test body, which the death test's child runs again up to the run.
const char* gRefusal = "";
bool gWriteProtected = false;

void _RefusedFormatScenario() {
    WaitForFirstFrame();
    StartProbe();
    if (gWriteProtected)
        ReadOnUnit(
            [] {
                tStorageLock lock;
                const tRefPtr<tStorageDevice> device = StorageManager().Device(0);
                auto* reader = dynamic_cast<tParallelPortCardReader*>(device.Get());
                if (!reader) _exit(kNoCard);
                reader->Port().Card().writeProtected = true;
            },
            kNoCard);
    _OpenBrowseFilesListing("City.qv7");
    _OpenCardInfo();
    _FormatYes();
    const QImage box = Frame();
    _KeepFrame(box, gWriteProtected ? "format_write_protected" : "format_chart_files");
    if (_Top().second != 10002 || !_CheckOnUnit([&] {
            return frame_text::ShowsMessageBox(box, tString("Error"), tString(gRefusal));
        }))
        _exit(kNoReason);
    // EXIT closes the box over the information page, which still shows the card.
    Keys("E");
    if (_Top().second != 10009) _exit(kNoReason);
    Keys("E");
    const auto [rows, key] = _Top();
    if (key != 10008 || rows.find("City.qv7") == std::string::npos) _exit(kWrongRows);
    SwitchOff();
}

// The label entry of the information page (3, 20, 174 x 39): its field under the caption row.
const QRect kLabelField(QPoint(3, 37), QPoint(176, 58));

// Exits unless the frame shows the error box that refuses an illegal label.
void _ExpectIllegalLabelBox(const char* where) {
    const QImage box = Frame();
    _KeepFrame(box, where);
    if (_Top().second != 10002 || !_CheckOnUnit([&] {
            return frame_text::ShowsMessageBox(
                box, tString("Error"),
                tString("The device name you entered is not legal.\nCertain punctuation "
                        "marks are not allowed."));
        })) {
        std::fprintf(stderr, "%s: no box refusing the label\n", where);
        _exit(kNoReason);
    }
}

// Exits unless the information page is on top and its entry shows the label as typed.
void _ExpectTypedLabel(const char* label, const char* where) {
    const QImage frame = Frame();
    _KeepFrame(frame, where);
    if (_Top().second != 10009 || _TopLabel() != label || !_CheckOnUnit([&] {
            return frame_text::FindLine(frame, 11, tString(label), kLabelField).has_value();
        })) {
        std::fprintf(stderr, "%s: the entry holds '%s'\n", where, _TopLabel().c_str());
        _exit(kWrongLabel);
    }
}

void _IllegalLabelScenario() {
    WaitForFirstFrame();
    StartProbe();
    _OpenBrowseFilesListing("City.qv7");
    _OpenCardInfo();
    // ENT, UP 11 times to "K", RIGHT, DOWN 12 times to ".", ENT: the card refuses the label.
    Keys("N U11 R D12 N");
    _ExpectIllegalLabelBox("label_refused");
    Keys("E");
    _ExpectTypedLabel("K.", "label_kept");
    // "Format" refuses the label before it asks whether to erase the card, and the entry keeps
    // it for correction.
    Keys("D N");
    _ExpectIllegalLabelBox("format_label_refused");
    Keys("E");
    _ExpectTypedLabel("K.", "format_label_kept");
    Keys("E E");
    SwitchOff();
}

void _UnlabelledCardScenario() {
    WaitForFirstFrame();
    StartProbe();
    _OpenBrowseFilesListing("City.qv7");
    _OpenCardInfo();
    if (_TopLabel().find_first_not_of(' ') != std::string::npos) _exit(kWrongRows);
    _FormatYes();
    // No error box: the information page shows the new label.
    if (_Top().second != 10009) _exit(kFormatFailed);
    if (!WaitFor([] { return _TopLabel().rfind("Card 1", 0) == 0; })) {
        std::fprintf(stderr, "label: '%s'\n", _TopLabel().c_str());
        _exit(kFormatFailed);
    }
    _KeepFrame(Frame(), "format_card_info");
    Keys("E");
    const auto [rows, key] = _Top();
    const QImage list = Frame();
    _KeepFrame(list, "format_browse_files");
    if (key != 10008 || rows != "(No files)|" || !_CheckOnUnit([&] {
            return frame_text::FindLine(list, 11, tString("(No files)")).has_value();
        })) {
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

// An mkfs.fat image (no partition table, no label) with a map and the given extra file.
bool _PrepareToolCard(const std::string& folder, const char* extra) {
    const std::string image = folder + "/card.img";
    std::ofstream(folder + "/city.qv7") << std::string(3000, 'q');
    return Shell("mkfs.fat -C '" + image + "' 16384 >/dev/null") &&
           Shell("mcopy -i '" + image + "' '" + folder + "/city.qv7' ::CITY.QV7") &&
           (!extra || Shell("mcopy -i '" + image + "' '" + folder + "/city.qv7' ::" + extra)) &&
           Shell("cp '" + image + "' '" + folder + "/before.img'");
}

// The card is byte for byte what it was before the run, and the tools still find its files.
void _ExpectCardUnchanged(const std::string& folder, const std::string& image) {
    EXPECT_TRUE(Shell("cmp -s '" + image + "' '" + folder + "/before.img'"))
        << "the refused format changed the card";
    EXPECT_TRUE(Shell("fsck.fat -n '" + image + "' >/dev/null"));
    EXPECT_NE(_Output("mdir -b -i '" + image + "' ::").find("CITY.QV7"), std::string::npos);
}

TEST(CardPagesSystemTest, AFormatRefusedForChartFilesSaysSoAndLeavesTheCardAsItWas) {
    gRefusal = "Card holds chart files. Format cannot continue.";
    gWriteProtected = false;
    RunOnCardImage(
        "card_format_charts", _RefusedFormatScenario,
        [](const std::string& folder) { return _PrepareToolCard(folder, "SEA.NAV"); },
        _ExpectCardUnchanged);
}

TEST(CardPagesSystemTest, AFormatRefusedForWriteProtectionSaysSoAndLeavesTheCardAsItWas) {
    gRefusal = "Card is write protected. Format cannot continue.";
    gWriteProtected = true;
    RunOnCardImage(
        "card_format_protected", _RefusedFormatScenario,
        [](const std::string& folder) { return _PrepareToolCard(folder, nullptr); },
        _ExpectCardUnchanged);
}

TEST(CardPagesSystemTest, AnIllegalLabelIsRefusedBeforeTheFormatQuestionAndKept) {
    RunOnCardImage(
        "card_format_illegal_label", _IllegalLabelScenario,
        [](const std::string& folder) { return _PrepareToolCard(folder, nullptr); },
        _ExpectCardUnchanged);
}

TEST(CardPagesSystemTest, AnUnlabelledToolMadeCardFormatsAsCardOneAndListsNoFiles) {
    RunOnCardImage(
        "card_format_unlabelled", _UnlabelledCardScenario,
        [](const std::string& folder) { return _PrepareToolCard(folder, nullptr); },
        [](const std::string& folder, const std::string& image) {
            // The unit put a partition table on the card: the tools read its partition at the
            // byte offset the table gives, as the README shows.
            const std::string table = _Output("sfdisk -d '" + image + "'");
            const size_t start = table.find("start=");
            ASSERT_NE(start, std::string::npos) << table;
            const long sector = std::strtol(table.c_str() + start + 6, nullptr, 10);
            const std::string volume = image + "@@" + std::to_string(sector * 512);
            EXPECT_NE(_Output("mlabel -s -i '" + volume + "' ::").find("CARD 1"),
                      std::string::npos);
            EXPECT_EQ(_Output("mdir -b -i '" + volume + "' ::"), "");
            const std::string part = folder + "/part.img";
            ASSERT_TRUE(Shell("dd if='" + image + "' of='" + part +
                               "' bs=512 skip=" + std::to_string(sector) + " status=none"));
            EXPECT_TRUE(Shell("fsck.fat -n '" + part + "' >/dev/null"));
        });
}

// A card image the host lets us only read is a card whose write protection is on.
TEST(CardPagesSystemTest, AReadOnlyCardImageRefusesTheFormatAsWriteProtected) {
    gRefusal = "Card is write protected. Format cannot continue.";
    gWriteProtected = false;
    RunOnCardImage(
        "card_format_read_only", _RefusedFormatScenario,
        [](const std::string& folder) {
            return _PrepareToolCard(folder, nullptr) &&
                   Shell("chmod 0444 '" + folder + "/card.img'");
        },
        _ExpectCardUnchanged);
}

}  // namespace
