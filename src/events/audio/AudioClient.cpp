#include "events/audio/AudioClient.h"

#include "base/settings/SettingsStore.h"
#include "events/alarms/EventsLinks.h"
#include "events/audio/Audio.h"
#include "kernel/servers/ServerIds.h"

namespace {

// The stored forms as stream writers.
void _Write(tStream& out, const tAudioSettings& settings) {
    uint8_t bytes[kAudioSettingsBytes];
    SerialiseAudioSettings(settings, bytes);
    for (uint8_t byte : bytes) out.WriteUInt8(byte);
}

void _Write(tStream& out, const tToneRecord& record) {
    uint8_t bytes[kToneRecordBytes];
    SerialiseToneRecord(record, bytes);
    for (uint8_t byte : bytes) out.WriteUInt8(byte);
}

}  // namespace

tAudioClient::tAudioClient() : tServerProxy(kAudioId) {}

void tAudioClient::PlaySequence(tRefPtr<tToneSequence> sequence, int32_t playMode,
                                int32_t* handle) {
    *handle = Audio().PlaySequence(std::move(sequence), playMode);
}

void tAudioClient::StopSequence(int32_t handle) { Audio().StopSequence(handle); }

void tAudioClient::WaitIdle() { Audio().WaitIdle(); }

void tAudioClient::GetAudioSettings(tAudioSettings* settings) {
    *settings = tAudioSettings();
    ReadSettingsRecordOrWriteBack(
        kAudioSettingsRecord,
        [&](tByteStream& in) { return ParseAudioSettings(in.Data(), in.Size(), settings); },
        [&](tStream& out) { _Write(out, *settings); });
}

void tAudioClient::SetAudioSettings(const tAudioSettings& settings) {
    WriteSettingsRecordWith(kAudioSettingsRecord, [&](tStream& out) { _Write(out, settings); });
    EventsLinks().SetSoundParameters(settings);
    EventsLinks().SetAudioOptions(settings);
    Audio().SetVolume(settings.volume);
}

void tAudioClient::GetToneRecord(tToneRecord* record) {
    *record = tToneRecord();
    ReadSettingsRecordOrWriteBack(
        kToneRecord, [&](tByteStream& in) { return ParseToneRecord(in.Data(), in.Size(), record); },
        [&](tStream& out) { _Write(out, *record); });
}

void tAudioClient::SetToneRecord(const tToneRecord& record) {
    WriteSettingsRecordWith(kToneRecord, [&](tStream& out) { _Write(out, record); });
}
