// The header checks of a QV7 map file made right again after a mutation: from version 4 the
// check word (the complement of the header's byte sum), from version 6 also the CRC of the
// map-header block. A map that fails them is not opened at all, so without this the map-file
// targets would fuzz little beyond the header; real damaged files can still carry right checks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/streams/Checksum.h"
#include "map/file/QV7Header.h"

inline void FuzzFixMapChecks(std::vector<uint8_t>* file) {
    std::vector<uint8_t>& bytes = *file;
    constexpr size_t kCheckWordAt = 24;
    constexpr size_t kCrcAt = 26;
    if (bytes.size() < static_cast<size_t>(tQV7FileHeader::kShortBytes)) return;
    uint8_t raw[tQV7FileHeader::kLongBytes] = {};
    for (size_t i = 0; i < sizeof raw && i < bytes.size(); ++i) raw[i] = bytes[i];
    tQV7FileHeader header;
    DecodeQV7FileHeader(raw, &header);
    if (header.mVersion < 4) return;
    const bool longHeader = header.mVersion >= 6;
    if (longHeader) {
        if (bytes.size() < static_cast<size_t>(tQV7FileHeader::kLongBytes)) return;
        const uint64_t start = tQV7FileHeader::kLongBytes;
        // A block past the file's end is refused before its CRC is looked at.
        if (start + header.mHeaderLength <= bytes.size()) {
            const uint16_t crc =
                Crc16(bytes.data() + start, static_cast<int32_t>(header.mHeaderLength));
            bytes[kCrcAt] = static_cast<uint8_t>(crc);
            bytes[kCrcAt + 1] = static_cast<uint8_t>(crc >> 8);
        }
    }
    uint16_t sum = ByteSum16(bytes.data(), static_cast<int32_t>(kCheckWordAt));
    if (longHeader)
        sum = static_cast<uint16_t>(
            sum + ByteSum16(bytes.data() + kCrcAt,
                            static_cast<int32_t>(tQV7FileHeader::kLongBytes - kCrcAt)));
    const uint16_t check = static_cast<uint16_t>(~sum);
    bytes[kCheckWordAt] = static_cast<uint8_t>(check);
    bytes[kCheckWordAt + 1] = static_cast<uint8_t>(check >> 8);
}

// The input as a map file with its checks made right.
inline std::vector<uint8_t> FuzzMapFile(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    FuzzFixMapChecks(&bytes);
    return bytes;
}
