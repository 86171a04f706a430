#include "storage/fat/FatDirectory.h"

#include <cstring>

#include "storage/fat/FatVolume.h"
#include "storage/fat/LittleEndian.h"

namespace {

constexpr int32_t kEntriesPerSector = 16;
constexpr int32_t kPieceLength = 13;
// Byte offsets of the 13 characters of a long-name entry.
constexpr int32_t kPieceOffsets[kPieceLength] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};

}  // namespace

uint32_t tFatEntry::Size() const { return GetLe32(raw + 28); }

uint32_t tFatEntry::Cluster(bool fat32) const {
    return GetLe16(raw + 26) | (fat32 ? GetLe16(raw + 20) << 16 : 0);
}

void tFatEntry::SetSize(uint32_t size) {
    for (int32_t i = 0; i < 4; ++i) raw[28 + i] = static_cast<uint8_t>(size >> (8 * i));
}

void tFatEntry::SetCluster(uint32_t cluster, bool fat32) {
    PutLe16(raw + 26, cluster & 0xFFFF);
    if (fat32) PutLe16(raw + 20, cluster >> 16);
}

tFatDirectory::tFatDirectory(tFatVolume& volume, const tFatFolder& folder)
    : mVolume(volume), mFolder(folder) {}

void tFatDirectory::Rewind(uint32_t n) {
    mPosition = n;
    mLongActive = false;
}

bool tFatDirectory::_Locate(uint32_t n, uint32_t& sector) {
    if (mFolder.fixedRoot) {
        if (n >= mVolume.RootEntries()) return false;
        sector = mVolume.RootStart() + n / kEntriesPerSector;
        return true;
    }
    if (n >= kMaxEntries) return false;
    const uint32_t perCluster = mVolume.BytesPerCluster() / 32;
    const uint32_t index = n / perCluster;
    if (mCachedCluster == 0 || mCachedIndex > index) {
        if (!mVolume.ValidCluster(mFolder.firstCluster)) {
            mDamaged = true;
            return false;
        }
        mCachedCluster = mFolder.firstCluster;
        mCachedIndex = 0;
    }
    while (mCachedIndex < index) {
        uint32_t next;
        const tFatVolume::tLink link = mVolume.Next(mCachedCluster, next);
        if (link == tFatVolume::kLinkEnd) return false;
        if (link == tFatVolume::kLinkCorrupt) {
            mDamaged = true;
            return false;
        }
        mCachedCluster = next;
        ++mCachedIndex;
    }
    sector = mVolume.ClusterToSector(mCachedCluster) + (n % perCluster) / kEntriesPerSector;
    return true;
}

tFatDirectory::tResult tFatDirectory::Next(tFatEntry& entry) {
    for (;;) {
        uint32_t sector;
        if (!_Locate(mPosition, sector)) return mDamaged ? kDamaged : kEnd;
        const uint8_t* data = mVolume.LoadSector(sector);
        if (!data) return kDamaged;
        const uint8_t* p = data + (mPosition % kEntriesPerSector) * 32;
        if (p[0] == 0x00) return kEnd;
        const uint32_t n = mPosition++;
        if (p[0] == 0xE5) {
            mLongActive = false;
            continue;
        }
        if ((p[11] & 0x3F) == kAttrLongName) {
            const int32_t ordinal = p[0] & 0x3F;
            if (p[0] & 0x40) {
                mLongActive = ordinal >= 1 && ordinal <= 20;
                mLongCount = ordinal;
                mLongChecksum = p[13];
                mLongStart = n;
                for (uint16_t& c : mLongBuffer) c = 0xFFFF;
            } else if (!mLongActive || ordinal != mLongExpected || ordinal < 1 ||
                       p[13] != mLongChecksum) {
                // A piece out of sequence: the whole long name is dropped.
                mLongActive = false;
            }
            if (mLongActive) {
                for (int32_t i = 0; i < kPieceLength; ++i)
                    mLongBuffer[(ordinal - 1) * kPieceLength + i] =
                        static_cast<uint16_t>(GetLe16(p + kPieceOffsets[i]));
                mLongExpected = ordinal - 1;
            }
            continue;
        }
        std::memcpy(entry.raw, p, 32);
        entry.number = n;
        entry.firstSlot = n;
        entry.longLength = 0;
        if (mLongActive && mLongExpected == 0 && FatChecksum(p) == mLongChecksum) {
            int32_t length = 0;
            const int32_t limit = mLongCount * kPieceLength;
            while (length < limit && length < tFatName::kMaxLength &&
                   mLongBuffer[length] != 0x0000 && mLongBuffer[length] != 0xFFFF)
                ++length;
            if (length > 0) {
                std::memcpy(entry.longName, mLongBuffer, length * sizeof(uint16_t));
                entry.longName[length] = 0;
                entry.longLength = static_cast<int16_t>(length);
                entry.firstSlot = mLongStart;
            }
        }
        mLongActive = false;
        if (entry.longLength == 0 && (p[12] & 0x18) && !(p[11] & kAttrLabel)) {
            // Other systems keep an all-lower-case name part or extension as case flags in
            // the 8.3 entry alone; the name shown is the lower-cased one.
            char display[13];
            const int32_t length = FatShortDisplay(p, display);
            const char* dot = std::strchr(display, '.');
            for (int32_t i = 0; i < length; ++i) {
                const bool inExtension = dot && display + i > dot;
                const bool lower = inExtension ? (p[12] & 0x10) : (p[12] & 0x08);
                uint16_t c = static_cast<uint8_t>(display[i]);
                if (lower && c >= 'A' && c <= 'Z') c = static_cast<uint16_t>(c + 32);
                entry.longName[i] = c;
            }
            entry.longName[length] = 0;
            entry.longLength = static_cast<int16_t>(length);
        }
        return kFound;
    }
}

