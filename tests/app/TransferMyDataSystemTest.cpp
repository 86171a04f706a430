// Transfer My Data in the running unit. With a card folder named in the settings file: the
// menu row opens the page, "Save" writes "Data.usr" with the stored waypoint; after the waypoint
// is deleted, "Load" of that file brings it back. With a card image, read with mtools: a save
// made without a fix carries the unit's date and time; a save over it that stops after its
// first cluster, as a power cut would stop it, leaves the old file byte for byte, and the next
// save replaces it whole; a read-only image refuses the save and stays as it was.
#include <atomic>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "CardImageRun.h"
#include "FrameDriver.h"
#include "FrameText.h"
#include "storage/flash/FileWriteStream.h"
#include "storage/store/DataStorageClient.h"
#include "storage/userdata/Waypoint.h"

namespace {

using namespace emulator_driver;

enum : int {
    kWaypointNotStored = 70,
    kTaskDidNotEnd = 71,
    kNoFileSaved = 72,
    kWaypointNotDeleted = 73,
    kWaypointNotLoaded = 74,
    kNoNotice = 75,
    kNoOverwriteQuestion = 76,
    kSaveNotStopped = 77,
    kNoCopy = 78,
    kSaveNotRefused = 79,
};

// Easy mode's menu: MENU, then the row above the last one is Transfer My Data.
constexpr const char* kToTransferMyData = "M U2 N";
constexpr const char* kWaypointName = "KEEP";

std::string gFolder;
// 0 while a task works, then 1 for success or the failure's exit code.
std::atomic<int> gTaskResult{0};

int16_t _FindWaypoint(tDataStorageClient& store) {
    uint16_t count = 0;
    store.GetWaypointCount(&count);
    for (int16_t position = 0; position < static_cast<int16_t>(count); ++position) {
        uint16_t slot = 0;
        tWaypoint waypoint;
        if (store.GetWaypointIndexAt(position, &slot) == 0 &&
            store.ReadWaypoint(static_cast<int16_t>(slot), &waypoint) == 0 &&
            waypoint.mName == tString(kWaypointName))
            return static_cast<int16_t>(slot);
    }
    return -1;
}

void _StoreWaypoint(int32_t) {
    tDataStorageClient store;
    tWaypoint waypoint;
    waypoint.mName = tString(kWaypointName);
    waypoint.mPosition = tMercatorPoint(4500000, -8000000);
    waypoint.mSymbol = 10003;
    uint16_t slot = 0;
    gTaskResult.store(store.CreateWaypoint(waypoint, &slot) == 0 ? 1 : kWaypointNotStored);
    ParkTask();
}

void _DeleteWaypoint(int32_t) {
    tDataStorageClient store;
    const int16_t slot = _FindWaypoint(store);
    if (slot >= 0) store.DeleteWaypoint(slot);
    gTaskResult.store(slot >= 0 && _FindWaypoint(store) < 0 ? 1 : kWaypointNotDeleted);
    ParkTask();
}

// Waits inside the unit for the loaded waypoint.
void _AwaitWaypoint(int32_t) {
    tDataStorageClient store;
    int result = kWaypointNotLoaded;
    for (int tries = 0; tries < 200 && result != 1; ++tries) {
        if (_FindWaypoint(store) >= 0)
            result = 1;
        else
            TaskDelay(100);
    }
    gTaskResult.store(result);
    ParkTask();
}

void _RunTask(tTaskEntry body, const char* name) {
    gTaskResult.store(0);
    RunAsTask(body, name);
    if (!WaitFor([] { return gTaskResult.load() != 0; })) _exit(kTaskDidNotEnd);
    if (gTaskResult.load() != 1) _exit(gTaskResult.load());
}

bool _FileSaved() {
    std::error_code error;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(gFolder + "/card", error))
        if (entry.path().filename() == "Data.usr" && entry.file_size(error) > 0) return true;
    return false;
}

void _TransferScenario() {
    WaitForFirstFrame();
    StartProbe();
    _RunTask(_StoreWaypoint, "StoreWaypoint");
    // Save: the question's second button, then DOWN from the name entry to "Save".
    Keys(kToTransferMyData);
    Keys("R N");
    Keys("D N");
    if (!WaitFor(_FileSaved)) _exit(kNoFileSaved);
    Settle();
    // EXIT closes the notice, the page and the menu it was opened from.
    Keys("E E E");
    _RunTask(_DeleteWaypoint, "DeleteWaypoint");
    // Load: the question's first button, then DOWN from the file list to "Load".
    Keys(kToTransferMyData);
    Keys("N");
    Keys("D N");
    _RunTask(_AwaitWaypoint, "AwaitWaypoint");
    SwitchOff();
}

