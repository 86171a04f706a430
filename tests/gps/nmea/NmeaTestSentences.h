// Received NMEA lines for the input tests: a body with its checksum and line end.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace nmeatest {

inline std::string Sentence(const std::string& body) {
    uint8_t sum = 0;
    for (char c : body) sum ^= static_cast<uint8_t>(c);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return "$" + body + tail;
}

// One epoch of a receiver of GPS and GLONASS at the time hhmmss.ss: a GSA of each system's
// solution, a GSV set of each system's L1 signal (the GPS set with seven satellites, five of
// them used, 10 without a signal) and the RMC that ends it. As NMEA 4.10 and later send it,
// every GSV ends with its signal ID, every GSA with its system ID and the RMC with its
// navigational status, and a receiver of two frequencies adds the GSV set of GPS's L2C signal
// (ID 6) after the L1 one.
inline std::vector<std::string> SeveralSystemsEpoch(const std::string& time, bool nmea410) {
    const std::string position = "4404.1351,N,12118.8557,W";
    if (!nmea410)
        return {
            "GNGGA," + time + "," + position + ",1,07,1.0,1123.8,M,-19.6,M,,",
            "GNGSA,A,3,03,08,14,22,27,,,,,,,,1.7,1.0,1.4",
            "GNGSA,A,3,66,75,,,,,,,,,,,1.7,1.0,1.4",
            "GPGSV,2,1,07,03,61,045,41,08,33,120,38,14,12,200,30,22,48,301,44",
            "GPGSV,2,2,07,27,05,090,22,31,70,170,40,10,20,250,",
            "GLGSV,2,1,05,66,40,010,35,67,22,080,31,75,55,150,39,76,18,230,",
            "GLGSV,2,2,05,88,30,300,28",
            "GNRMC," + time + ",A," + position + ",0.11,359.11,050219,,,A",
        };
    return {
        "GNGGA," + time + "," + position + ",1,07,1.0,1123.8,M,-19.6,M,,",
        "GNGSA,A,3,03,08,14,22,27,,,,,,,,1.7,1.0,1.4,1",
        "GNGSA,A,3,66,75,,,,,,,,,,,1.7,1.0,1.4,2",
        "GPGSV,2,1,07,03,61,045,41,08,33,120,38,14,12,200,30,22,48,301,44,1",
        "GPGSV,2,2,07,27,05,090,22,31,70,170,40,10,20,250,,1",
        "GPGSV,1,1,03,03,61,045,35,22,48,301,39,31,70,170,33,6",
        "GLGSV,2,1,05,66,40,010,35,67,22,080,31,75,55,150,39,76,18,230,,1",
        "GLGSV,2,2,05,88,30,300,28,1",
        "GNRMC," + time + ",A," + position + ",0.11,359.11,050219,,,A,V",
    };
}

constexpr double kDeg = 0.017453292519943295;
constexpr double kFeetPerMetre = 3.2808398950131235;

}  // namespace nmeatest