bool tFatDirectory::Matches(const tFatName& name, const tFatEntry& entry) {
    if (name.fitsShort && FatMatchShort(name, entry.raw)) return true;
    if (entry.longLength > 0) return FatMatchLong(name, entry.longName, entry.longLength);
    char display[13];
    const int32_t length = FatShortDisplay(entry.raw, display);
    uint16_t wide[13];
    for (int32_t i = 0; i < length; ++i) wide[i] = static_cast<uint8_t>(display[i]);
    return FatMatchLong(name, wide, length);
}

tFatDirectory::tResult tFatDirectory::Find(const tFatName& name, tFatEntry& entry) {
    Rewind();
    for (;;) {
        const tResult result = Next(entry);
        if (result != kFound) return result;
        if (Matches(name, entry)) return kFound;
    }
}

tFatDirectory::tResult tFatDirectory::_ShortExists(const uint8_t shortName[11]) {
    tFatEntry entry;
    Rewind();
    for (;;) {
        const tResult result = Next(entry);
        if (result != kFound) return result;
        if (std::memcmp(entry.raw, shortName, 11) == 0) return kFound;
    }
}

bool tFatDirectory::MakeShortName(const tFatName& name, uint8_t shortName[11]) {
    uint8_t basis[11];
    int32_t baseLength;
    FatShortBasis(name, basis, baseLength);
    // The small tails are tried one by one; past them one pass over the folder marks every
    // tail in use, so a crowded folder costs no more than two dozen passes.
    for (uint32_t n = 1; n <= 9; ++n) {
        std::memcpy(shortName, basis, 11);
        FatApplyTail(shortName, baseLength, n);
        const tResult result = _ShortExists(shortName);
        if (result == kEnd) return true;
        if (result == kDamaged) return false;
    }
    static uint8_t used[(kMaxEntries + 2 + 7) / 8];
    std::memset(used, 0, sizeof used);
    tFatEntry entry;
    Rewind();
    tResult result;
    while ((result = Next(entry)) == kFound) {
        const uint8_t* tilde = static_cast<const uint8_t*>(std::memchr(entry.raw, '~', 8));
        if (!tilde) continue;
        uint32_t n = 0;
        for (const uint8_t* d = tilde + 1; d < entry.raw + 8 && *d >= '0' && *d <= '9'; ++d)
            n = n * 10 + (*d - '0');
        if (n == 0 || n > kMaxEntries + 1) continue;
        uint8_t candidate[11];
        std::memcpy(candidate, basis, 11);
        FatApplyTail(candidate, baseLength, n);
        if (std::memcmp(candidate, entry.raw, 11) == 0) used[n / 8] |= 1 << (n % 8);
    }
    if (result == kDamaged) return false;
    for (uint32_t n = 10; n <= kMaxEntries + 1; ++n) {
        if (used[n / 8] & (1 << (n % 8))) continue;
        std::memcpy(shortName, basis, 11);
        FatApplyTail(shortName, baseLength, n);
        return true;
    }
    return false;
}

bool tFatDirectory::_WriteSlot(uint32_t n, const uint8_t* raw32) {
    uint32_t sector;
    if (!_Locate(n, sector)) return false;
    uint8_t* data = mVolume.LoadSector(sector);
    if (!data) return false;
    std::memcpy(data + (n % kEntriesPerSector) * 32, raw32, 32);
    return mVolume.StoreSector();
}

