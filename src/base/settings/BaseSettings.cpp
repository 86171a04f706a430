/*
 * Loads and saves three settings records, each as sub-entry 0 of the connected store, through
 * short-lived byte streams. Loaders put defaults in the caller's variables first and then read
 * over them, so a field the record lacks keeps its default. A missing or short record of units or
 * formats is then written back complete, while the time zone loader only reports a missing one.
 * Fields must be read in the order they are written, since nothing in the record names them.
 */
#include "base/settings/BaseSettings.h"

#include "base/settings/SettingsStore.h"
#include "base/streams/ByteStream.h"
#include "host/ProductModel.h"
#include "kernel/servers/GpsServices.h"

namespace {

constexpr int32_t kMetricUnits[kUnitChoices] = {2, 2, 1, 1, 1, 1};
constexpr int32_t kStatuteUnits[kUnitChoices] = {0, 0, 0, 0, 0, 1};

tSettingsProduct _DefaultProduct() { return {ProductMetric(), ProductKindIs4()}; }

tSettingsProductSource gProductSource = &_DefaultProduct;

// Six int16 values make a 12-byte record; a unit outside the int16 range would lose its upper
// bits.
void _WriteUnits(const int32_t units[kUnitChoices]) {
    tByteStream stream;
    for (int32_t i = 0; i < kUnitChoices; ++i) stream.WriteInt16(static_cast<int16_t>(units[i]));
    SettingsStore().WriteSettingsRecord(kUnitsRecord, 0, stream);
}

void _WriteFormats(const tDateTimeFormats& formats) {
    tByteStream stream;
    stream.WriteInt16(static_cast<int16_t>(formats.timeFormat));
    stream.WriteInt16(static_cast<int16_t>(formats.dateFormat));
    SettingsStore().WriteSettingsRecord(kDateTimeFormatsRecord, 0, stream);
}

}  // namespace

// The pointer is never left null, so the loaders call it without a test.
void SetSettingsProductSource(tSettingsProductSource source) {
    gProductSource = source ? source : &_DefaultProduct;
}

void LoadUnitsSettings(const tMailboxAddress*, int32_t units[kUnitChoices]) {
    const int32_t* defaults = gProductSource().metric ? kMetricUnits : kStatuteUnits;
    for (int32_t i = 0; i < kUnitChoices; ++i) units[i] = defaults[i];
    tByteStream stream;
    int32_t result = SettingsStore().ReadSettingsRecord(kUnitsRecord, 0, stream);
    if (result == 0)
        for (int32_t i = 0; i < kUnitChoices; ++i) ReadInt16AsInt32(stream, &units[i]);
    // A read past the end raises EndOfData. With 8 stored bytes and metric defaults, units[0] to
    // units[3] come from the record, units[4] and units[5] stay 1, and all 12 bytes are written
    // back.
    if (result != 0 || stream.EndOfData()) _WriteUnits(units);
}

void SaveUnitsSettings(const tMailboxAddress*, const int32_t units[kUnitChoices]) {
    _WriteUnits(units);
}

void LoadDateTimeFormats(const tMailboxAddress*, tDateTimeFormats* formats) {
    tSettingsProduct product = gProductSource();
    formats->timeFormat = product.kind4 ? 0 : 1;
    formats->dateFormat = product.metric ? 1 : 0;
    tByteStream stream;
    int32_t result = SettingsStore().ReadSettingsRecord(kDateTimeFormatsRecord, 0, stream);
    if (result == 0) {
        ReadInt16AsInt32(stream, &formats->timeFormat);
        ReadInt16AsInt32(stream, &formats->dateFormat);
    }
    if (result != 0 || stream.EndOfData()) _WriteFormats(*formats);
}

void SaveDateTimeFormats(const tMailboxAddress*, const tDateTimeFormats& formats) {
    _WriteFormats(formats);
}

bool LoadTimeZone(const tMailboxAddress*, int32_t* mode, tDstRule* rule) {
    *mode = kDaylightSavingOff;
    *rule = kDstPresets[0].mRule;
    tByteStream stream;
    if (SettingsStore().ReadSettingsRecord(kTimeZoneRecord, 0, stream) != 0) return false;
    stream.ReadInt32(mode);
    DeserializeDstRule(stream, rule);
    // The calendar cannot place a transition with a field outside its range (a month outside
    // 1..12 would index past its tables): such a stored rule reads as the first preset.
    const auto valid = [](const tDstTransitionRule& t) {
        return t.mOccurrence >= 0 && t.mOccurrence <= 6 && t.mWeekday >= 0 && t.mWeekday <= 6 &&
               t.mFromDay >= 1 && t.mFromDay <= 31 && t.mMonth >= 1 && t.mMonth <= 12;
    };
    // A rejected rule is replaced as a whole, while the mode read from the record stays.
    if (!valid(rule->mStart) || !valid(rule->mEnd) || rule->mHour < 0 || rule->mHour > 23)
        *rule = kDstPresets[0].mRule;
    return true;
}

void SaveTimeZone(const tMailboxAddress*, const tTimeZoneSettings& settings) {
    tByteStream stream;
    stream.WriteInt32(settings.mode);
    SerializeDstRule(stream, settings.rule);
    SettingsStore().WriteSettingsRecord(kTimeZoneRecord, 0, stream);
    // Reloading comes after the write, so the store has already been given the new record.
    GpsServices().ReloadTimeZone();
}
