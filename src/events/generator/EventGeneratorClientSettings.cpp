// The settings-record pairs of tEventGeneratorClient.
#include <cmath>
#include <numbers>

#include "base/settings/SettingsStore.h"
#include "base/streams/ByteStream.h"
#include "events/generator/EventGenerator.h"
#include "events/generator/EventGeneratorClient.h"
#include "events/generator/EventGeneratorHooks.h"
#include "events/generator/EventGeneratorMessages.h"
#include "host/ProductModel.h"

namespace {

// Reads the record over the defaults already in value. An absent or short record gives the
// defaults, which are written back.
template <class T, class Read, class Write>
void _Load(int32_t id, T* value, const Read& read, const Write& write) {
    const T defaults = *value;
    ReadSettingsRecordOrWriteBack(
        id,
        [&](tByteStream& in) {
            read(in, value);
            if (!in.EndOfData()) return true;
            *value = defaults;
            return false;
        },
        [&](tStream& out) { write(out, *value); });
}

void _LoadBool(int32_t id, bool* value) {
    _Load(
        id, value, [](tStream& in, bool* v) { in.ReadBool(v); },
        [](tStream& out, const bool& v) { out.WriteBool(v); });
}

template <class Fn>
void _Apply(const Fn& fn) {
    ForEachEventGeneratorHooks(fn);
}

bool _Usable(const tLastPosition& record) {
    const double latitude = record.position.mLatitude;
    const double longitude = record.position.mLongitude;
    if (!std::isfinite(latitude) || !std::isfinite(longitude) || !std::isfinite(record.altitude) ||
        !std::isfinite(record.course))
        return false;
    return std::fabs(latitude) <= std::numbers::pi / 2 && std::fabs(longitude) <= std::numbers::pi;
}

}  // namespace

void tEventGeneratorClient::LoadStoredDouble(double* value) {
    *value = 0.0;
    tByteStream stream;
    if (SettingsStore().ReadSettingsRecord(kStoredDoubleRecord, 0, stream) == 0) {
        stream.ReadDouble(value);
        return;
    }
    SaveStoredDouble(0.0);
}

int32_t tEventGeneratorClient::SaveStoredDouble(double value) {
    return WriteSettingsRecordWith(kStoredDoubleRecord,
                                   [&](tStream& out) { out.WriteDouble(value); });
}

void tEventGeneratorClient::LoadGpsAlarmSettings(tGpsAlarmSettings* settings) {
    *settings = tGpsAlarmSettings();
    _Load(kGpsAlarmRecord, settings, ReadGpsAlarmSettings, WriteGpsAlarmSettings);
}

int32_t tEventGeneratorClient::SaveGpsAlarmSettings(const tGpsAlarmSettings& settings) {
    const int32_t result = WriteSettingsRecordWith(
        kGpsAlarmRecord, [&](tStream& out) { WriteGpsAlarmSettings(out, settings); });
    _Apply([&](tEventGeneratorHooks& hooks) { hooks.ApplyGpsAlarmSettings(settings); });
    return result;
}

void tEventGeneratorClient::LoadLastPosition(tLastPosition* position) {
    *position = DefaultLastPosition(ProductKind());
    _Load(kLastPositionRecord, position, ReadLastPosition, WriteLastPosition);
    if (!_Usable(*position)) *position = {kCommonDefaultPosition, kCommonDefaultAltitude, 0.0};
    position->course = 0.0;
}

int32_t tEventGeneratorClient::SaveLastPosition(const tLastPosition& position) {
    return WriteSettingsRecordWith(kLastPositionRecord,
                                   [&](tStream& out) { WriteLastPosition(out, position); });
}

void tEventGeneratorClient::LoadActiveTrail(int16_t* trail) {
    *trail = -1;
    _Load(
        kActiveTrailRecord, trail, [](tStream& in, int16_t* v) { in.ReadInt16(v); },
        [](tStream& out, const int16_t& v) { out.WriteInt16(v); });
}

int32_t tEventGeneratorClient::SaveActiveTrail(int16_t trail) {
    const int32_t result =
        WriteSettingsRecordWith(kActiveTrailRecord, [&](tStream& out) { out.WriteInt16(trail); });
    _Apply([&](tEventGeneratorHooks& hooks) { hooks.ApplyActiveTrail(trail); });
    return result;
}

