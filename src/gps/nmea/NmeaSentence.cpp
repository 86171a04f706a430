#include "gps/nmea/NmeaSentence.h"

#include <charconv>
#include <cmath>

#include "base/text/Char16.h"

namespace {

bool _Letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

int32_t _UpperHex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool _Is(const std::string& line, const char* three) { return line.compare(3, 3, three) == 0; }

// Talkers of the satellite systems other than GPS: GLONASS, Galileo, BeiDou (two), QZSS (two)
// and NavIC.
constexpr const char* kOtherSystemTalkers[] = {"GL", "GA", "GB", "BD", "GQ", "QZ", "GI"};
// The GSA field after the dilutions that names the system of its solution; 1 is GPS.
constexpr int32_t kGsaSystemField = 18;
constexpr int32_t kGpsSystem = 1;

bool _OtherSystemTalker(const std::string& line) {
    for (const char* talker : kOtherSystemTalkers)
        if (line.compare(1, 2, talker) == 0) return true;
    return false;
}

// A GSA of another system's solution, as receivers of several systems send one per system: its
// talker or its system field names another system, or, without a system field, it lists
// satellites and none of them is a GPS or SBAS one. A GSA that lists none tells nothing and
// counts as GPS's.
bool _OtherSystemGsa(const std::string& line) {
    if (_OtherSystemTalker(line)) return true;
    std::string rest = line;
    bool listed = false;
    bool gps = false;
    std::string system;
    for (int32_t field = 1; field <= kGsaSystemField; ++field) {
        const std::string text = NextNmeaField(&rest);
        if (field >= 3 && field <= 14 && !text.empty()) {
            listed = true;
            gps = gps || NmeaGpsSatellite(NmeaInteger(text));
        }
        if (field == kGsaSystemField) system = text;
    }
    if (!system.empty()) return NmeaInteger(system) != kGpsSystem;
    return listed && !gps;
}

// A GSV's fields: the message count, the message number and the count in view, then a group
// of four (number, elevation, azimuth, signal level) per satellite, and since NMEA 4.10 the
// signal ID as a lone field after the last group.
constexpr int32_t kGsvHeaderFields = 3;
constexpr int32_t kGsvGroupFields = 4;
// The signal IDs of a GSV set that takes the GPS slots: 1, GPS's and SBAS's L1 C/A; and 0,
// all signals. A receiver of several frequencies sends a set for each signal (L2, L5), which
// lists the satellites again with that signal's levels and would replace the L1 set.
constexpr int32_t kAllSignals = 0;
constexpr int32_t kL1Signal = 1;

// The fields of a line after its formatter, up to the checksum.
int32_t _FieldCount(const std::string& line) {
    int32_t count = 0;
    for (char c : line) {
        if (c == '*' || c == '\r') break;
        if (c == ',') ++count;
    }
    return count;
}

// A GSV set of another signal than L1 C/A, by the signal ID that ends it.
bool _OtherSignalGsv(const std::string& line) {
    const int32_t fields = _FieldCount(line);
    if (fields <= kGsvHeaderFields || (fields - kGsvHeaderFields) % kGsvGroupFields != 1)
        return false;
    std::string rest = line;
    std::string field;
    for (int32_t i = 0; i < fields; ++i) field = NextNmeaField(&rest);
    if (field.size() != 1) return false;
    const int32_t signal = _UpperHex(field[0]);
    return signal >= 0 && signal != kAllSignals && signal != kL1Signal;
}

// The GSV message number when it is 1 to 4 and not above the message count, else 0.
int32_t _GsvNumber(const std::string& line) {
    std::string rest = line;
    int32_t count = NmeaInteger(NextNmeaField(&rest));
    int32_t number = NmeaInteger(NextNmeaField(&rest));
    if (number < 1 || number > 4 || number > count) return 0;
    return number;
}

}  // namespace

std::string NmeaText(const tString& line) {
    std::string text;
    text.reserve(static_cast<size_t>(line.Length()));
    for (int32_t i = 0; i < line.Length(); ++i) {
        uint16_t cell = line.At(i);
        text.push_back(tChar16::GlyphSet(cell) == 0 ? static_cast<char>(tChar16::Code(cell))
                                                    : static_cast<char>(0xFF));
    }
    return text;
}

