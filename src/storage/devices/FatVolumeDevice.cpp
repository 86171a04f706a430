#include "storage/devices/FatVolumeDevice.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_set>

#include "base/streams/Checksum.h"
#include "base/text/Char16.h"
#include "storage/devices/CardFileKind.h"
#include "storage/fat/FatClock.h"
#include "storage/fat/FatFileSystem.h"
#include "storage/fat/LittleEndian.h"

namespace {

int16_t _heldHandles = 0;

constexpr int32_t kMaxPath = 254;
constexpr uint16_t kBlockTableVersion = 0x0200;
constexpr int32_t kItemSize = 44;
constexpr int32_t kHeaderSize = 36;
constexpr uint8_t kAttrVolume = 0x08;
constexpr uint8_t kAttrFolder = 0x10;

// The 8-bit form of a text; false when a character does not fit in 8 bits.
bool _ToLatin1(const tString& text, std::string& out) {
    out.clear();
    for (int32_t i = 0; i < text.Length(); ++i) {
        const uint16_t cell = text.At(i);
        if (tChar16::GlyphSet(cell) != 0 || tChar16::Code(cell) == 0) return false;
        out.push_back(static_cast<char>(tChar16::Code(cell)));
    }
    return true;
}

tString _FromLatin1(std::string_view text) {
    tString out;
    for (char c : text) out += tChar16::Make(static_cast<uint8_t>(c));
    return out;
}

std::string _Trim(const char* text, size_t count) {
    std::string out(text, strnlen(text, count));
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// The display form of a FAT file name: words capitalised, the extension lower-cased.
tString _DisplayName(const std::string& path) {
    const size_t slash = path.rfind('\\');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    tString display = _FromLatin1(dot == std::string::npos ? name : name.substr(0, dot));
    display.CapitalizeWords();
    if (dot != std::string::npos) {
        tString extension = _FromLatin1(name.substr(dot));
        extension.ToLower();
        display += extension;
    }
    return display;
}

}  // namespace

tFatVolumeDevice::tFatVolumeDevice(int16_t instance, int16_t slot)
    : tSectorDevice(instance, slot) {}

tFatVolumeDevice::~tFatVolumeDevice() {
    // The sector operations are gone by now: nothing more may be written.
    for (tFatEntry& entry : mEntries) {
        if (entry.handle < 0) continue;
        entry.handle = -1;
        --mHandles;
        --_heldHandles;
    }
    if (FatDeviceOf(Volume()) == this) FatAttachDevice(Volume(), nullptr);
}

void tFatVolumeDevice::DetachVolume() {
    for (tFatEntry& entry : mEntries) _CloseHandle(entry);
    if (FatDeviceOf(Volume()) == this) {
        FatShutdownVolume(Volume());
        FatAttachDevice(Volume(), nullptr);
    }
}

int16_t tFatVolumeDevice::HeldHandles() { return _heldHandles; }

std::string tFatVolumeDevice::_Root() const {
    return std::string(1, static_cast<char>('A' + mSlot)) + ":\\";
}

int32_t tFatVolumeDevice::Mount() {
    mFatMode = 1;
    mSectorBuffer.clear();
    int32_t count = 0;
    GetSectorCount(count);
    mSectorCount = count;
    if (count <= 0 || mSectorSize <= 0 || kBlockSize % mSectorSize != 0) {
        mFreeBytes = 0;
        mPresent = 0;
        mFormatted = 0;
        return 0;
    }
    mPresent = 1;
    mTotalBlocks = count / (kBlockSize / mSectorSize);

    bool mounted = false;
    if (Volume() < kFatVolumes) {
        FatAttachDevice(Volume(), this);
        FatReleaseVolume(Volume());
        for (int attempt = 0; attempt < 6 && !mounted; ++attempt)
            mounted = FatMountVolume(Volume()) == 1;
    }
    if (mounted) {
        mSectorBuffer.assign(static_cast<size_t>(mSectorSize), 0);
        mFormatted = 1;
        mFatMode = 1;
        _ScanFat();
    } else {
        for (tFatEntry& entry : mEntries) _CloseHandle(entry);
        mEntries.clear();
        _MountBlockTable();
    }
    return 0;
}

void tFatVolumeDevice::ForgetFiles() { mBlockLists.clear(); }

// ---- FAT mode ----

void tFatVolumeDevice::_CloseHandle(tFatEntry& entry) {
    if (entry.handle < 0) return;
    FatClose(entry.handle);
    entry.handle = -1;
    --mHandles;
    --_heldHandles;
}

// The state of one mount's walk through the card's folders. A damaged card can point several
// folder entries (or a folder's own descendants) at one folder: each folder cluster is scanned
// once, and a walk that meets more folder entries than the card has clusters, which no sound
// card holds, stops there.
struct tFatVolumeDevice::tFolderScan {
    std::unordered_set<uint32_t> scanned;
    uint32_t foldersLeft = 0;
    bool givenUp = false;
};

void tFatVolumeDevice::_ScanFat() {
    mFileCount = kMaxFatFiles;
    std::memset(mVolumeName, 0, sizeof mVolumeName);
    for (tFatEntry& entry : mEntries) _CloseHandle(entry);
    mEntries.clear();
    tFolderScan scan;
    scan.foldersLeft = FatClusterCount(Volume());
    _ScanFolder(_Root(), 1, scan);
    mFreeBytes = FatFreeSpace(Volume());
}

void tFatVolumeDevice::_ScanFolder(const std::string& folder, int16_t depth, tFolderScan& scan) {
    tFatFind find;
    if (!FatFindFirst(find, (folder + "*.*").c_str())) return;
    const uint32_t cluster = find.fixedRoot ? 0 : find.folderCluster;
    if (!scan.scanned.insert(cluster).second) {
        FatFindDone(find);
        return;
    }
    const std::string relative = folder.substr(3);
    bool stop = false;
    do {
        const std::string name = _Trim(find.name, 8);
        const std::string extension = _Trim(find.extension, 3);
        std::string shortName = name;
        if (!extension.empty()) shortName += "." + extension;
        const std::string longName(find.longName, strnlen(find.longName, sizeof find.longName));
        if (find.attributes & kAttrVolume) {
            std::string label = longName.empty() ? name + extension : longName;
            if (label.size() > 29) label.resize(29);
            while (!label.empty() && label.back() == ' ') label.pop_back();
            std::memset(mVolumeName, 0, sizeof mVolumeName);
            std::memcpy(mVolumeName, label.data(), label.size());
        } else if (!(find.attributes & kAttrFolder)) {
            if (stop) continue;
            std::string upper = relative;
            for (char& c : upper)
                if (c >= 'a' && c <= 'z') c = char(c - 32);
            int32_t kind = GetFileKindByExtension(_FromLatin1(extension));
            if (upper == "SEACHART\\CHARTS\\" || kind == kChartKind) kind = kChartKind;
            int16_t free = -1;
            for (int16_t i = 0; i < kMaxFatFiles; ++i) {
                if (i >= static_cast<int16_t>(mEntries.size()) || !mEntries[i].used) {
                    free = i;
                    break;
                }
            }
            if (free < 0) {
                stop = true;
                continue;
            }
            tFatEntry& entry = _GrowEntry(free);
            entry = tFatEntry{};
            entry.used = 1;
            entry.path = folder + (longName.empty() ? shortName : longName);
            entry.kind = kind;
            entry.size = static_cast<int32_t>(find.size);
        } else if (!name.empty() && name[0] != '.' && depth <= kMaxScanDepth && !scan.givenUp) {
            if (scan.foldersLeft == 0) {
                scan.givenUp = true;
                continue;
            }
            --scan.foldersLeft;
            std::string sub = longName.empty() ? shortName : longName;
            const int32_t room = kMaxPath - static_cast<int32_t>(folder.size()) - 1;
            if (room <= 0) continue;
            if (static_cast<int32_t>(sub.size()) > room) sub.resize(static_cast<size_t>(room));
            _ScanFolder(folder + sub + "\\", static_cast<int16_t>(depth + 1), scan);
        }
    } while (FatFindNext(find));
    FatFindDone(find);
}

tFatVolumeDevice::tFatEntry* tFatVolumeDevice::_Entry(int16_t index) {
    if (index < 0 || index >= static_cast<int16_t>(mEntries.size())) return nullptr;
    return &mEntries[static_cast<size_t>(index)];
}

tFatVolumeDevice::tFatEntry& tFatVolumeDevice::_GrowEntry(int16_t index) {
    if (index >= static_cast<int16_t>(mEntries.size()))
        mEntries.resize(std::min<size_t>(kMaxFatFiles, size_t(index * 1.5 + 2)));
    return mEntries[static_cast<size_t>(index)];
}

bool tFatVolumeDevice::_BlockTableItem(int16_t index) const {
    return index >= 0 && index < static_cast<int16_t>(mItems.size()) &&
           index < static_cast<int16_t>(mBlockLists.size());
}

bool tFatVolumeDevice::IsFileListed(int16_t index) {
    if (mFatMode) {
        const tFatEntry* entry = _Entry(index);
        return entry && entry->used;
    }
    return _BlockTableItem(index) && !mBlockLists[size_t(index)].blocks.empty();
}

int32_t tFatVolumeDevice::CheckFileName(const tString& name) {
    static constexpr std::string_view kAllowed = " 0123456789_^$~!#%&-{}@'`";
    // An empty name or one made only of full stops would name the folder or its parent.
    bool onlyDots = true;
    for (int32_t i = 0; i < name.Length(); ++i) {
        const uint16_t cell = name.At(i);
        const bool plain = tChar16::GlyphSet(cell) == 0;
        const char code = static_cast<char>(tChar16::Code(cell));
        if (plain && code == '.') continue;
        onlyDots = false;
        tString one(cell), upper(cell);
        one.ToLower();
        upper.ToUpper();
        if (one != upper) continue;
        if (plain && code != 0 && kAllowed.find(code) != std::string_view::npos) continue;
        return 2;
    }
    return onlyDots ? 2 : 0;
}

int32_t tFatVolumeDevice::GetFileSize(int16_t index) {
    if (mFatMode) {
        const tFatEntry* entry = _Entry(index);
        return entry && entry->used ? entry->size : 0;
    }
    return _BlockTableItem(index) ? static_cast<int32_t>(mItems[size_t(index)].size) : 0;
}

int16_t tFatVolumeDevice::GetFileAttributes(int16_t index) {
    if (mFatMode) {
        const tFatEntry* entry = _Entry(index);
        int16_t attributes = 0;
        if (!entry || !entry->used || !FatGetAttributes(entry->path.c_str(), attributes)) return 0;
        return attributes;
    }
    return _BlockTableItem(index) ? static_cast<int16_t>(mItems[size_t(index)].attributes) : 0;
}

int32_t tFatVolumeDevice::GetFileKind(int16_t index) {
    if (mFatMode) {
        const tFatEntry* entry = _Entry(index);
        return entry && entry->used ? entry->kind : 0;
    }
    return _BlockTableItem(index) ? mItems[size_t(index)].kind : 0;
}

tString& tFatVolumeDevice::GetFileName(tString& name, int16_t index) {
    name.Clear();
    if (mFatMode) {
        const tFatEntry* entry = _Entry(index);
        if (entry && entry->used) name = _DisplayName(entry->path);
    } else if (_BlockTableItem(index)) {
        name = _FromLatin1(_Trim(mItems[size_t(index)].name, 30));
    }
    return name;
}

int32_t tFatVolumeDevice::GetFileDate(int16_t index) {
    if (mFatMode) {
        const tFatEntry* entry = _Entry(index);
        if (!entry || !entry->used) return 0;
        tFatFind find;
        if (!FatFindFirst(find, entry->path.c_str())) return 0;
        FatFindDone(find);
        return FatStampToSeconds(find.date, find.time);
    }
    return _BlockTableItem(index) ? static_cast<int32_t>(mItems[size_t(index)].date) : 0;
}

tString& tFatVolumeDevice::GetVolumeName(tString& name) {
    name.Clear();
    if (!mPresent || !mFormatted) return name;
    const std::string stored(mVolumeName, strnlen(mVolumeName, sizeof mVolumeName));
    if (mFatMode) {
        std::string trimmed = stored;
        while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
        name = _FromLatin1(trimmed);
        name.CapitalizeWords();
    } else {
        name = _FromLatin1(stored);
    }
    return name;
}

bool tFatVolumeDevice::FormatLabelAllowed(const tString& label) {
    std::string text;
    return _ToLatin1(label, text) && FatLabelAllowed(text.c_str());
}

// Every reason to refuse is found before the first sector is written, so that a refused format
// leaves the card as it was. Once writing has begun a failure cannot undo it: the card is
// mounted again as it now is.
int32_t tFatVolumeDevice::FormatVolume(const tString& label) {
    if (!mPresent) return kFormatNotPresent;
    for (int16_t i = 0; i < mFileCount; ++i)
        if (IsFileListed(i) && GetFileKind(i) == kChartKind) return kFormatChartFiles;
    // Only kinds the FAT layer formats go on.
    if ((mKind != kKindSpiCard && mKind != 7) || Volume() >= kFatVolumes) return kFormatFailed;
    if (!FormatLabelAllowed(label)) return kFormatBadLabel;
    if (IsWriteProtected()) return kFormatWriteProtected;
    std::string text;
    _ToLatin1(label, text);
    FatAttachDevice(Volume(), this);
    if (!FatCanFormat(Volume())) return kFormatFailed;

    if (!mFatMode && mFormatted && mDirectoryBlocks > 0) {
        std::vector<uint8_t> zeros(kBlockSize, 0);
        for (int32_t b = 0; b < 2 * mDirectoryBlocks; ++b) _WriteBlockTableBlock(b, zeros.data());
    }
    for (tFatEntry& entry : mEntries) _CloseHandle(entry);
    mEntries.clear();
    int32_t result = kFormatFailed;
    if (FatFormat(Volume())) {
        FatSetClockSeconds(0);
        result = FatSetVolumeLabel(Volume(), text.c_str()) ? kFormatDone
                 : FatGetError() == kFatNotFound           ? kFormatBadLabel
                                                           : kFormatFailed;
    }
    Mount();
    return result;
}

int32_t tFatVolumeDevice::SetVolumeName(const tString& label) {
    if (!mPresent || !mFormatted) return 1;
    std::string text;
    if (!_ToLatin1(label, text)) return mFatMode ? 3 : 1;
    if (text.size() > 30) text.resize(30);
    if (mFatMode) {
        if (!FatSetVolumeLabel(Volume(), text.c_str()))
            return FatGetError() == kFatNotFound ? 3 : 4;
    }
    std::memset(mVolumeName, 0, sizeof mVolumeName);
    std::memcpy(mVolumeName, text.data(), text.size());
    if (!mFatMode) _WriteDirectory();
    return 0;
}

int32_t tFatVolumeDevice::DeleteFile(int16_t index) {
    if (index < 0 || index >= mFileCount) return 2;
    if (GetFileKind(index) == kChartKind && IsFileListed(index)) return 3;
    if (mFatMode) {
        tFatEntry* entry = _Entry(index);
        if (!entry || !entry->used) return 2;
        if (entry->openCount == 0) _CloseHandle(*entry);
        if (!FatDelete(entry->path.c_str())) return FatGetError() == kFatAccess ? 3 : 2;
        mFreeBytes = FatFreeSpace(Volume());
        *entry = tFatEntry{};
        return 0;
    }
    if (!_BlockTableItem(index)) return 2;
    _FreeBlocks(mBlockLists[size_t(index)], 0);
    mBlockLists[size_t(index)] = tBlockList{};
    mItems[size_t(index)] = tDirItem{};
    _WriteDirectory();
    return 0;
}

bool tFatVolumeDevice::_NameTaken(const tString& name, int16_t except) {
    tString lower = name;
    lower.ToLower();
    for (int16_t i = 0; i < mFileCount; ++i) {
        if (i == except || !IsFileListed(i)) continue;
        tString other;
        GetFileName(other, i);
        other.ToLower();
        if (other == lower) return true;
    }
    return false;
}

int32_t tFatVolumeDevice::RenameFile(int16_t index, const tString& name) {
    if (index < 0 || index >= mFileCount || !IsFileListed(index)) return 1;
    if (GetFileKind(index) == kChartKind) return 3;
    std::string text;
    if (CheckFileName(name) != 0 || !_ToLatin1(name, text)) return 4;
    if (_NameTaken(name, index)) return 6;
    if (mFatMode) {
        tFatEntry& entry = *_Entry(index);
        const std::string folder = entry.path.substr(0, entry.path.rfind('\\') + 1);
        const std::string newPath = folder + text;
        if (!FatRename(entry.path.c_str(), newPath.c_str())) return 5;
        entry.path = newPath;
        return 0;
    }
    tDirItem& item = mItems[size_t(index)];
    std::memset(item.name, 0, sizeof item.name);
    std::memcpy(item.name, text.data(), std::min<size_t>(text.size(), sizeof item.name));
    _WriteDirectory();
    return 0;
}

int32_t tFatVolumeDevice::ReplaceFile(int16_t index, int16_t replaced) {
    if (!mFatMode) return kReplaceUnsupported;
    tFatEntry* entry = _Entry(index);
    tFatEntry* old = _Entry(replaced);
    if (!entry || !entry->used || !old || !old->used || index == replaced) return 2;
    if (entry->openCount > 0 || old->openCount > 0 || old->kind == kChartKind) return 3;
    // Readers leave their handles open; nothing reads either file now.
    _CloseHandle(*entry);
    _CloseHandle(*old);
    if (!FatReplace(entry->path.c_str(), old->path.c_str())) return 3;
    entry->path = old->path;
    entry->kind = old->kind;
    *old = tFatEntry{};
    mFreeBytes = FatFreeSpace(Volume());
    return 0;
}

int32_t tFatVolumeDevice::CreateFile(int32_t fileId, const tString& name, int32_t date,
                                     uint8_t attributes, int32_t kind, int32_t, int16_t& index) {
    index = -1;
    if (!mPresent || !mFormatted) return kCreateNotFormatted;
    std::string text;
    if (CheckFileName(name) != 0 || !_ToLatin1(name, text)) return kCreateBadName;
    if (_NameTaken(name, -1)) return kCreateNameTaken;
    if (!mFatMode) {
        for (int16_t i = 0; i < static_cast<int16_t>(mItems.size()); ++i) {
            if (i >= static_cast<int16_t>(mBlockLists.size())) mBlockLists.resize(size_t(i) + 1);
            tBlockList& list = mBlockLists[size_t(i)];
            if (!list.blocks.empty()) continue;
            if (!_AllocateBlock(list)) return kCreateNoEntry;
            list.fileId = fileId;
            tDirItem& item = mItems[size_t(i)];
            item = tDirItem{};
            item.firstBlock = list.blocks.front();
            item.attributes = attributes;
            item.kind = static_cast<uint16_t>(kind);
            item.date = static_cast<uint32_t>(date);
            std::memcpy(item.name, text.data(), std::min<size_t>(text.size(), sizeof item.name));
            index = i;
            return kCreateDone;
        }
        return kCreateNoEntry;
    }
    FatSetClockSeconds(date);
    std::string path = _Root();
    if (kind == kChartKind) {
        FatMakeDir((path + "SeaChart").c_str());
        FatMakeDir((path + "SeaChart\\Charts").c_str());
        path += "SeaChart\\Charts\\";
    }
    path += text;
    const int16_t handle = FatOpen(path.c_str(), kFatOpenReadWrite | kFatOpenCreate, 256);
    if (handle < 0) {
        const int16_t error = FatGetError();
        return error == kFatTooManyOpen ? kCreateTooManyOpen
               : error == kFatNoSpace   ? kCreateVolumeFull
                                        : kCreateFailed;
    }
    ++mHandles;
    ++_heldHandles;
    FatSetAttributes(path.c_str(), attributes);
    int16_t free = -1;
    for (int16_t i = 0; i < kMaxFatFiles; ++i) {
        if (i >= static_cast<int16_t>(mEntries.size()) || !mEntries[size_t(i)].used) {
            free = i;
            break;
        }
    }
    if (free < 0) {
        FatClose(handle);
        --mHandles;
        --_heldHandles;
        return kCreateNoEntry;
    }
    tFatEntry& entry = _GrowEntry(free);
    entry = tFatEntry{};
    entry.used = 1;
    entry.path = path;
    entry.kind = kind;
    entry.openCount = 1;
    entry.handle = handle;
    entry.fileId = fileId;
    index = free;
    mFreeBytes = FatFreeSpace(Volume());
    return kCreateDone;
}

bool tFatVolumeDevice::ExtendFile(int16_t index) {
    if (mFatMode) {
        tFatEntry* entry = _Entry(index);
        if (!entry || !entry->used || entry->openCount <= 0 || entry->writeError) return false;
        entry->size += static_cast<int32_t>(FatClusterSize(Volume()));
        return true;
    }
    return _BlockTableItem(index) && _AllocateBlock(mBlockLists[size_t(index)]);
}

int32_t tFatVolumeDevice::GetAllocationUnit() {
    return mFatMode ? static_cast<int32_t>(FatClusterSize(Volume())) : kBlockSize;
}

bool tFatVolumeDevice::OpenFile(int16_t index) {
    if (!mFatMode) return true;
    tFatEntry* entry = _Entry(index);
    if (!entry || !entry->used) return false;
    entry->openCount = static_cast<int16_t>(std::max(1, entry->openCount + 1));
    return true;
}

void tFatVolumeDevice::CloseFile(int16_t index) {
    tFatEntry* entry = mFatMode ? _Entry(index) : nullptr;
    if (entry && entry->openCount > 0) --entry->openCount;
}

bool tFatVolumeDevice::OpenFileForWrite(int16_t index) {
    if (!mFatMode) return true;
    tFatEntry* entry = _Entry(index);
    if (!entry || !entry->used || entry->kind == kChartKind) return false;
    _CloseHandle(*entry);
    const int16_t handle = FatOpen(entry->path.c_str(), kFatOpenReadWrite, 256);
    if (handle < 0) return false;
    entry->handle = handle;
    ++mHandles;
    ++_heldHandles;
    ++entry->openCount;
    entry->writeError = 0;
    return true;
}

void tFatVolumeDevice::CloseFileForWrite(int16_t index, int32_t finalSize) {
    if (mFatMode) {
        tFatEntry* entry = _Entry(index);
        if (!entry || !entry->used || entry->openCount <= 0) return;
        if (--entry->openCount > 0) return;
        if (entry->handle >= 0) FatTruncate(entry->handle, finalSize);
        _CloseHandle(*entry);
        mFreeBytes = FatFreeSpace(Volume());
        entry->size = finalSize;
        return;
    }
    if (!_BlockTableItem(index) || finalSize <= 0) return;
    tBlockList& list = mBlockLists[size_t(index)];
    const size_t keep = size_t((finalSize + kBlockSize - 1) / kBlockSize);
    int32_t size = finalSize;
    if (list.blocks.size() > keep) {
        _FreeBlocks(list, keep);
    } else if (list.blocks.size() < keep) {
        size = static_cast<int32_t>(list.blocks.size()) * kBlockSize;
    }
    mItems[size_t(index)].size = static_cast<uint32_t>(size);
    if (!list.blocks.empty()) mItems[size_t(index)].firstBlock = list.blocks.front();
    _WriteDirectory();
}

bool tFatVolumeDevice::HasFileId(int16_t index, int32_t id) { return GetFileId(index) == id; }

void tFatVolumeDevice::SetFileId(int16_t index, int32_t id) {
    if (mFatMode) {
        if (tFatEntry* entry = _Entry(index); entry && entry->used) entry->fileId = id;
    } else if (_BlockTableItem(index)) {
        mBlockLists[size_t(index)].fileId = id;
    }
}

int32_t tFatVolumeDevice::GetFileId(int16_t index) {
    if (mFatMode) {
        const tFatEntry* entry = _Entry(index);
        return entry && entry->used ? entry->fileId : -1;
    }
    return _BlockTableItem(index) ? mBlockLists[size_t(index)].fileId : -1;
}

const uint8_t* tFatVolumeDevice::ReadBlock(int16_t index, int32_t offset) {
    if (offset < 0) return nullptr;
    if (!mFatMode) {
        if (!_BlockTableItem(index)) return nullptr;
        const int32_t sector = _BlockSector(mBlockLists[size_t(index)], offset);
        return sector < 0 ? nullptr : ReadSectors(sector, 1);
    }
    tFatEntry* entry = _Entry(index);
    if (!entry || !entry->used || entry->openCount <= 0 || mSectorBuffer.empty()) return nullptr;
    if (entry->handle < 0) {
        if (_heldHandles >= kMaxHeldHandles) {
            for (tFatEntry& other : mEntries)
                if (other.openCount == 0) _CloseHandle(other);
        }
        // With nothing left to close the read fails rather than waiting for a handle.
        if (_heldHandles >= kMaxHeldHandles) return nullptr;
        const int16_t handle = FatOpen(entry->path.c_str(), kFatOpenRead, kFatModeReadOnly);
        if (handle < 0) return nullptr;
        entry->handle = handle;
        ++mHandles;
        ++_heldHandles;
    }
    int16_t failed = 0;
    if (FatSeek(entry->handle, offset, 0, failed) != offset || failed) return nullptr;
    std::fill(mSectorBuffer.begin(), mSectorBuffer.end(), 0);
    if (FatRead(entry->handle, mSectorBuffer.data(), mSectorSize) < 0) return nullptr;
    return mSectorBuffer.data();
}

void tFatVolumeDevice::WriteBlock(int16_t index, int32_t offset, const uint8_t* data) {
    if (offset < 0 || !data) return;
    if (!mFatMode) {
        if (!_BlockTableItem(index)) return;
        const int32_t sector = _BlockSector(mBlockLists[size_t(index)], offset);
        if (sector >= 0) WriteSectors(sector, data, 1);
        return;
    }
    tFatEntry* entry = _Entry(index);
    if (!entry || !entry->used || entry->openCount <= 0 || entry->writeError || entry->handle < 0)
        return;
    int16_t failed = 0;
    if (FatSeek(entry->handle, offset, 0, failed) != offset || failed ||
        FatWrite(entry->handle, data, mSectorSize) != mSectorSize)
        entry->writeError = 1;
    mFreeBytes = FatFreeSpace(Volume());
}

int32_t tFatVolumeDevice::GetVolumeFormat(int32_t& format) {
    format = !mFormatted ? kFormatNone : mFatMode ? kFormatFat : kFormatBlockTable;
    return format;
}

// ---- block-table mode ----

int16_t tFatVolumeDevice::_DirectoryBlocks(int32_t fileCount) const {
    const int32_t bytes = fileCount * kItemSize + mTotalBlocks * 2 + 38;
    return static_cast<int16_t>((bytes + kBlockSize - 1) / kBlockSize);
}

int32_t tFatVolumeDevice::_BlockSector(const tBlockList& list, int32_t offset) const {
    const size_t n = static_cast<size_t>(offset / kBlockSize);
    if (n >= list.blocks.size() || mSectorSize <= 0) return -1;
    return (list.blocks[n] * kBlockSize + offset % kBlockSize) / mSectorSize;
}

bool tFatVolumeDevice::_ReadBlockTableBlock(int32_t block, uint8_t* out) {
    const int32_t perBlock = kBlockSize / mSectorSize;
    for (int32_t s = 0; s < perBlock; ++s) {
        const uint8_t* data = ReadSectors(block * perBlock + s, 1);
        if (!data) return false;
        std::memcpy(out + s * mSectorSize, data, static_cast<size_t>(mSectorSize));
    }
    return true;
}

bool tFatVolumeDevice::_WriteBlockTableBlock(int32_t block, const uint8_t* data) {
    const int32_t perBlock = kBlockSize / mSectorSize;
    bool ok = true;
    for (int32_t s = 0; s < perBlock; ++s)
        ok = WriteSectors(block * perBlock + s, data + s * mSectorSize, 1) && ok;
    return ok;
}

bool tFatVolumeDevice::_AllocateBlock(tBlockList& list) {
    const int32_t first = 2 * mDirectoryBlocks;
    for (int32_t b = first; b < mTotalBlocks && b < static_cast<int32_t>(mBlockMap.size()); ++b) {
        if (mBlockMap[size_t(b)] != 0) continue;
        mBlockMap[size_t(b)] = static_cast<uint16_t>(b);
        if (!list.blocks.empty()) mBlockMap[list.blocks.back()] = static_cast<uint16_t>(b);
        list.blocks.push_back(static_cast<uint16_t>(b));
        mFreeBytes -= std::min<uint64_t>(mFreeBytes, kBlockSize);
        return true;
    }
    return false;
}

void tFatVolumeDevice::_FreeBlocks(tBlockList& list, size_t keep) {
    while (list.blocks.size() > keep) {
        mBlockMap[list.blocks.back()] = 0;
        list.blocks.pop_back();
        mFreeBytes += kBlockSize;
    }
    if (!list.blocks.empty()) mBlockMap[list.blocks.back()] = list.blocks.back();
}

bool tFatVolumeDevice::_WriteDirectory() {
    const int32_t count = static_cast<int32_t>(mItems.size());
    std::vector<uint8_t> image(size_t(mDirectoryBlocks) * kBlockSize, 0);
    uint8_t* p = image.data();
    PutLe16(p, kBlockTableVersion);
    PutLe16(p + 4, static_cast<uint16_t>(count));
    std::memcpy(p + 6, mVolumeName, sizeof mVolumeName);
    uint8_t* item = p + kHeaderSize;
    for (const tDirItem& entry : mItems) {
        PutLe32(item, entry.size);
        PutLe16(item + 4, entry.firstBlock);
        PutLe16(item + 6, entry.attributes);
        PutLe16(item + 8, entry.kind);
        std::memcpy(item + 10, entry.name, sizeof entry.name);
        PutLe32(item + 40, entry.date);
        item += kItemSize;
    }
    for (int32_t b = 0; b < mTotalBlocks; ++b) PutLe16(item + 2 * b, mBlockMap[size_t(b)]);
    const int32_t checked = kHeaderSize + count * kItemSize + mTotalBlocks * 2;
    PutLe16(p + checked, ByteSum16(p, checked));
    bool ok = true;
    for (int32_t c = 0; c < 2; ++c)
        for (int32_t k = 0; k < mDirectoryBlocks; ++k)
            ok = _WriteBlockTableBlock(c + 2 * k, p + size_t(k) * kBlockSize) && ok;
    return ok;
}

int32_t tFatVolumeDevice::FormatBlockTable(const tString& name) {
    if (!mPresent) return 1;
    std::string text;
    _ToLatin1(name, text);
    if (text.size() > 30) text.resize(30);
    std::memset(mVolumeName, 0, sizeof mVolumeName);
    std::memcpy(mVolumeName, text.data(), text.size());
    mFileCount = 30;
    mDirectoryBlocks = _DirectoryBlocks(mFileCount);
    mFreeBytes = uint64_t(std::max(0, mTotalBlocks - 2 * mDirectoryBlocks)) * kBlockSize;
    mItems.assign(size_t(mFileCount), tDirItem{});
    mBlockMap.assign(size_t(mTotalBlocks), 0);
    mBlockLists.clear();
    mFatMode = 0;
    _WriteDirectory();
    return Mount();
}

bool tFatVolumeDevice::_MountBlockTable() {
    mFatMode = 0;
    mBlockLists.clear();
    mItems.clear();
    mFileCount = 0;
    std::vector<uint8_t> first(kBlockSize);
    bool accepted = false;
    for (int32_t c = 0; c < 2 && !accepted; ++c) {
        if (!_ReadBlockTableBlock(c, first.data())) {
            mFreeBytes = 0;
            mPresent = 0;
            return false;
        }
        const uint16_t version = GetLe16(first.data());
        const int32_t count = GetLe16(first.data() + 4);
        const int16_t blocks = _DirectoryBlocks(count);
        if ((version >> 8) > 2 || count <= 0 || count >= 1000 || blocks <= 0) continue;
        if (c + 2 * (blocks - 1) >= mTotalBlocks) continue;
        std::vector<uint8_t> image(size_t(blocks) * kBlockSize);
        std::memcpy(image.data(), first.data(), kBlockSize);
        bool read = true;
        for (int32_t k = 1; k < blocks && read; ++k)
            read = _ReadBlockTableBlock(c + 2 * k, image.data() + size_t(k) * kBlockSize);
        if (!read) continue;
        const int32_t checked = kHeaderSize + count * kItemSize + mTotalBlocks * 2;
        if (ByteSum16(image.data(), checked) != GetLe16(image.data() + checked)) continue;
        accepted = true;
        mDirectoryBlocks = blocks;
        mFileCount = static_cast<int16_t>(count);
        std::memcpy(mVolumeName, image.data() + 6, sizeof mVolumeName);
        const uint8_t* item = image.data() + kHeaderSize;
        mItems.resize(size_t(count));
        for (tDirItem& entry : mItems) {
            entry.size = GetLe32(item);
            entry.firstBlock = GetLe16(item + 4);
            entry.attributes = GetLe16(item + 6);
            entry.kind = GetLe16(item + 8);
            std::memcpy(entry.name, item + 10, sizeof entry.name);
            entry.date = GetLe32(item + 40);
            item += kItemSize;
        }
        mBlockMap.resize(size_t(mTotalBlocks));
        for (int32_t b = 0; b < mTotalBlocks; ++b) mBlockMap[size_t(b)] = GetLe16(item + 2 * b);
        mFreeBytes = uint64_t(mTotalBlocks - 2 * blocks) * kBlockSize;
    }
    if (!accepted) {
        mFormatted = 0;
        return true;
    }
    mFormatted = 1;
    const int32_t firstData = 2 * mDirectoryBlocks;
    mBlockLists.assign(mItems.size(), tBlockList{});
    std::vector<uint8_t> taken(size_t(mTotalBlocks), 0);
    for (size_t i = 0; i < mItems.size(); ++i) {
        const tDirItem& entry = mItems[i];
        if (entry.size == 0) continue;
        const size_t most = (entry.size + kBlockSize - 1) / kBlockSize;
        int32_t block = entry.firstBlock;
        tBlockList& list = mBlockLists[i];
        // A chain that leaves the data area or meets a block already taken ends there.
        while (list.blocks.size() < most && block >= firstData && block < mTotalBlocks &&
               !taken[size_t(block)]) {
            taken[size_t(block)] = 1;
            list.blocks.push_back(static_cast<uint16_t>(block));
            mFreeBytes -= std::min<uint64_t>(mFreeBytes, kBlockSize);
            if (mBlockMap[size_t(block)] == block) break;
            block = mBlockMap[size_t(block)];
        }
    }
    std::fill(mBlockMap.begin(), mBlockMap.end(), 0);
    for (const tBlockList& list : mBlockLists) {
        for (size_t k = 0; k < list.blocks.size(); ++k)
            mBlockMap[list.blocks[k]] =
                k + 1 < list.blocks.size() ? list.blocks[k + 1] : list.blocks[k];
    }
    return true;
}
