// Received NMEA 0183 lines: the text of a line, its checksum test, its sentence kind and the
// field reader that walks its fields.
#pragma once

#include <cstdint>
#include <string>

#include "base/text/String.h"

// The sentence kinds of received lines; each kind 0 to 16 has its own slot.
enum tNmeaKind : int32_t {
    kNmeaDropped = -1,
    kNmeaRmc = 0,
    kNmeaGga = 1,
    kNmeaGsa = 2,
    kNmeaGsv1 = 3,  // 3 to 6: GSV messages 1 to 4
    kNmeaSre = 7,
    kNmeaWpl = 8,
    kNmeaSrt = 9,
    kNmeaBuiltInTest = 10,
    kNmeaReceiverCommand = 11,
    kNmeaDsc = 12,
    kNmeaDse = 13,
    kNmeaDsi = 14,
    kNmeaDsr = 15,
    kNmeaSlotCount = 17
};

// The characters of a line: each cell's code (cells outside glyph set 0 become 0xFF, which no
// test accepts).
std::string NmeaText(const tString& line);
tString NmeaString(const std::string& text);

// "$", the XOR of the characters after it up to "*" (or a carriage return), then "*", the two
// upper-case hexadecimal digits of that XOR, carriage return and line feed, ending the line.
bool NmeaChecksumValid(const std::string& line);

// True when every character of the line before its "*" is printable ASCII (a blank to "~").
// Anything else is damage; a NUL, which leaves the checksum as it was, would pass that test.
bool NmeaTextPrintable(const std::string& line);

// The kind of a line (characters 3 to 5 after the "$" at 0); kNmeaDropped for lines that are
// too short, fail the checksum, hold a character that is not printable ASCII before the
// checksum, or name no handled sentence. A GSV of another satellite system's talker, a GSV set
// of another signal than L1 C/A and a GSA of another system's solution are dropped too: the
// slots hold GPS's L1 sky.
int32_t ClassifyNmeaSentence(const std::string& line);

// Takes the next field off the front of the line: the text after the first "," up to the next
// ",", "*" or carriage return; the line keeps that delimiter and what follows it. Empty when
// there is no further delimiter.
std::string NextNmeaField(std::string* line);

// Satellite numbers of the unit's own sky: GPS (1 to 32) and SBAS (33 to 64 as NMEA numbers
// them, 120 to 158 by PRN). Other systems' satellites (GLONASS 65 to 96, and higher numbers)
// are not.
bool NmeaGpsSatellite(int32_t number);

// Numbers of fields: the field's decimal number (a sign, digits and a point), 0 when the field
// is empty or holds anything else, also after a number.
bool ParseNmeaNumber(const std::string& field, double* out);  // false when it is no number
double NmeaNumber(const std::string& field);
int32_t NmeaInteger(const std::string& field);
