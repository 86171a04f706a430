/*
 * Computes the CRCs from 256-entry tables, one lookup per byte, and the plain sums by straight
 * addition. None of the functions keeps state between calls; a CRC over several pieces is carried
 * by the caller through Crc16Continue.
 */
#include "base/streams/Checksum.h"

#include <array>

#include "base/text/Char16.h"
#include "base/text/String.h"

namespace {

// Each entry is the CRC of one byte, worked out low bit first: index 1 passes through 0x8C, 0x46,
// 0x23, 0x9D, 0xC2, 0x61 and 0xBC to 0x5E.
constexpr std::array<uint8_t, 256> _MakeCrc8Table() {
    std::array<uint8_t, 256> table{};
    for (int i = 0; i < 256; ++i) {
        uint8_t crc = static_cast<uint8_t>(i);
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0x8C : crc >> 1;
        table[i] = crc;
    }
    return table;
}

constexpr std::array<uint16_t, 256> _MakeCrc16Table() {
    std::array<uint16_t, 256> table{};
    for (int i = 0; i < 256; ++i) {
        uint16_t crc = static_cast<uint16_t>(i);
        for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
        table[i] = crc;
    }
    return table;
}

// Built at compile time, so first use from several tasks needs no lock.
constexpr std::array<uint8_t, 256> kCrc8Table = _MakeCrc8Table();
constexpr std::array<uint16_t, 256> kCrc16Table = _MakeCrc16Table();

}  // namespace

uint8_t Crc8(const uint8_t* data, int32_t length) {
    uint8_t crc = 0;
    for (int32_t i = 0; i < length; ++i) crc = kCrc8Table[data[i] ^ crc];
    return crc;
}

uint16_t Crc16(const uint8_t* data, int32_t length) { return Crc16Continue(0, data, length); }

uint16_t Crc16Continue(uint16_t crc, const uint8_t* data, int32_t length) {
    // The low byte of the running CRC picks the entry, and the high byte moves down to be combined
    // with it.
    for (int32_t i = 0; i < length; ++i) crc = (crc >> 8) ^ kCrc16Table[(data[i] ^ crc) & 0xFF];
    return crc;
}

uint16_t ByteSum16(const uint8_t* data, int32_t length) {
    uint32_t sum = 0;
    // Overflow of the 32-bit sum does no harm, because 65536 divides its modulus.
    for (int32_t i = 0; i < length; ++i) sum += data[i];
    return static_cast<uint16_t>(sum);
}

uint16_t WordSum16(const uint16_t* data, int32_t length) {
    // Read as bytes: the words are little-endian whatever the host order, and the buffer
    // need not be aligned.
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(data);
    uint32_t sum = 0;
    for (int32_t i = 0; i + 1 < length; i += 2)
        sum += static_cast<uint32_t>(bytes[i]) | static_cast<uint32_t>(bytes[i + 1]) << 8;
    return static_cast<uint16_t>(sum);
}

void AppendNmeaChecksum(tString& sentence) {
    uint8_t sum = 0;
    // The sum must be complete before '*' is appended, or the loop would take that in too. An
    // empty sentence gets "*00" and the line end.
    for (int32_t i = 1; i < sentence.Length(); ++i) sum ^= tChar16::Code(sentence.At(i));
    constexpr char kHex[] = "0123456789ABCDEF";
    sentence.AppendChar('*');
    sentence.AppendChar(kHex[sum >> 4]);
    sentence.AppendChar(kHex[sum & 0x0F]);
    sentence.AppendChar('\r');
    sentence.AppendChar('\n');
}
