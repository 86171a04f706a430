// Settings record 19: the choice of NMEA output sentences, which EventGenerator reads for each
// output round, and the DGPS beacon receiver's tuning (auto tune, bit rate, frequency).
#pragma once

#include <cstdint>

class tStream;

inline constexpr int32_t kBeaconRecord = 19;

struct tBeaconSettings {
    // The NMEA output sentence bits (0x01 GLL, 0x02 RMB, 0x04 RMC, 0x08 APB, 0x10 GGA, 0x20
    // GSA, 0x40 GSV); -1 sends all.
    int32_t mNmeaSentences = -1;
    bool mAutoTune = false;     // "Auto Tuning"
    int32_t mBitRateIndex = 3;  // into 25, 50, 100, 200 bits per second
    float mFrequency = 299.0f;  // kHz

    // The stream form (11 bytes): uint32 sentences, auto tune, int16 bit-rate index, float
    // frequency. Reading keeps the fields after the end of a shorter record.
    void WriteTo(tStream& stream) const;
    void ReadFrom(tStream& stream);
};

// Record 19 over the defaults; a missing record, or one that ends early, is written back with
// what was read.
tBeaconSettings LoadBeaconSettings();
// Writes record 19 (not committed).
void SaveBeaconSettings(const tBeaconSettings& settings);
