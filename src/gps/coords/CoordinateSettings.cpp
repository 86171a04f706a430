#include "gps/coords/CoordinateSettings.h"

#include "base/settings/SettingsStore.h"
#include "base/streams/ByteStream.h"
#include "base/streams/Stream.h"
#include "gps/coords/Datum.h"

void SerializeCoordinateSettings(tStream& stream, const tCoordinateSettings& settings) {
    stream.WriteInt16(static_cast<int16_t>(settings.mPrimaryFormat))
        .WriteInt16(static_cast<int16_t>(settings.mSecondaryFormat))
        .WriteInt16(static_cast<int16_t>(settings.mDatum));
    SerializeMercatorPoint(stream, settings.mMapFixOrigin);
    stream.WriteInt32(settings.mMapFixScale)
        .WriteInt16(settings.mLoranChain)
        .WriteInt8(static_cast<int8_t>(settings.mLoranSecondary1))
        .WriteInt8(static_cast<int8_t>(settings.mLoranSecondary2));
}

void DeserializeCoordinateSettings(tStream& stream, tCoordinateSettings* settings) {
    ReadInt16AsInt32(stream, &settings->mPrimaryFormat);
    ReadInt16AsInt32(stream, &settings->mSecondaryFormat);
    ReadInt16AsInt32(stream, &settings->mDatum);
    DeserializeMercatorPoint(stream, &settings->mMapFixOrigin);
    stream.ReadInt32(&settings->mMapFixScale).ReadInt16(&settings->mLoranChain);
    int8_t letter = static_cast<int8_t>(settings->mLoranSecondary1);
    stream.ReadInt8(&letter);
    settings->mLoranSecondary1 = static_cast<char>(letter);
    letter = static_cast<int8_t>(settings->mLoranSecondary2);
    stream.ReadInt8(&letter);
    settings->mLoranSecondary2 = static_cast<char>(letter);
    // The datum indexes the datum table: a stored row outside it is taken as WGS 84.
    if (settings->mDatum < 0 || settings->mDatum >= kDatumCount) settings->mDatum = kWgs84Datum;
}

void LoadCoordinateFormat(const tMailboxAddress*, tCoordinateSettings* settings) {
    *settings = tCoordinateSettings();
    tByteStream stream;
    if (SettingsStore().ReadSettingsRecord(kCoordinateSettingsRecord, 0, stream) == 0) {
        DeserializeCoordinateSettings(stream, settings);
        return;
    }
    tByteStream out;
    SerializeCoordinateSettings(out, *settings);
    SettingsStore().WriteSettingsRecord(kCoordinateSettingsRecord, 0, out);
}

void SaveCoordinateFormat(const tMailboxAddress*, const tCoordinateSettings& settings) {
    tByteStream stream;
    SerializeCoordinateSettings(stream, settings);
    SettingsStore().WriteSettingsRecord(kCoordinateSettingsRecord, 0, stream);
}
