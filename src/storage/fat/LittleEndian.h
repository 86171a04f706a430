// The little-endian fields of on-disk records (FAT boot sectors, directory entries and tables,
// card and ROM image headers), read and written a byte at a time whatever the host's byte
// order. Reads widen to 32 bits so that sums and shifts of fields stay unsigned.
#pragma once

#include <cstdint>

inline uint32_t GetLe16(const uint8_t* p) { return p[0] | (p[1] << 8); }

inline uint32_t GetLe32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Writes the low 16 bits of v.
inline void PutLe16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

inline void PutLe32(uint8_t* p, uint32_t v) {
    PutLe16(p, v & 0xFFFF);
    PutLe16(p + 2, v >> 16);
}
