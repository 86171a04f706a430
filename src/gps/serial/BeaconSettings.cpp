#include "gps/serial/BeaconSettings.h"

#include "base/settings/SettingsStore.h"
#include "base/streams/ByteStream.h"

void tBeaconSettings::WriteTo(tStream& out) const {
    out.WriteUInt32(static_cast<uint32_t>(mNmeaSentences)).WriteBool(mAutoTune);
    out.WriteInt16(static_cast<int16_t>(mBitRateIndex)).WriteFloat(mFrequency);
}

void tBeaconSettings::ReadFrom(tStream& in) {
    uint32_t sentences = static_cast<uint32_t>(mNmeaSentences);
    int16_t bitRate = static_cast<int16_t>(mBitRateIndex);
    in.ReadUInt32(&sentences).ReadBool(&mAutoTune).ReadInt16(&bitRate).ReadFloat(&mFrequency);
    mNmeaSentences = static_cast<int32_t>(sentences);
    // An index outside the four rates (a damaged record) reads as the default.
    mBitRateIndex = bitRate >= 0 && bitRate <= 3 ? bitRate : tBeaconSettings().mBitRateIndex;
}

tBeaconSettings LoadBeaconSettings() {
    tBeaconSettings settings;
    tByteStream stream;
    const int32_t result = SettingsStore().ReadSettingsRecord(kBeaconRecord, 0, stream);
    if (result == 0) settings.ReadFrom(stream);
    if (result != 0 || stream.EndOfData()) SaveBeaconSettings(settings);
    return settings;
}

void SaveBeaconSettings(const tBeaconSettings& settings) {
    tByteStream stream;
    settings.WriteTo(stream);
    if (!stream.Overflowed()) SettingsStore().WriteSettingsRecord(kBeaconRecord, 0, stream);
}