void tEventGeneratorClient::LoadUpTimer(tUpTimerSettings* settings) {
    *settings = tUpTimerSettings();
    _Load(kUpTimerRecord, settings, ReadUpTimerSettings, WriteUpTimerSettings);
}

int32_t tEventGeneratorClient::SaveUpTimer(const tUpTimerSettings& settings) {
    const int32_t result = WriteSettingsRecordWith(
        kUpTimerRecord, [&](tStream& out) { WriteUpTimerSettings(out, settings); });
    _Apply([&](tEventGeneratorHooks& hooks) { hooks.ApplyUpTimer(settings); });
    return result;
}

void tEventGeneratorClient::LoadDownTimer(tDownTimerSettings* settings) {
    *settings = tDownTimerSettings();
    _Load(kDownTimerRecord, settings, ReadDownTimerSettings, WriteDownTimerSettings);
}

int32_t tEventGeneratorClient::SaveDownTimer(const tDownTimerSettings& settings) {
    const int32_t result = WriteSettingsRecordWith(
        kDownTimerRecord, [&](tStream& out) { WriteDownTimerSettings(out, settings); });
    _Apply([&](tEventGeneratorHooks& hooks) { hooks.ApplyDownTimer(settings); });
    return result;
}

void tEventGeneratorClient::LoadAlarmClock(tAlarmClockSettings* settings) {
    *settings = tAlarmClockSettings();
    _Load(kAlarmClockRecord, settings, ReadAlarmClockSettings, WriteAlarmClockSettings);
}

int32_t tEventGeneratorClient::SaveAlarmClock(const tAlarmClockSettings& settings) {
    const int32_t result = WriteSettingsRecordWith(
        kAlarmClockRecord, [&](tStream& out) { WriteAlarmClockSettings(out, settings); });
    _Apply([&](tEventGeneratorHooks& hooks) { hooks.ApplyAlarmClock(settings); });
    return result;
}

void tEventGeneratorClient::LoadTripCalculator(tTripCalculatorSettings* settings) {
    *settings = tTripCalculatorSettings();
    _Load(kTripCalculatorRecord, settings, ReadTripCalculatorSettings, WriteTripCalculatorSettings);
}

int32_t tEventGeneratorClient::SaveTripCalculator(const tTripCalculatorSettings& settings) {
    const int32_t result = WriteSettingsRecordWith(
        kTripCalculatorRecord, [&](tStream& out) { WriteTripCalculatorSettings(out, settings); });
    _Apply([&](tEventGeneratorHooks& hooks) { hooks.ApplyTripCalculator(settings); });
    return result;
}

void tEventGeneratorClient::LoadTripData(tTripData* data) {
    *data = tTripData();
    _Load(kTripDataRecord, data, ReadTripData, WriteTripData);
}

int32_t tEventGeneratorClient::SaveTripData(const tTripData& data) {
    return WriteSettingsRecordWith(kTripDataRecord,
                                   [&](tStream& out) { WriteTripData(out, data); });
}

void tEventGeneratorClient::LoadTrailOptions(tTrailOptions* options) {
    *options = tTrailOptions();
    _Load(kTrailOptionsRecord, options, ReadTrailOptions, WriteTrailOptions);
}

int32_t tEventGeneratorClient::SaveTrailOptions(const tTrailOptions& options) {
    const int32_t result = WriteSettingsRecordWith(
        kTrailOptionsRecord, [&](tStream& out) { WriteTrailOptions(out, options); });
    _Apply([&](tEventGeneratorHooks& hooks) { hooks.ApplyTrailOptions(options); });
    return result;
}

void tEventGeneratorClient::LoadRequireDgps(bool* on) {
    *on = false;
    _LoadBool(kRequireDgpsRecord, on);
}

int32_t tEventGeneratorClient::SaveRequireDgps(bool on) {
    const int32_t result =
        WriteSettingsRecordWith(kRequireDgpsRecord, [&](tStream& out) { out.WriteBool(on); });
    _Apply([&](tEventGeneratorHooks& hooks) { hooks.ApplyRequireDgps(on); });
    return result;
}

void tEventGeneratorClient::LoadNavigationAlarmLatches(tNavigationAlarmLatches* latches) {
    *latches = tNavigationAlarmLatches();
    _Load(kNavigationAlarmLatchRecord, latches, ReadNavigationAlarmLatches,
          WriteNavigationAlarmLatches);
}

