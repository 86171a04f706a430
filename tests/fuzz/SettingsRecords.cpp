// Settings records as their loaders read them: whatever the record store holds reaches the
// base's units, formats and daylight-saving loaders, the display and palette loaders, the
// window system's language, help and interface modes, the event generator's records, the
// audio records, the navigation state, the map folders and the map windows' records, the GPS
// server's records, the port and beacon settings, the compass and chart choices, and the
// records the pages keep (route data display, next card label, the address and intersection
// queries, the last name searched). The input is the stored bytes of every record asked for;
// the daylight-saving rule loaded is also applied over a year.
#include <map>
#include <vector>

#include "FuzzSupport.h"
#include "base/servers/TestsClient.h"
#include "base/settings/BaseSettings.h"
#include "base/settings/SettingsStore.h"
#include "base/streams/ByteStream.h"
#include "base/time/DateTime.h"
#include "charts/host/ChartMapChoice.h"
#include "events/audio/AudioSettings.h"
#include "events/generator/EventGeneratorClient.h"
#include "events/generator/EventGeneratorSettings.h"
#include "events/navigation/NavigationState.h"
#include "gps/serial/BeaconSettings.h"
#include "gps/serial/SerialPortSettings.h"
#include "gps/server/GpsSettings.h"
#include "graphics/engine/DisplaySettings.h"
#include "map/settings/MapSettingsRecords.h"
#include "pages/address/FindAddressPage.h"
#include "pages/address/FindIntersectionPage.h"
#include "pages/find/FindByNamePage.h"
#include "pages/routes/RouteDataDisplay.h"
#include "pages/storage/CardPopup.h"
#include "plotter/view/CompassSettings.h"
#include "storage/store/DataStorageClient.h"
#include "storage/store/DataStore.h"
#include "storage/store/MapDirectories.h"
#include "windows/groups/GroupManagerClient.h"
#include "windows/registry/WindowManagerClient.h"

namespace {

// The settings store of the loaders that read through the base: the same bytes for every
// record; writes are kept, so that a seed writer can collect them.
class tInputRecords : public tSettingsStore {
public:
    int32_t ReadSettingsRecord(int32_t, int16_t, tByteStream& out) override {
        out.Grow(0);
        for (uint8_t b : mBytes) out.WriteUInt8(b);
        out.Grow(static_cast<int16_t>(mBytes.size()));
        return 0;
    }
    int32_t WriteSettingsRecord(int32_t id, int16_t, tByteStream& data) override {
        mWritten[id].assign(data.Data(), data.Data() + data.WritePosition());
        return 0;
    }

