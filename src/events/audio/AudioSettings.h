// The audio settings (settings record 3) and the tone record (settings record 104), their
// stored forms, and byte-wise access to the settings records through the settings store.
#pragma once

#include <cstdint>


inline constexpr int32_t kAudioSettingsRecord = 3;
inline constexpr int32_t kToneRecord = 104;

struct tAudioSettings {
    uint8_t keySounds = 1;    // key clicks
    uint8_t alarmSounds = 1;  // alarm sounds and error beeps
    int32_t soundStyle = 0;   // 0..2: the style column of the alarm sounds
    int32_t volume = 1024;    // a uint16 in 1/1024 of full scale
};

struct tToneRecord {
    uint16_t values[7] = {0xFFFD, 0, 0, 0, 0, 0, 0};
};

// Stored forms: settings as {uint8 key sounds, uint8 alarm sounds, uint16 volume, int16 sound
// style} (6 bytes); the tone record as seven uint16 (14 bytes); little-endian.
inline constexpr int32_t kAudioSettingsBytes = 6;
inline constexpr int32_t kToneRecordBytes = 14;
void SerialiseAudioSettings(const tAudioSettings& settings, uint8_t* bytes);
// Fields beyond length keep their values; false when the record was short.
bool ParseAudioSettings(const uint8_t* bytes, int32_t length, tAudioSettings* settings);
void SerialiseToneRecord(const tToneRecord& record, uint8_t* bytes);
bool ParseToneRecord(const uint8_t* bytes, int32_t length, tToneRecord* record);

// A settings record as the alarm server reads it: copies at most capacity bytes and sets
// *length. Until the record store connects the settings store, every record is missing
// (result 2).
int32_t EventsReadSettings(int32_t id, int32_t sub, uint8_t* bytes, int32_t capacity,
                           int32_t* length);