int32_t tEventGeneratorClient::SaveNavigationAlarmLatches(const tNavigationAlarmLatches& latches) {
    const int32_t result = WriteSettingsRecordWith(kNavigationAlarmLatchRecord, [&](tStream& out) {
        WriteNavigationAlarmLatches(out, latches);
    });
    _Apply([&](tEventGeneratorHooks& hooks) { hooks.ApplyNavigationAlarmLatches(latches); });
    return result;
}

void tEventGeneratorClient::LoadShowWaasAlarm(bool* on) {
    *on = false;
    _LoadBool(kShowWaasAlarmRecord, on);
}

int32_t tEventGeneratorClient::SaveShowWaasAlarm(bool on) {
    const int32_t result =
        WriteSettingsRecordWith(kShowWaasAlarmRecord, [&](tStream& out) { out.WriteBool(on); });
    _Apply([&](tEventGeneratorHooks& hooks) { hooks.ApplyShowWaasAlarm(on); });
    return result;
}

void tEventGeneratorClient::LoadDemoMode(bool* on) { _LoadBool(kDemoModeRecord, on); }

void tEventGeneratorClient::SetDemoMode(bool on) {
    WriteSettingsRecordWith(kDemoModeRecord, [&](tStream& out) { out.WriteBool(on); });
    _Post(MakeRef<tDemoModeMessage>(on));
}

void tEventGeneratorClient::LoadOdometer(tOdometer* odometer) {
    *odometer = tOdometer();
    _Load(kOdometerRecord, odometer, ReadOdometer, WriteOdometer);
}

int32_t tEventGeneratorClient::SaveOdometer(const tOdometer& odometer) {
    const int32_t result = WriteSettingsRecordWith(
        kOdometerRecord, [&](tStream& out) { WriteOdometer(out, odometer); });
    EventGenerator().ApplyOdometer(odometer);
    return result;
}

void tEventGeneratorClient::LoadDefaultSymbol(int32_t* symbol) {
    *symbol = kDefaultWaypointSymbol;
    _Load(
        kDefaultSymbolRecord, symbol, [](tStream& in, int32_t* v) { in.ReadInt32(v); },
        [](tStream& out, const int32_t& v) { out.WriteInt32(v); });
}

int32_t tEventGeneratorClient::SaveDefaultSymbol(int32_t symbol) {
    const int32_t result = WriteSettingsRecordWith(kDefaultSymbolRecord,
                                                   [&](tStream& out) { out.WriteInt32(symbol); });
    EventGenerator().ApplyDefaultSymbol(symbol);
    return result;
}

void tEventGeneratorClient::LoadEightBytes(int8_t values[8]) {
    tByteStream stream;
    if (SettingsStore().ReadSettingsRecord(kEightBytesRecord, 0, stream) != 0) return;
    for (int32_t i = 0; i < 8; ++i) stream.ReadInt8(&values[i]);
}

int32_t tEventGeneratorClient::SaveEightBytes(const int8_t values[8]) {
    return WriteSettingsRecordWith(kEightBytesRecord, [&](tStream& out) {
        for (int32_t i = 0; i < 8; ++i) out.WriteInt8(values[i]);
    });
}

void tEventGeneratorClient::LoadSensorCalibration(tSensorCalibration* record) {
    *record = tSensorCalibration();
    _Load(kSensorCalibrationRecord, record, ReadSensorCalibration, WriteSensorCalibration);
}

int32_t tEventGeneratorClient::SaveSensorCalibration(const tSensorCalibration& record,
                                                     bool barometerFlag) {
    const int32_t result = WriteSettingsRecordWith(kSensorCalibrationRecord, [&](tStream& out) {
        WriteSensorCalibration(out, record);
        out.WriteBool(barometerFlag);
    });
    EventGenerator().ApplySensorCalibration(record);
    _Apply([&](tEventGeneratorHooks& hooks) { hooks.ApplyBarometer(record, barometerFlag); });
    return result;
}

void tEventGeneratorClient::LoadMapPageOption(int32_t* value) {
    *value = kDefaultMapPageOption;
    _Load(
        kMapPageOptionRecord, value, [](tStream& in, int32_t* v) { in.ReadInt32(v); },
        [](tStream& out, const int32_t& v) { out.WriteInt32(v); });
}

int32_t tEventGeneratorClient::SaveMapPageOption(int32_t value) {
    return WriteSettingsRecordWith(kMapPageOptionRecord,
                                   [&](tStream& out) { out.WriteInt32(value); });
}