TEST(TransferMyDataSystemTest, SavedUserDataLoadsBackADeletedWaypoint) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const pid_t parent = testing::internal::InDeathTestChild() ? getppid() : getpid();
    gFolder = "/tmp/transfer_my_data_" + std::to_string(parent);
    const std::string exe = gFolder + "/WayfellTrek60";
    if (!testing::internal::InDeathTestChild()) {
        std::filesystem::create_directories(gFolder + "/card");
        WriteScenarioSettings(exe, "[CARD DRIVE]\nPath=" + gFolder + "/card\n");
    }
    EXPECT_EXIT(RunEmulator(exe, _TransferScenario), testing::ExitedWithCode(0), "");
    std::error_code error;
    std::filesystem::remove_all(gFolder, error);
}

// Waypoints enough for a file of several 512-byte clusters.
constexpr int kWaypointsPerTask = 30;
std::atomic<int> gWaypointBase{0};

void _StoreManyWaypoints(int32_t) {
    tDataStorageClient store;
    int result = 1;
    for (int i = 0; i < kWaypointsPerTask && result == 1; ++i) {
        tWaypoint waypoint;
        waypoint.mName = tString(("P" + std::to_string(gWaypointBase.load() + i)).c_str());
        waypoint.mPosition = tMercatorPoint(4500000 + 1000 * i, -8000000);
        waypoint.mSymbol = 10003;
        uint16_t slot = 0;
        if (store.CreateWaypoint(waypoint, &slot) != 0) result = kWaypointNotStored;
    }
    gWaypointBase += kWaypointsPerTask;
    gTaskResult.store(result);
    ParkTask();
}

bool _ShowsBox(const char* title, const char* text) {
    const QImage frame = Frame();
    bool shown = false;
    ReadOnUnit([&] { shown = frame_text::ShowsMessageBox(frame, tString(title), tString(text)); },
               kNoNotice);
    return shown;
}

// The message box of the overwrite question is the topmost popup.
bool _AsksToOverwrite() {
    const tWindowKey top = TopPopupKey();
    return top.mCategory == 1 && top.mWindowId == 2;
}
constexpr const char* kSavedText = "User data saved successfully.";

// Save: the question's second button, then DOWN from the name entry to "Save".
void _SaveFromTheMenu() {
    Keys(kToTransferMyData);
    Keys("R N");
    Keys("D N");
}

// Stops the save in the writer's task once the first cluster of the new file is on the card.
std::atomic<bool> gSaveStopped{false};
void _StopTheSave() {
    gSaveStopped.store(true);
    ParkTask();
}

void _CutShortScenario() {
    WaitForFirstFrame();
    StartProbe();
    _RunTask(_StoreManyWaypoints, "StoreWaypoints");
    _SaveFromTheMenu();
    if (!_ShowsBox("Notice", kSavedText)) _exit(kNoNotice);
    if (!Shell("cp '" + gFolder + "/card.img' '" + gFolder + "/first.img'")) _exit(kNoCopy);
    _RunTask(_StoreManyWaypoints, "StoreWaypoints");
    // EXIT closes the notice; "Save" again finds the file and asks; LEFT to "Yes".
    Keys("E N");
    if (!_AsksToOverwrite()) _exit(kNoOverwriteQuestion);
    Keys("L");
    SetUnitWrittenHook(_StopTheSave);
    PressKey(kKeyEnter);
    if (!WaitFor([] { return gSaveStopped.load(); })) _exit(kSaveNotStopped);
    // The power goes: nothing more reaches the card.
    _exit(0);
}

void _ReplaceScenario() {
    WaitForFirstFrame();
    StartProbe();
    _SaveFromTheMenu();
    if (!_AsksToOverwrite()) _exit(kNoOverwriteQuestion);
    Keys("L N");
    if (!_ShowsBox("Notice", kSavedText)) _exit(kNoNotice);
    SwitchOff();
}

void _ReadOnlyCardScenario() {
    WaitForFirstFrame();
    StartProbe();
    _RunTask(_StoreWaypoint, "StoreWaypoint");
    _SaveFromTheMenu();
    if (!_ShowsBox("Error",
                   "There is not enough space on the selected MMC card to store the user data."))
        _exit(kSaveNotRefused);
    SwitchOff();
}

// A file of a card image, read with mcopy; empty when it is not there.
std::string _CardFile(const std::string& image, const char* name) {
    const std::string copy = gFolder + "/copied";
    std::filesystem::remove(copy);
    if (!Shell("mcopy -n -i '" + image + "' ::" + name + " '" + copy + "' 2>/dev/null")) return {};
    std::stringstream bytes;
    bytes << std::ifstream(copy, std::ios::binary).rdbuf();
    return bytes.str();
}

// What mdir says of a file on a card image.
std::string _Listing(const std::string& image, const char* name) {
    std::string listing;
    FILE* pipe = popen(("export MTOOLS_SKIP_CHECK=1; mdir " + std::string(name[0] ? "" : "-b ") +
                        "-i '" + image + "' ::" + name + " 2>&1")
                           .c_str(),
                       "r");
    if (!pipe) return listing;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) listing += buffer;
    pclose(pipe);
    return listing;
}

