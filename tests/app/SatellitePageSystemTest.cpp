// The satellite page in the running unit: it opens as a popup from GroupManager's command and in
// the status screen, its hidden key sequences open the GPS set-up pages, with a 3D fix it
// paints the same picture every time, and a receiver of several systems shows its GPS sky, also
// in NMEA 4.10's sentences.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>

#include "FailureFrame.h"
#include "FrameDriver.h"
#include "FrameText.h"
#include "base/servers/KeyServer.h"
#include "gps/nmea/NmeaEpoch.h"
#include "gps/nmea/NmeaTestSentences.h"
#include "plotter/fields/DataFieldSource.h"
#include "plotter/pages/SatellitePage.h"
#include "windows/groups/GroupManagerClient.h"
#include "windows/registry/PageRegistry.h"

namespace {

using namespace emulator_driver;

enum : int {
    kNotRegistered = 50,
    kPopupNotShown = 51,
    kUpSequenceFailed = 52,
    kPlaceholderNotClosed = 53,
    kRightSequenceFailed = 54,
    kGoldenDiffers = 55,
    kNoTopWindow = 56,
    kStatusScreenWithoutPage = 57,
    kReceiverSkyWrong = 58,
    kSimulatedSkyWrong = 59,
    kSeveralSystemsSkyWrong = 60,
    kNmea410SkyDiffers = 61,
};

// A 3D fix with a known clock, so the page paints the same frame on every run.
class tFixedFix : public tDataFieldSource {
public:
    void ReadNavigation(tDataFieldNavigation* out) override {
        *out = tDataFieldNavigation();
        out->blinkPhase = 1;
        out->values.mValid = 1;
        out->values.mThreeD = 1;
        out->values.mPositionError = 16;
        out->timeValid = 1;
        out->utcTime = tDateTime(3600 * 24 * 365 + 13 * 3600 + 7 * 60 + 9);
    }
};

// A receiver's sky as a real one reported it (the first log of the receiver logs, in GSV and
// GSA): twelve satellites in view, the first eight used in the fix, three without a signal.
class tReceiverSky : public tDataFieldSource {
public:
    void ReadNavigation(tDataFieldNavigation* out) override {
        *out = tDataFieldNavigation();
        out->blinkPhase = 1;
        out->values.mPresent = 1;
        out->values.mValid = out->values.mThreeD = 1;
        out->values.mSimulated = simulated.load() ? 1 : 0;
        out->timeValid = 1;
        out->utcTime = tDateTime(3600 * 24 * 365 + 13 * 3600 + 7 * 60 + 9);
        struct {
            int16_t prn, elevation, azimuth, signal;
        } const seen[] = {{17, 72, 207, 32}, {28, 59, 95, 31}, {6, 35, 347, 25}, {1, 29, 132, 23},
                          {30, 23, 11, 29},  {20, 17, 69, 20}, {26, 9, 293, 23}, {13, 7, 304, 10},
                          {11, 12, 132, 4},  {8, 38, 8, 0},    {2, 35, 348, 0},  {3, 14, 91, 0}};
        tGpsSatelliteData& data = out->satellites;
        data.mInView = 12;
        for (int32_t i = 0; i < 12; ++i) {
            constexpr double kDeg = 0.017453292519943295;
            data.mSatellites[i] = {seen[i].prn, seen[i].azimuth * kDeg, seen[i].elevation * kDeg};
            const uint8_t used = i < 8 ? 1 : 0;
            data.mChannels[i] = {used, used, 0, seen[i].prn, seen[i].signal};
        }
    }
    std::atomic<bool> simulated{false};
};

// The sky of a receiver of GPS and GLONASS as the NMEA input reads it: a GSV set and a GSA of
// each system, the GLONASS ones last; as NMEA 4.0 sends the epoch, or, once nmea410 is set, as
// NMEA 4.10 and later send it.
class tSeveralSystemsSky : public tDataFieldSource {
public:
    tSeveralSystemsSky() {
        _Read(&mBefore410, false);
        _Read(&mSince410, true);
    }
    void ReadNavigation(tDataFieldNavigation* out) override {
        *out = tDataFieldNavigation();
        out->blinkPhase = 1;
        out->values.mPresent = out->values.mValid = out->values.mThreeD = 1;
        out->timeValid = 1;
        out->utcTime = tDateTime(3600 * 24 * 365 + 13 * 3600 + 7 * 60 + 9);
        out->satellites = (nmea410.load() ? mSince410 : mBefore410).mSatellites;
    }
    std::atomic<bool> nmea410{false};

private:
    static void _Read(tNmeaEpoch* epoch, bool nmea410) {
        for (const std::string& body : nmeatest::SeveralSystemsEpoch("101500.000", nmea410)) {
            const std::string line = nmeatest::Sentence(body);
            const int32_t kind = ClassifyNmeaSentence(line);
            if (kind < 0) continue;
            epoch->Store(kind, line, 0);
            if (kind == kNmeaRmc) epoch->Parse();
        }
    }