tString NmeaString(const std::string& text) {
    tString out;
    for (char c : text) out.AppendChar(c);
    return out;
}

bool NmeaTextPrintable(const std::string& line) {
    for (char c : line) {
        if (c == '*') return true;
        if (c < ' ' || c > '~') return false;
    }
    return true;
}

bool NmeaChecksumValid(const std::string& line) {
    if (line.empty() || line[0] != '$') return false;
    uint8_t sum = 0;
    size_t i = 1;
    for (; i < line.size() && line[i] != '*' && line[i] != '\r'; ++i)
        sum ^= static_cast<uint8_t>(line[i]);
    if (i >= line.size() || line[i] != '*') return false;
    if (line.size() != i + 5) return false;
    int32_t high = _UpperHex(line[i + 1]);
    int32_t low = _UpperHex(line[i + 2]);
    if (high < 0 || low < 0 || high * 16 + low != sum) return false;
    return line[i + 3] == '\r' && line[i + 4] == '\n';
}

int32_t ClassifyNmeaSentence(const std::string& line) {
    if (line.size() <= 5) return kNmeaDropped;
    if (_Is(line, "WII")) return kNmeaBuiltInTest;
    if (!NmeaChecksumValid(line) || !NmeaTextPrintable(line) || !_Letter(line[1]) ||
        !_Letter(line[2]))
        return kNmeaDropped;
    if (_Is(line, "WPL")) return kNmeaWpl;
    if (_Is(line, "RMC")) return kNmeaRmc;
    if (_Is(line, "GGA")) return kNmeaGga;
    // Other systems' satellites do not take the GPS slots: such lines name no handled sentence.
    if (_Is(line, "GSA")) return _OtherSystemGsa(line) ? kNmeaDropped : kNmeaGsa;
    if (_Is(line, "GSV") && !_OtherSystemTalker(line) && !_OtherSignalGsv(line)) {
        int32_t number = _GsvNumber(line);
        if (number > 0) return kNmeaGsv1 + number - 1;
    }
    if (_Is(line, "SRE")) return kNmeaSre;
    if (_Is(line, "SRT")) return kNmeaSrt;
    if (_Is(line, "RF1")) return kNmeaReceiverCommand;
    if (_Is(line, "DSC")) return kNmeaDsc;
    if (_Is(line, "DSE")) return kNmeaDse;
    if (_Is(line, "DSI")) return kNmeaDsi;
    if (_Is(line, "DSR")) return kNmeaDsr;
    return kNmeaDropped;
}

bool NmeaGpsSatellite(int32_t number) {
    return (number >= 1 && number <= 64) || (number >= 120 && number <= 158);
}

std::string NextNmeaField(std::string* line) {
    size_t start = line->find(',');
    if (start == std::string::npos) {
        line->clear();
        return {};
    }
    size_t end = line->find_first_of(",*\r", start + 1);
    if (end == std::string::npos) {
        line->clear();
        return {};
    }
    std::string field = line->substr(start + 1, end - start - 1);
    line->erase(0, end);
    return field;
}

bool ParseNmeaNumber(const std::string& field, double* out) {
    *out = 0.0;
    const char* begin = field.data();
    const char* end = begin + field.size();
    bool negative = false;
    if (begin != end && (*begin == '+' || *begin == '-')) {
        negative = *begin == '-';
        ++begin;
    }
    double value = 0.0;
    auto result = std::from_chars(begin, end, value, std::chars_format::fixed);
    // "17518x.89" is no number: read up to the x it would be a wrong one.
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) return false;
    *out = negative ? -value : value;
    return true;
}

double NmeaNumber(const std::string& field) {
    double value = 0.0;
    ParseNmeaNumber(field, &value);
    return value;
}

int32_t NmeaInteger(const std::string& field) {
    double value = NmeaNumber(field);
    if (value > 2147483647.0) return 2147483647;
    if (value < -2147483648.0) return -2147483647 - 1;
    return static_cast<int32_t>(value);
}
