/*
 * Moves the port settings to and from their settings record. Loading lays the stored fields over
 * the defaults and then corrects the two table indexes. The stream carries no field names, so
 * WriteTo and ReadFrom must keep the same order and widths.
 */
#include "gps/serial/SerialPortSettings.h"

#include "base/settings/SettingsStore.h"
#include "base/streams/ByteStream.h"

void tSerialPortSettings::WriteTo(tStream& out) const {
    out.WriteInt16(static_cast<int16_t>(mBaudIndex)).WriteBool(mNmeaOutput);
    out.WriteBool(mMagnavoxDgps).WriteBool(mStarlinkDgps);
    out.WriteInt16(static_cast<int16_t>(mNmeaPaceIndex)).WriteBool(mPaceOverride);
    out.WriteBool(mCorrectionInput18).WriteBool(mCorrectionInput19).WriteBool(mNmeaInput);
    out.WriteBool(mAlternativeGpsInput).WriteBool(mNmeaGpsInput);
    out.WriteBool(mSpareFlag9).WriteBool(mSpareFlag20).WriteBool(mSpareFlag10);
}

void tSerialPortSettings::ReadFrom(tStream& in) {
    mSpareFlag9 = false;
    mSpareFlag20 = false;
    // The stream holds the indexes as int16 and the struct as int32. The locals start with the
    // current values, so that a record ending early leaves the indexes as they were.
    int16_t baudIndex = static_cast<int16_t>(mBaudIndex);
    int16_t paceIndex = static_cast<int16_t>(mNmeaPaceIndex);
    in.ReadInt16(&baudIndex).ReadBool(&mNmeaOutput).ReadBool(&mMagnavoxDgps);
    in.ReadBool(&mStarlinkDgps).ReadInt16(&paceIndex).ReadBool(&mPaceOverride);
    in.ReadBool(&mCorrectionInput18).ReadBool(&mCorrectionInput19).ReadBool(&mNmeaInput);
    in.ReadBool(&mAlternativeGpsInput).ReadBool(&mNmeaGpsInput);
    in.ReadBool(&mSpareFlag9).ReadBool(&mSpareFlag20).ReadBool(&mSpareFlag10);
    mBaudIndex = baudIndex;
    mNmeaPaceIndex = paceIndex;
}

tSerialPortSettings LoadSerialPortSettings() {
    tSerialPortSettings settings;
    tByteStream stream;
    const int32_t result = SettingsStore().ReadSettingsRecord(kSerialPortRecord, 0, stream);
    if (result == 0) settings.ReadFrom(stream);
    // The write-back comes before the range checks: a stored baud index of 11 is returned as 2,
    // but the checks do not change the record.
    if (result != 0 || stream.EndOfData()) SaveSerialPortSettings(settings);
    // Stored data picks table entries here and in the NMEA pacing.
    if (settings.mBaudIndex < 0 || settings.mBaudIndex >= tSerialPortSettings::kBaudCount)
        settings.mBaudIndex = tSerialPortSettings{}.mBaudIndex;
    if (settings.mNmeaPaceIndex < 0 || settings.mNmeaPaceIndex >= tSerialPortSettings::kPaceCount)
        settings.mNmeaPaceIndex = tSerialPortSettings{}.mNmeaPaceIndex;
    return settings;
}

void SaveSerialPortSettings(const tSerialPortSettings& settings) {
    tByteStream stream;
    settings.WriteTo(stream);
    // A stream that overflowed is not written, so the record stored before stays.
    if (!stream.Overflowed()) SettingsStore().WriteSettingsRecord(kSerialPortRecord, 0, stream);
}