    tNmeaEpoch mBefore410;
    tNmeaEpoch mSince410;
};

// The hash of the popup with a 3D fix, as painted when the page was made.
constexpr uint64_t kGolden = 0x83d0d52428ca6039;

tFixedFix gFix;
tReceiverSky gReceiverSky;
tSeveralSystemsSky gSeveralSystemsSky;
std::atomic<int64_t> gTopKey{-1};

int64_t _Key(const tWindowKey& key) { return int64_t{key.mCategory} * 100000 + key.mWindowId; }

void _OpenPopup(int32_t) {
    tGroupManagerClient().PostOpenWindow(tSatellitePage::kPopupKey);
    ParkTask();
}

void _ReadTopKey(int32_t) {
    int64_t key = 0;
    if (const tGroupEntry* top = GroupManager().Popups().Top())
        if (const tRefPtr<tWindow> window = WindowOfHandle(top->mWindow)) key = _Key(window->mKey);
    gTopKey.store(key);
    ParkTask();
}

int64_t _TopKey() {
    Settle();
    gTopKey.store(-1);
    RunAsTask(_ReadTopKey, "ReadTopKey");
    if (!WaitFor([] { return gTopKey.load() >= 0; })) _exit(kNoTopWindow);
    return gTopKey.load();
}

// 1 when the shown screen group holds the satellite page (0, 3004) as its own class, 0 when
// it does not, 2 when the key is there with another window.
std::atomic<int> gStatusPage{-1};

void _ReadStatusPage(int32_t) {
    int found = 0;
    tScreenGroup& group = GroupManager().Group();
    const int16_t index = group.Find(tSatellitePage::kPageKey);
    if (index >= 0) {
        const tRefPtr<tWindow> window = WindowOfHandle(group.Entry(index).mWindow);
        found = window && dynamic_cast<tSatellitePage*>(window.Get()) ? 1 : 2;
    }
    gStatusPage.store(found);
    ParkTask();
}

int _StatusPage() {
    Settle();
    gStatusPage.store(-1);
    RunAsTask(_ReadStatusPage, "ReadStatusPage");
    if (!WaitFor([] { return gStatusPage.load() >= 0; })) _exit(kNoTopWindow);
    return gStatusPage.load();
}

// FNV-1a of the pixels of the popup's rectangle.
uint64_t _Hash(const QImage& frame) {
    uint64_t hash = 1469598103934665603ull;
    for (int y = 20; y <= 220; ++y)
        for (int x = 0; x <= 179; ++x) {
            hash ^= frame.pixel(x, y) & 0xFFFFFFu;
            hash *= 1099511628211ull;
        }
    return hash;
}

void _OpenPopupAndRun(void (*body)()) {
    RegisterDataFieldSource(&gFix);
    WaitForFirstFrame();
    StartProbe();
    if (!PageRegistry().HasPage(tSatellitePage::kPageKey) ||
        !PageRegistry().HasPage(tSatellitePage::kPopupKey))
        _exit(kNotRegistered);
    RunAsTask(_OpenPopup, "OpenSatellites");
    if (TopPopup() != QRect(QPoint(0, 20), QPoint(179, 220))) _exit(kPopupNotShown);
    body();
    SwitchOff();
}

void _KeySequencesScenario() {
    _OpenPopupAndRun([] {
        // Two presses of Up do nothing; the third opens Initialize GPS.
        Keys("U2");
        if (_TopKey() != _Key(tSatellitePage::kPopupKey)) _exit(kUpSequenceFailed);
        Keys("U");
        if (_TopKey() != _Key(tSatellitePage::kInitializeGpsKey)) _exit(kUpSequenceFailed);
        Keys("E");
        if (_TopKey() != _Key(tSatellitePage::kPopupKey)) _exit(kPlaceholderNotClosed);
        Keys("D D");
        if (_TopKey() != _Key(tSatellitePage::kPopupKey)) _exit(kRightSequenceFailed);
        Keys("R");
        if (_TopKey() != _Key(tSatellitePage::kTripCalculatorKey)) _exit(kRightSequenceFailed);
    });
}

void _GoldenScenario() {
    _OpenPopupAndRun([] {
        const QImage frame = RepaintedFrame();
        const uint64_t hash = _Hash(frame);
        if (hash != kGolden) {
            ReportFailureFrame(frame.copy(0, 20, 180, 201), "satellite_page_3d_fix");
            std::fprintf(stderr, "satellite page hash %llx\n",
                         static_cast<unsigned long long>(hash));
            _exit(kGoldenDiffers);
        }
    });
}

// The grey of a pixel of the popup (window coordinates).
int _Grey(const QImage& frame, int x, int y) { return qGray(frame.pixel(x, 20 + y)); }

constexpr int kStrongGrey = 0;
constexpr int kWeakGrey = 48;
constexpr int kInsideGrey = 159;

// Column c's bar spans x 14c + 7 to 14c + 15 and rises from y 170 by trunc(39 (s - 15) / 35).
void _ReceiverSkyScenario() {
    RegisterDataFieldSource(&gReceiverSky);
    WaitForFirstFrame();
    StartProbe();
    RunAsTask(_OpenPopup, "OpenSatellites");
    if (TopPopup() != QRect(QPoint(0, 20), QPoint(179, 220))) _exit(kPopupNotShown);
    QImage frame = RepaintedFrame();
    // PRN 17, used, signal 32: a strong bar of 18 pixels; PRN 11, signal 4: none.
    if (_Grey(frame, 11, 152) != kStrongGrey || _Grey(frame, 11, 151) != kInsideGrey ||
        _Grey(frame, 8 * 14 + 11, 168) != kInsideGrey) {
        ReportFailureFrame(frame.copy(0, 20, 180, 201), "satellite_page_receiver");
        _exit(kReceiverSkyWrong);
    }
    // Simulating: the simulator's PRN 1 at signal 41 has a strong bar of 28 pixels, its PRN 17
    // at 30 a weak one of 16 (the bars between them lie under "Simulating").
    gReceiverSky.simulated = true;
    frame = RepaintedFrame();
    if (_Grey(frame, 11, 142) != kStrongGrey || _Grey(frame, 11, 141) != kInsideGrey ||
        _Grey(frame, 10 * 14 + 11, 154) != kWeakGrey ||
        _Grey(frame, 10 * 14 + 11, 153) != kInsideGrey) {
        ReportFailureFrame(frame.copy(0, 20, 180, 201), "satellite_page_simulator");
        _exit(kSimulatedSkyWrong);
    }
    SwitchOff();
}

// GPS satellites 3, 8, 14, 22 and 27 used (signals 41, 38, 30, 44, 22: strong bars), 31 at 40
// not used (a weak bar), 10 without a signal (no bar); none of the GLONASS satellites, and the
// other columns empty. The same epoch as NMEA 4.10 sends it paints the same popup.
void _SeveralSystemsScenario() {
    RegisterDataFieldSource(&gSeveralSystemsSky);
    WaitForFirstFrame();
    StartProbe();
    RunAsTask(_OpenPopup, "OpenSatellites");
    if (TopPopup() != QRect(QPoint(0, 20), QPoint(179, 220))) _exit(kPopupNotShown);
    const QImage frame = RepaintedFrame();
    const int bars[12] = {kStrongGrey, kStrongGrey, kStrongGrey, kStrongGrey,
                          kStrongGrey, kWeakGrey,   kInsideGrey, kInsideGrey,
                          kInsideGrey, kInsideGrey, kInsideGrey, kInsideGrey};
    bool shown = true;
    for (int column = 0; column < 12; ++column)
        shown = shown && _Grey(frame, 14 * column + 11, 168) == bars[column];
    // The numbers under the bars, a digit to a row: "3" alone, "1" over "4" in column 2.
    const auto digit = [&](const char* text, int column, int row) {
        return frame_text::TextShownAround(frame, text, 9, 14 * column + 7, 20 + row, kTextTopAtY,
                                           kSeveralSystemsSkyWrong);
    };
    shown = shown && digit("3", 0, 174) && digit("1", 2, 174) && digit("4", 2, 183) &&
            digit("3", 5, 174) && digit("1", 5, 183);
    if (!shown) {
        ReportFailureFrame(frame.copy(0, 20, 180, 201), "satellite_page_several_systems");
        _exit(kSeveralSystemsSkyWrong);
    }
    gSeveralSystemsSky.nmea410 = true;
    const QImage since410 = RepaintedFrame();
    if (since410.copy(0, 20, 180, 201) != frame.copy(0, 20, 180, 201)) {
        ReportFailureFrame(since410.copy(0, 20, 180, 201), "satellite_page_nmea410");
        _exit(kNmea410SkyDiffers);
    }
    SwitchOff();
}

// The pages popup brings the screens in turn; the status screen shows the page itself.
void _StatusScreenScenario() {
    WaitForFirstFrame();
    StartProbe();
    constexpr int kMostGroups = 12;
    for (int step = 0; step <= kMostGroups; ++step) {
        const int found = _StatusPage();
        if (found == 1) {
            SwitchOff();
            return;
        }
        if (found == 2) break;
        Keys("P");
    }
    _exit(kStatusScreenWithoutPage);
}

}  // namespace

TEST(SatellitePageSystem, StatusScreenShowsThePage) {
    ExpectScenarioPasses("satellite_status", _StatusScreenScenario);
}

TEST(SatellitePageSystem, HiddenKeySequencesOpenTheGpsPages) {
    ExpectScenarioPasses("satellite_keys", _KeySequencesScenario);
}

TEST(SatellitePageSystem, PageDrawsTheReceiversSatellitesAndTheSimulatorsSky) {
    ExpectScenarioPasses("satellite_receiver", _ReceiverSkyScenario);
}

TEST(SatellitePageSystem, ReceiverOfSeveralSystemsShowsItsGpsSkyWithOrWithoutSignalIds) {
    ExpectScenarioPasses("satellite_several_systems", _SeveralSystemsScenario);
}

TEST(SatellitePageSystem, PageWithA3DFixMatchesItsGolden) {
    ExpectScenarioPasses("satellite_golden", _GoldenScenario);
}
