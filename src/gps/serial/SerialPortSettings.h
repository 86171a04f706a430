// Settings record 20, the serial port settings of the SerialServer: the external port's baud
// index and what it carries, the NMEA output pacing, the DGPS beacon receiver kinds and the
// further GPS and correction inputs. The GPS server reads the correction inputs when it
// configures a binary receiver's differential mode; EventGenerator's NMEA pacing reads the
// baud and pace indexes.
#pragma once

#include <cstdint>

class tStream;

inline constexpr int32_t kSerialPortRecord = 20;

struct tSerialPortSettings {
    int32_t mBaudIndex = 2;      // into kBaudRates; the settings page offers 0 to 7
    bool mNmeaOutput = false;    // "NMEA Output"
    bool mNmeaGpsInput = false;  // "NMEA GPS Input": the GPS data come from port 1
    bool mNmeaInput = false;     // "NMEA Input": waypoints and distress calls from port 1
    bool mMagnavoxDgps = false;  // a binary beacon receiver on port 1
    bool mStarlinkDgps = false;  // an NMEA beacon receiver on port 1
    bool mSpareFlag9 = false;
    bool mSpareFlag10 = false;
    int32_t mNmeaPaceIndex = 3;  // 0 to 7, used while the pace override is on
    bool mPaceOverride = false;
    // Taken like NMEA GPS input (port 0 closed); only a stored record sets it.
    bool mAlternativeGpsInput = false;
    bool mCorrectionInput18 = false;
    bool mCorrectionInput19 = false;
    bool mSpareFlag20 = false;

    static constexpr int32_t kBaudRates[] = {1200,  2400,   4800,   9600,   19200, 38400,
                                             57600, 115200, 230400, 460800, 921600};
    static constexpr int32_t kBaudCount = 11;
    static constexpr int32_t kPaceCount = 8;

    // A beacon receiver or another correction source feeds the receiver's corrections.
    bool CorrectionsConfigured() const {
        return mMagnavoxDgps || mStarlinkDgps || mCorrectionInput18 || mCorrectionInput19;
    }
    // The GPS data come from port 1 (or another source), not from the receiver on port 0.
    bool ExternalGpsSource() const { return mNmeaGpsInput || mAlternativeGpsInput; }
    bool BeaconReceiver() const { return mMagnavoxDgps || mStarlinkDgps; }
    // The rate of the baud index; an index outside the table gives that of index 2.
    int32_t Baud() const {
        return kBaudRates[mBaudIndex >= 0 && mBaudIndex < kBaudCount ? mBaudIndex : 2];
    }

    // The stream form (16 bytes): int16 baud index, NMEA output, Magnavox, Starlink, int16
    // pace index, pace override, correction inputs 18 and 19, NMEA input, alternative GPS
    // input, NMEA GPS input, spare flags 9, 20 and 10. Reading keeps the fields after the end
    // of a shorter record.
    void WriteTo(tStream& stream) const;
    void ReadFrom(tStream& stream);
};

// Record 20 over the defaults. A missing record, or one that ends early, is written back with
// what was read. A baud index outside the table reads as 2, a pace index outside 0..7 as 3:
// both pick table entries.
tSerialPortSettings LoadSerialPortSettings();
// Writes record 20 (not committed).
void SaveSerialPortSettings(const tSerialPortSettings& settings);