// The local time as "2024-05-01 09:55".
std::string _Minute(std::time_t at) {
    std::tm local{};
    localtime_r(&at, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

// The date and time mdir gives a file ("2024-05-01   9:55"), written as _Minute writes it.
std::string _MdirStamp(const std::string& listing, const char* shortName) {
    static const std::regex kStamp(R"((\d{4}-\d\d-\d\d) +(\d{1,2}):(\d\d))");
    const size_t line = listing.find(shortName);
    std::smatch found;
    const std::string rest = line == std::string::npos ? std::string() : listing.substr(line);
    if (!std::regex_search(rest, found, kStamp)) return {};
    const std::string hour = found[2].str();
    return found[1].str() + " " + (hour.size() == 1 ? "0" : "") + hour + ":" + found[3].str();
}

void _RunOnImage(void (*driver)(), const char* stderrPattern = "") {
    EXPECT_EXIT(RunEmulator(gFolder + "/WayfellTrek60", driver), testing::ExitedWithCode(0),
                stderrPattern);
}

bool _PrepareCard(const std::string& folder) {
    gFolder = folder;
    return Shell("mkfs.fat -C -s 1 '" + folder + "/card.img' 16384 >/dev/null");
}

TEST(TransferMyDataSystemTest, ASaveCutShortLeavesTheOldFileWholeAndTheNextReplacesIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    if (!Shell("command -v mkfs.fat >/dev/null && command -v mcopy >/dev/null"))
        GTEST_SKIP() << "dosfstools and mtools are not installed";
    const pid_t parent = testing::internal::InDeathTestChild() ? getppid() : getpid();
    gFolder = "/tmp/transfer_cut_short_" + std::to_string(parent);
    const std::string image = gFolder + "/card.img";
    const std::time_t started = std::time(nullptr);
    if (!testing::internal::InDeathTestChild()) {
        std::filesystem::create_directories(gFolder);
        ASSERT_TRUE(_PrepareCard(gFolder));
        WriteScenarioSettings(gFolder + "/WayfellTrek60", "[CARD READER]\nImage=" + image + "\n");
    }
    _RunOnImage(_CutShortScenario);
    const std::time_t ended = std::time(nullptr);
    const std::string first = _CardFile(gFolder + "/first.img", "DATA.USR");
    ASSERT_GT(first.size(), 1024u) << "the first save wrote no file of several clusters";
    const std::string cut = _CardFile(image, "DATA.USR");
    EXPECT_TRUE(cut == first) << "the cut-short save left " << cut.size()
                              << " bytes of DATA.USR where there were " << first.size();
    // Saved without a fix, the file carries the unit's date and time, which is the PC's.
    const std::string listing = _Listing(gFolder + "/first.img", "DATA.USR");
    const std::string stamp = _MdirStamp(listing, "DATA     USR");
    EXPECT_GE(stamp, _Minute(started)) << listing;
    EXPECT_LE(stamp, _Minute(ended)) << listing;

    // The unit starts again on the card as the cut left it and saves over the file whole.
    _RunOnImage(_ReplaceScenario);
    const std::string replaced = _CardFile(image, "DATA.USR");
    EXPECT_GT(replaced.size(), first.size()) << "the second save did not replace the file";
    EXPECT_EQ(_Listing(image, ""), "::/DATA.USR\n");
    std::error_code error;
    std::filesystem::remove_all(gFolder, error);
}

TEST(TransferMyDataSystemTest, AReadOnlyCardImageRefusesTheSaveAndStaysAsItWas) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    if (!Shell("command -v mkfs.fat >/dev/null && command -v mcopy >/dev/null"))
        GTEST_SKIP() << "dosfstools and mtools are not installed";
    const pid_t parent = testing::internal::InDeathTestChild() ? getppid() : getpid();
    gFolder = "/tmp/transfer_read_only_" + std::to_string(parent);
    const std::string image = gFolder + "/card.img";
    if (!testing::internal::InDeathTestChild()) {
        std::filesystem::create_directories(gFolder);
        ASSERT_TRUE(_PrepareCard(gFolder));
        ASSERT_TRUE(
            Shell("cp '" + image + "' '" + gFolder + "/before.img' && chmod 0444 '" + image + "'"));
        WriteScenarioSettings(gFolder + "/WayfellTrek60", "[CARD READER]\nImage=" + image + "\n");
    }
    _RunOnImage(_ReadOnlyCardScenario, "is read-only; the card is write-protected");
    EXPECT_TRUE(Shell("cmp -s '" + image + "' '" + gFolder + "/before.img'"))
        << "the refused save changed the card";
    std::error_code error;
    std::filesystem::remove_all(gFolder, error);
}

}  // namespace
