// Checksums of the serial protocols, the PC link packets, map and card files and texts: an
// 8-bit CRC (Dallas/Maxim 1-Wire), a 16-bit CRC (ARC), 16-bit sums of bytes and of words, and
// the NMEA 0183 sentence checksum.
#pragma once

#include <cstdint>

class tString;

// CRC-8/MAXIM: reflected polynomial 0x8C, initial value 0, no final XOR. 0 for length <= 0.
uint8_t Crc8(const uint8_t* data, int32_t length);
// CRC-16/ARC: reflected polynomial 0xA001, initial value 0, no final XOR. 0 for length <= 0.
uint16_t Crc16(const uint8_t* data, int32_t length);
// The CRC-16/ARC of earlier bytes (crc) continued over more bytes, for data read in pieces:
// Crc16Continue(Crc16(a, n), b, m) is the CRC of a followed by b.
uint16_t Crc16Continue(uint16_t crc, const uint8_t* data, int32_t length);
// The sum of the bytes modulo 65536; 0 for length <= 0.
uint16_t ByteSum16(const uint8_t* data, int32_t length);
// The sum of the length / 2 little-endian 16-bit words modulo 65536; an odd last byte is
// ignored. length is in bytes.
uint16_t WordSum16(const uint16_t* data, int32_t length);
// Completes an NMEA 0183 sentence: "*", the XOR of the character codes of every cell after
// the first as two upper-case hexadecimal digits, then carriage return and line feed.
void AppendNmeaChecksum(tString& sentence);
