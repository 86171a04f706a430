// Received NMEA lines for the input tests: a body with its checksum and line end.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace nmeatest {

inline std::string Sentence(const std::string& body) {
    uint8_t sum = 0;
    for (char c : body) sum ^= static_cast<uint8_t>(c);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return "$" + body + tail;
}

constexpr double kDeg = 0.017453292519943295;
constexpr double kFeetPerMetre = 3.2808398950131235;

}  // namespace nmeatest