    std::vector<uint8_t> mBytes;
    std::map<int32_t, std::vector<uint8_t>> mWritten;
};

tInputRecords& _Records() {
    static tInputRecords* records = [] {
        auto* made = new tInputRecords;
        ConnectSettingsStore(made);
        return made;
    }();
    return *records;
}

// The records the loaders above the record store read from the unit's own store.
constexpr int32_t kStoreRecords[] = {tNavigationState::kRecordId,    kInterfaceModesRecord,
                                     kMapDirectoriesRecord,          kRouteDataDisplayRecord,
                                     tCardPopup::kLabelRecord,       tFindAddressPage::kSettingsRecord,
                                     tFindIntersectionPage::kSettingsRecord,
                                     tFindByNamePage::kLastTextRecord};

// A page's stored query as the page reads it from its record: read, written back, read again.
template <class T>
void _PageQuery(int32_t record) {
    tByteStream in;
    if (tDataStorageClient().ReadSettingsRecord(record, 0, in) != 0) return;
    T query;
    query.ReadFrom(in);
    tByteStream out;
    query.WriteTo(out);
    T again;
    again.ReadFrom(out);
}

void _LoadEverything() {
    int32_t units[kUnitChoices];
    LoadUnitsSettings(nullptr, units);
    tDateTimeFormats formats;
    LoadDateTimeFormats(nullptr, &formats);
    int32_t mode = 0;
    tDstRule rule;
    LoadTimeZone(nullptr, &mode, &rule);
    for (int16_t month = 1; month <= 12; ++month) {
        tDateTime at;
        at.mYear = 2067;
        at.mMonth = month;
        at.mDay = 15;
        DstOffset(at, rule);
    }
    uint8_t flag = 0;
    tTestsClient().GetGpsBurnInTest(&flag);

    tDisplaySettings display;
    LoadDisplaySettings(&display);
    tUserPalette palette;
    LoadPalette(&palette);
    ReleasePaletteBuffer(&palette);

    tGroupManagerClient groups;
    int32_t language = 0;
    groups.GetLanguage(&language);
    groups.GetPopupHelp(&flag);
    tInterfaceModes modes;
    tWindowManagerClient::LoadInterfaceModes(&modes);

    tEventGeneratorClient events;
    double stored = 0;
    events.LoadStoredDouble(&stored);
    tGpsAlarmSettings gpsAlarms;
    events.LoadGpsAlarmSettings(&gpsAlarms);
    tLastPosition last;
    events.LoadLastPosition(&last);
    int16_t trail = 0;
    events.LoadActiveTrail(&trail);
    tUpTimerSettings up;
    events.LoadUpTimer(&up);
    tDownTimerSettings down;
    events.LoadDownTimer(&down);
    tAlarmClockSettings clock;
    events.LoadAlarmClock(&clock);
    tTripCalculatorSettings trip;
    events.LoadTripCalculator(&trip);
    tTripData tripData;
    events.LoadTripData(&tripData);
    tTrailOptions trailOptions;
    events.LoadTrailOptions(&trailOptions);
    bool on = false;
    events.LoadRequireDgps(&on);
    tNavigationAlarmLatches latches;
    events.LoadNavigationAlarmLatches(&latches);
    events.LoadShowWaasAlarm(&on);
    events.LoadDemoMode(&on);
    tOdometer odometer;
    events.LoadOdometer(&odometer);
    int32_t value = 0;
    events.LoadDefaultSymbol(&value);
    int8_t eight[8];
    events.LoadEightBytes(eight);
    tSensorCalibration calibration;
    events.LoadSensorCalibration(&calibration);
    events.LoadMapPageOption(&value);

    const std::vector<uint8_t>& bytes = _Records().mBytes;
    tAudioSettings audio;
    ParseAudioSettings(bytes.data(), static_cast<int32_t>(bytes.size()), &audio);
    tToneRecord tone;
    ParseToneRecord(bytes.data(), static_cast<int32_t>(bytes.size()), &tone);

    tNavigationState navigation;
    LoadNavigationState(&navigation);
    tString folders[kMapDirectoryCount];
    LoadMapDirectories(folders);

    LoadSerialPortSettings();
    LoadBeaconSettings();
    for (int32_t record : {kPositionPinningRecord, kExtPassiveAntennaRecord, kTrackSmoothingRecord})
        LoadGpsFlag(record, true);
    ReadGpsFlag(kTrackSmoothingRecord, false);
    tGpsUserDate userDate;
    ReadUserDate(&userDate);
    LoadSimulatorSettings();
    LoadPowerSettings();

    int32_t orientation = 0;
    LoadCompassSettings(nullptr, &orientation);
    tChartMapChoice chart;
    LoadChartMapChoice(0, &chart);
    ReadRouteDataDisplay(nullptr);
    tCardPopup::NextLabelNumber(nullptr);
    _PageQuery<tFindAddressSettings>(tFindAddressPage::kSettingsRecord);
    _PageQuery<tFindIntersectionSettings>(tFindIntersectionPage::kSettingsRecord);

    bool linked = false;
    LoadMapsLinked(nullptr, &linked);
    tMapObjectOptions options;
    LoadMapObjectOptions(nullptr, 2, &options);
    tMapDataChoice choice;
    LoadMapDataChoice(nullptr, 0, &choice);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const size_t length = std::min<size_t>(size, tDataStore::kMaxEntryBytes);
    _Records().mBytes.assign(data, data + length);
    for (int32_t id : kStoreRecords) {
        TheDataStore().DeleteSettingsRecord(id);
        TheDataStore().WriteSettingsRecord(id, 0, data, static_cast<int32_t>(length));
    }
    _LoadEverything();
    return 0;
}

// Every record as its own saver writes it (the defaults each loader stores when its record is
// missing or short, then values of the savers).
void FuzzWriteSeeds(const std::string& folder) {
    tInputRecords& records = _Records();
    records.mBytes.clear();
    for (int32_t id : kStoreRecords) TheDataStore().DeleteSettingsRecord(id);
    _LoadEverything();
    SaveTimeZone(nullptr, {kDaylightSavingCustom, kDstPresets[20].mRule});
    tEventGeneratorClient events;
    tOdometer odometer;
    odometer.distanceTotal = 12345.5;
    odometer.counter = 7;
    events.SaveOdometer(odometer);
    tNavigationState navigation;
    SaveNavigationState(navigation);
    tString folders[kMapDirectoryCount] = {tString("MAPS"), tString("CHARTS")};
    SaveMapDirectories(folders);
    for (const auto& [id, bytes] : records.mWritten)
        FuzzWriteSeed(folder, "record-" + std::to_string(id), bytes);
    for (int32_t id : kStoreRecords) {
        uint8_t bytes[tDataStore::kMaxEntryBytes];
        int32_t length = 0;
        if (TheDataStore().ReadSettingsRecord(id, 0, bytes, sizeof bytes, &length) == 0)
            FuzzWriteSeed(folder, "record-" + std::to_string(id),
                          std::vector<uint8_t>(bytes, bytes + length));
    }
}