bool tFatDirectory::Add(const uint8_t raw[32], const uint16_t* longName, int32_t longLength,
                        tFatEntry& entry) {
    if (longLength < 0 || longLength > tFatName::kMaxLength) return false;
    const uint32_t pieces = (static_cast<uint32_t>(longLength) + kPieceLength - 1) / kPieceLength;
    const uint32_t slots = pieces + 1;
    mLongActive = false;

    // Find slots free entries in a row; past an end marker every entry is free.
    uint32_t runStart = 0, runLength = 0, n = 0;
    bool pastEnd = false, found = false;
    for (;; ++n) {
        uint32_t sector;
        if (!_Locate(n, sector)) {
            if (mDamaged) return false;
            break;
        }
        uint8_t first = 0;
        if (!pastEnd) {
            const uint8_t* data = mVolume.LoadSector(sector);
            if (!data) return false;
            first = data[(n % kEntriesPerSector) * 32];
            pastEnd = first == 0x00;
        }
        if (pastEnd || first == 0xE5) {
            if (runLength++ == 0) runStart = n;
            if (runLength == slots) {
                found = true;
                break;
            }
        } else {
            runLength = 0;
        }
    }
    if (!found) {
        // n is the number of entries the folder holds; grow it by whole zeroed clusters.
        if (mFolder.fixedRoot) return false;
        if (runLength == 0) runStart = n;
        const uint32_t needed = slots - runLength;
        if (runStart + slots > kMaxEntries) return false;
        const uint32_t perCluster = mVolume.BytesPerCluster() / 32;
        uint32_t last = mCachedCluster;
        for (uint32_t added = 0; added * perCluster < needed; ++added) {
            uint32_t cluster;
            if (!mVolume.Allocate(last, 1, cluster)) return false;
            const uint32_t first = mVolume.ClusterToSector(cluster);
            for (uint32_t s = 0; s < mVolume.SectorsPerCluster(); ++s) {
                mVolume.ZeroSector(first + s);
                if (!mVolume.StoreSector()) return false;
            }
            last = cluster;
        }
        pastEnd = true;
    }

    const uint8_t checksum = FatChecksum(raw);
    for (uint32_t k = pieces; k >= 1; --k) {
        uint8_t piece[32] = {};
        piece[0] = static_cast<uint8_t>(k | (k == pieces ? 0x40 : 0));
        piece[11] = kAttrLongName;
        piece[13] = checksum;
        for (int32_t i = 0; i < kPieceLength; ++i) {
            const int32_t at = static_cast<int32_t>(k - 1) * kPieceLength + i;
            const uint32_t c = at < longLength ? longName[at] : at == longLength ? 0x0000 : 0xFFFF;
            PutLe16(piece + kPieceOffsets[i], c);
        }
        if (!_WriteSlot(runStart + (pieces - k), piece)) return false;
    }
    if (!_WriteSlot(runStart + pieces, raw)) return false;
    if (pastEnd) {
        // Whatever lay after an end marker must stay hidden behind one.
        uint32_t sector;
        const uint32_t after = runStart + slots;
        if (_Locate(after, sector)) {
            const uint8_t* data = mVolume.LoadSector(sector);
            if (!data) return false;
            if (data[(after % kEntriesPerSector) * 32] != 0x00) {
                const uint8_t zero[32] = {};
                if (!_WriteSlot(after, zero)) return false;
            }
        } else if (mDamaged) {
            return false;
        }
    }
    std::memcpy(entry.raw, raw, 32);
    entry.number = runStart + pieces;
    entry.firstSlot = runStart;
    entry.longLength = static_cast<int16_t>(longLength);
    if (longLength > 0) std::memcpy(entry.longName, longName, longLength * sizeof(uint16_t));
    entry.longName[longLength] = 0;
    return true;
}

bool tFatDirectory::Rewrite(const tFatEntry& entry) { return _WriteSlot(entry.number, entry.raw); }

bool tFatDirectory::Remove(const tFatEntry& entry) {
    if (entry.firstSlot > entry.number) return false;
    for (uint32_t n = entry.firstSlot; n <= entry.number; ++n) {
        uint32_t sector;
        if (!_Locate(n, sector)) return false;
        uint8_t* data = mVolume.LoadSector(sector);
        if (!data) return false;
        data[(n % kEntriesPerSector) * 32] = 0xE5;
        if (!mVolume.StoreSector()) return false;
    }
    return true;
}
