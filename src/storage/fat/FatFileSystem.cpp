#include "storage/fat/FatFileSystem.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "storage/devices/SectorDevice.h"
#include "storage/devices/StorageLock.h"
#include "storage/fat/FatDirectory.h"
#include "storage/fat/FatVolume.h"
#include "storage/fat/LittleEndian.h"

namespace {

constexpr int32_t kNodes = 22;
constexpr uint32_t kWholeRun = 0xFFFFFFFF;
constexpr int32_t kSectorSize = tFatVolume::kSectorSize;

// The directory entry of an open file, shared by every handle on that file.
struct tFatNode {
    bool used = false;
    tFatFolder folder;
    tFatEntry entry;
    int16_t opens = 0;
    bool changed = false;
};

struct tFatHandle {
    bool free = true;
    int16_t node = -1;
    int16_t flags = 0;
    uint32_t position = 0;
    // The cluster at chain index chainIndex of the file (0 when not yet walked).
    uint32_t cluster = 0;
    uint32_t chainIndex = 0;
};

struct tFatContext {
    int16_t error = kFatOk;
    int16_t defaultVolume = 0;
    tFatVolume volumes[kFatVolumes];
    tSectorDevice* devices[kFatVolumes] = {};
    tFatHandle handles[kFatHandles];
    tFatNode nodes[kNodes];
};

tFatContext& _Context() {
    static tFatContext context;
    return context;
}

tFatVolume& _Volume() { return _Context().volumes[0]; }

bool _Fail(int16_t error) {
    _Context().error = error;
    return false;
}

bool _Writable(int16_t flags) { return (flags & 3) != 0; }

void _Stamp(uint8_t* raw) {
    PutLe16(raw + 22, FatClockTime());
    PutLe16(raw + 24, FatClockDate());
}

bool _Mount(int16_t volume) {
    tFatContext& context = _Context();
    if (volume < 0 || volume >= kFatVolumes) return _Fail(kFatNoVolume);
    tFatVolume& v = context.volumes[volume];
    if (v.Mounted()) return true;
    const int16_t error = v.Mount(context.devices[volume]);
    return error == kFatOk || _Fail(error);
}

void _DropVolume(int16_t volume) {
    tFatContext& context = _Context();
    context.volumes[volume].Release();
    for (tFatHandle& handle : context.handles) handle = tFatHandle{};
    for (tFatNode& node : context.nodes) node.used = false;
}

tFatFolder _Root() {
    tFatVolume& v = _Volume();
    if (v.Type() == tFatVolume::kFat32) return {v.RootCluster(), false};
    return {0, true};
}

// The folder an entry stands for; a ".." entry of cluster 0 is the root.
tFatFolder _FolderOf(const tFatEntry& entry) {
    const uint32_t cluster = entry.Cluster(_Volume().Type() == tFatVolume::kFat32);
    return cluster == 0 ? _Root() : tFatFolder{cluster, false};
}

bool _IsFat32() { return _Volume().Type() == tFatVolume::kFat32; }

// A path split into the folder that holds its last component and that component.
struct tFatPath {
    tFatFolder folder;
    tFatName name;
    bool hasName = false;
    const char* nameText = nullptr;  // the last component in the path
};

// Mounts the path's volume and walks its folders; the last component is parsed, not looked
// up. Sets the error (2 for a missing folder or bad name) and returns false on failure.
bool _Resolve(const char* path, tFatPath& result) {
    if (!path) return _Fail(kFatNotFound);
    int16_t volume = _Context().defaultVolume;
    if (path[0] && path[1] == ':') {
        const char letter = static_cast<char>(path[0] & ~0x20);
        if (letter < 'A' || letter > 'Z') return _Fail(kFatNotFound);
        volume = static_cast<int16_t>(letter - 'A');
        path += 2;
    }
    if (!_Mount(volume)) return false;
    result.folder = _Root();
    result.hasName = false;
    const char* p = path;
    for (;;) {
        while (*p == '\\' || *p == '/') ++p;
        if (!*p) return true;
        const char* end = p;
        while (*end && *end != '\\' && *end != '/') ++end;
        const char* next = end;
        while (*next == '\\' || *next == '/') ++next;
        if (!FatParseName(p, static_cast<int32_t>(end - p), result.name))
            return _Fail(kFatNotFound);
        if (!*next) {
            result.hasName = true;
            result.nameText = p;
            return true;
        }
        tFatDirectory folder(_Volume(), result.folder);
        tFatEntry entry;
        const tFatDirectory::tResult found = folder.Find(result.name, entry);
        if (found == tFatDirectory::kDamaged) return _Fail(kFatNoSpace);
        if (found != tFatDirectory::kFound ||
            (entry.Attributes() & (tFatDirectory::kAttrFolder | tFatDirectory::kAttrLabel)) !=
                tFatDirectory::kAttrFolder)
            return _Fail(kFatNotFound);
        result.folder = _FolderOf(entry);
        p = next;
    }
}

// Looks the path's last component up: 1 found, 0 absent, -1 failed (error set).
int32_t _Lookup(const char* path, tFatPath& where, tFatEntry& entry) {
    if (!_Resolve(path, where)) return -1;
    if (!where.hasName) {
        _Fail(kFatNotFound);
        return -1;
    }
    tFatDirectory folder(_Volume(), where.folder);
    const tFatDirectory::tResult found = folder.Find(where.name, entry);
    if (found == tFatDirectory::kDamaged) {
        _Fail(kFatNoSpace);
        return -1;
    }
    return found == tFatDirectory::kFound ? 1 : 0;
}

tFatNode* _NodeAt(const tFatFolder& folder, uint32_t number) {
    for (tFatNode& node : _Context().nodes)
        if (node.used && node.folder == folder && node.entry.number == number) return &node;
    return nullptr;
}

// Adds an entry for a new name to a folder: an 8.3 name as it stands, or a long name with a
// generated short name. raw supplies everything but the name.
bool _AddNamed(const tFatFolder& where, const tFatName& name, uint8_t raw[32], tFatEntry& entry) {
    tFatDirectory folder(_Volume(), where);
    raw[12] = 0;  // no case flags: the name is written as given
    if (name.fitsShort) {
        std::memcpy(raw, name.shortName, 11);
        if (raw[0] == 0xE5) raw[0] = 0x05;
        return folder.Add(raw, nullptr, 0, entry);
    }
    if (!folder.MakeShortName(name, raw)) return false;
    return folder.Add(raw, name.longName, name.longLength, entry);
}

tFatHandle* _Handle(int16_t handle) {
    if (handle < 0 || handle >= kFatHandles || _Context().handles[handle].free) {
        _Fail(kFatBadHandle);
        return nullptr;
    }
    return &_Context().handles[handle];
}

// The cluster at chain index index of the handle's file. False at the end of the chain (end
// set, the handle then rests on the last cluster, or none for an empty file) or on damage.
bool _ClusterAt(tFatHandle& handle, tFatNode& node, uint32_t index, uint32_t& cluster, bool& end) {
    tFatVolume& v = _Volume();
    end = false;
    const uint32_t first = node.entry.Cluster(_IsFat32());
    if (first == 0) {
        handle.cluster = 0;
        end = true;
        return false;
    }
    if (!v.ValidCluster(first) || index >= v.ClusterCount()) return false;
    if (handle.cluster == 0 || handle.chainIndex > index) {
        handle.cluster = first;
        handle.chainIndex = 0;
    }
    while (handle.chainIndex < index) {
        uint32_t following;
        const int32_t length = v.Run(handle.cluster, kWholeRun, following);
        if (length < 0) return false;
        const uint32_t left = index - handle.chainIndex;
        if (left < static_cast<uint32_t>(length)) {
            handle.cluster += left;
            handle.chainIndex = index;
            break;
        }
        if (following == 0) {
            handle.cluster += length - 1;
            handle.chainIndex += length - 1;
            end = true;
            return false;
        }
        handle.cluster = following;
        handle.chainIndex += length;
        if (handle.chainIndex >= v.ClusterCount()) return false;
    }
    cluster = handle.cluster;
    return true;
}

// The 11 name bytes of a label (cut at 11 characters, upper-cased, blank-padded); false when a
// character is not allowed or the label is blank.
bool _LabelName(const char* label, uint8_t (&name)[11]) {
    static constexpr char kLabelSpecials[] = " !#$%&'()-@^_`{}~";
    if (!label) return false;
    std::memset(name, ' ', sizeof name);
    bool blank = true;
    for (int32_t i = 0; i < 11 && label[i]; ++i) {
        char c = label[i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
        const bool letterOrDigit = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit && !std::strchr(kLabelSpecials, c)) return false;
        if (c != ' ') blank = false;
        name[i] = static_cast<uint8_t>(c);
    }
    return !blank;
}

}  // namespace

void FatSetError(int16_t error) { _Context().error = error; }

tSectorDevice* FatDeviceOf(int16_t volume) {
    return volume >= 0 && volume < kFatVolumes ? _Context().devices[volume] : nullptr;
}

void FatAttachDevice(int16_t volume, tSectorDevice* device) {
    tStorageLock lock;
    if (volume < 0 || volume >= kFatVolumes) return;
    if (_Context().devices[volume] != device) _DropVolume(volume);
    _Context().devices[volume] = device;
}

int32_t FatInit() {
    tStorageLock lock;
    _Context();
    return 0;
}

int32_t FatMountVolume(int16_t volume) {
    tStorageLock lock;
    _Context().error = kFatOk;
    if (!_Mount(volume)) return 0;
    return 1;
}

void FatReleaseVolume(int16_t volume) {
    tStorageLock lock;
    if (volume >= 0 && volume < kFatVolumes) _DropVolume(volume);
}

void FatShutdownVolume(int16_t volume) {
    tStorageLock lock;
    if (volume < 0 || volume >= kFatVolumes) return;
    if (_Context().volumes[volume].Mounted()) _Context().volumes[volume].Flush();
    _DropVolume(volume);
}

int16_t FatOpen(const char* path, int16_t flags, int32_t mode) {
    tStorageLock lock;
    tFatContext& context = _Context();
    context.error = kFatOk;
    int16_t slot = -1;
    for (int16_t i = 0; i < kFatHandles && slot < 0; ++i)
        if (context.handles[i].free) slot = i;
    if (slot < 0) {
        _Fail(kFatTooManyOpen);
        return -1;
    }
    tFatPath where;
    tFatEntry entry;
    const int32_t found = _Lookup(path, where, entry);
    if (found < 0) return -1;
    tFatVolume& v = _Volume();
    const bool write = _Writable(flags);
    if (found) {
        if (entry.Attributes() & (tFatDirectory::kAttrFolder | tFatDirectory::kAttrLabel))
            return _Fail(kFatAccess), -1;
        if ((flags & (kFatOpenCreate | kFatOpenExclusive)) == (kFatOpenCreate | kFatOpenExclusive))
            return _Fail(kFatExists), -1;
        if (write && (entry.Attributes() & tFatDirectory::kAttrReadOnly))
            return _Fail(kFatAccess), -1;
        if (flags & kFatOpenTruncate) {
            tFatNode* shared = _NodeAt(where.folder, entry.number);
            if (shared && shared->opens > 0) return _Fail(kFatAccess), -1;
            const tFatEntry before = entry;
            const uint32_t first = entry.Cluster(_IsFat32());
            entry.SetCluster(0, _IsFat32());
            entry.SetSize(0);
            tFatDirectory folder(v, where.folder);
            if (!folder.Rewrite(entry)) {
                folder.Rewrite(before);
                return _Fail(kFatAccess), -1;
            }
            if (first) v.FreeChain(first);
            if (!v.Flush()) return _Fail(kFatAccess), -1;
        }
    } else {
        if (!(flags & kFatOpenCreate)) return _Fail(kFatNotFound), -1;
        if (!write) return _Fail(kFatAccess), -1;
        if (!FatNameAllowed(where.name)) return _Fail(kFatNotFound), -1;
        uint8_t raw[32] = {};
        raw[11] = mode == kFatModeReadOnly ? tFatDirectory::kAttrReadOnly : 0;
        _Stamp(raw);
        const bool added = _AddNamed(where.folder, where.name, raw, entry);
        if (!v.Flush() || !added) return _Fail(kFatNoSpace), -1;
    }
    tFatNode* node = _NodeAt(where.folder, entry.number);
    if (!node) {
        for (tFatNode& candidate : context.nodes)
            if (!candidate.used) {
                node = &candidate;
                break;
            }
        if (!node) return _Fail(kFatTooManyOpen), -1;
        node->used = true;
        node->folder = where.folder;
        node->entry = entry;
        node->opens = 0;
        node->changed = false;
    }
    ++node->opens;
    tFatHandle& handle = context.handles[slot];
    handle = tFatHandle{};
    handle.free = false;
    handle.node = static_cast<int16_t>(node - context.nodes);
    handle.flags = flags;
    return slot;
}

int32_t FatRead(int16_t handleNumber, void* buffer, int32_t count) {
    tStorageLock lock;
    _Context().error = kFatOk;
    tFatHandle* handle = _Handle(handleNumber);
    if (!handle) return -1;
    if (!buffer || count <= 0) return 0;
    tFatNode& node = _Context().nodes[handle->node];
    tFatVolume& v = _Volume();
    const uint32_t size = node.entry.Size();
    if (handle->position >= size) return 0;
    uint32_t remaining = std::min(static_cast<uint32_t>(count), size - handle->position);
    const uint32_t start = handle->position;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    const uint32_t bytesPerCluster = v.BytesPerCluster();
    while (remaining > 0) {
        const uint32_t position = handle->position;
        uint32_t cluster;
        bool end;
        if (!_ClusterAt(*handle, node, position / bytesPerCluster, cluster, end)) break;
        const uint32_t offset = position % bytesPerCluster;
        const uint32_t sector = v.ClusterToSector(cluster) + offset / kSectorSize;
        const uint32_t inSector = offset % kSectorSize;
        uint32_t done;
        if (inSector != 0 || remaining < static_cast<uint32_t>(kSectorSize)) {
            const uint8_t* data = v.LoadSector(sector);
            if (!data) break;
            done = std::min(kSectorSize - inSector, remaining);
            std::memcpy(out, data + inSector, done);
        } else {
            uint32_t following;
            const int32_t run = v.Run(cluster, kWholeRun, following);
            if (run < 0) break;
            const uint32_t available = run * v.SectorsPerCluster() - offset / kSectorSize;
            const uint32_t sectors = std::min(available, remaining / kSectorSize);
            if (!v.ReadSectors(sector, out, sectors)) break;
            done = sectors * kSectorSize;
        }
        out += done;
        remaining -= done;
        handle->position += done;
    }
    if (remaining > 0) {
        handle->position = start;
        _Fail(kFatNoSpace);
        return -1;
    }
    return static_cast<int32_t>(handle->position - start);
}

int32_t FatWrite(int16_t handleNumber, const void* buffer, int32_t count) {
    tStorageLock lock;
    _Context().error = kFatOk;
    tFatHandle* handle = _Handle(handleNumber);
    if (!handle) return -1;
    if (!_Writable(handle->flags)) return _Fail(kFatBadHandle), -1;
    if (!buffer || count <= 0) return 0;
    tFatNode& node = _Context().nodes[handle->node];
    tFatVolume& v = _Volume();
    const bool fat32 = _IsFat32();
    if (handle->flags & kFatOpenAppend) handle->position = node.entry.Size();
    const uint32_t start = handle->position;
    if (uint64_t{start} + count > INT32_MAX) return _Fail(kFatNoSpace), -1;
    const uint8_t* in = static_cast<const uint8_t*>(buffer);
    uint32_t remaining = static_cast<uint32_t>(count);
    const uint32_t bytesPerCluster = v.BytesPerCluster();
    // Clusters added by this call, given back when it fails.
    uint32_t addedAfter = 0, addedFirst = 0;
    bool failed = false;
    while (remaining > 0 && !failed) {
        const uint32_t position = handle->position;
        const uint32_t index = position / bytesPerCluster;
        uint32_t cluster;
        bool end;
        if (!_ClusterAt(*handle, node, index, cluster, end)) {
            const uint32_t last = handle->cluster;
            // The chain must end exactly where the new clusters go.
            if (!end || (last != 0 && handle->chainIndex + 1 != index) || (last == 0 && index)) {
                failed = true;
                break;
            }
            const uint32_t needed =
                static_cast<uint32_t>((uint64_t{position} + remaining + bytesPerCluster - 1) /
                                      bytesPerCluster) -
                index;
            uint32_t first;
            if (!v.Allocate(last, needed, first)) {
                failed = true;
                break;
            }
            if (!addedFirst) {
                addedFirst = first;
                addedAfter = last;
            }
            if (last == 0) node.entry.SetCluster(first, fat32);
            node.changed = true;
            continue;
        }
        const uint32_t offset = position % bytesPerCluster;
        const uint32_t sector = v.ClusterToSector(cluster) + offset / kSectorSize;
        const uint32_t inSector = offset % kSectorSize;
        uint32_t done;
        if (inSector != 0 || remaining < static_cast<uint32_t>(kSectorSize)) {
            // Past the end of the file nothing worth keeping is on the medium.
            uint8_t* data = position >= node.entry.Size() && inSector == 0 ? v.ZeroSector(sector)
                                                                           : v.LoadSector(sector);
            if (!data) {
                failed = true;
                break;
            }
            done = std::min(kSectorSize - inSector, remaining);
            std::memcpy(data + inSector, in, done);
            if (!v.StoreSector()) {
                failed = true;
                break;
            }
        } else {
            uint32_t following;
            const int32_t run = v.Run(cluster, kWholeRun, following);
            if (run < 0) {
                failed = true;
                break;
            }
            const uint32_t available = run * v.SectorsPerCluster() - offset / kSectorSize;
            const uint32_t sectors = std::min(available, remaining / kSectorSize);
            if (!v.WriteSectors(sector, in, sectors)) {
                failed = true;
                break;
            }
            done = sectors * kSectorSize;
        }
        in += done;
        remaining -= done;
        handle->position += done;
    }
    if (failed) {
        if (addedFirst) {
            if (addedAfter)
                v.WriteEntry(addedAfter, tFatVolume::kEndOfChain);
            else
                node.entry.SetCluster(0, fat32);
            v.FreeChain(addedFirst);
        }
        v.Flush();
        handle->position = start;
        handle->cluster = 0;
        return _Fail(kFatNoSpace), -1;
    }
    if (handle->position > node.entry.Size()) {
        node.entry.SetSize(handle->position);
        node.changed = true;
    }
    if (!v.Flush()) return _Fail(kFatNoSpace), -1;
    return count;
}

int32_t FatSeek(int16_t handleNumber, int32_t offset, int16_t origin, int16_t& failed) {
    tStorageLock lock;
    _Context().error = kFatOk;
    failed = 1;
    tFatHandle* handle = _Handle(handleNumber);
    if (!handle) return -1;
    const uint32_t size = _Context().nodes[handle->node].entry.Size();
    int64_t base;
    switch (origin) {
        case 0:
            base = 0;
            break;
        case 1:
            base = handle->position;
            break;
        case 2:
            base = size;
            break;
        default:
            return _Fail(kFatInvalid), -1;
    }
    const int64_t target = base + offset;
    if (target < 0) return _Fail(kFatInvalid), -1;
    handle->position = static_cast<uint32_t>(std::min<int64_t>(target, size));
    failed = 0;
    return static_cast<int32_t>(handle->position);
}

int32_t FatTruncate(int16_t handleNumber, int32_t size) {
    tStorageLock lock;
    _Context().error = kFatOk;
    tFatHandle* handle = _Handle(handleNumber);
    if (!handle) return 0;
    if (!_Writable(handle->flags)) return _Fail(kFatBadHandle);
    tFatNode& node = _Context().nodes[handle->node];
    if (node.opens > 1) return _Fail(kFatShared);
    if (size < 0 || static_cast<uint32_t>(size) >= node.entry.Size()) return _Fail(kFatInvalid);
    tFatVolume& v = _Volume();
    const bool fat32 = _IsFat32();
    const uint32_t keep =
        (static_cast<uint32_t>(size) + v.BytesPerCluster() - 1) / v.BytesPerCluster();
    bool ok = true;
    handle->cluster = 0;
    if (keep == 0) {
        const uint32_t first = node.entry.Cluster(fat32);
        node.entry.SetCluster(0, fat32);
        if (first) ok = v.FreeChain(first);
    } else {
        uint32_t last, next;
        bool end;
        if (!_ClusterAt(*handle, node, keep - 1, last, end)) return _Fail(kFatNoSpace);
        const tFatVolume::tLink link = v.Next(last, next);
        if (link == tFatVolume::kLinkCorrupt) return _Fail(kFatNoSpace);
        // A damaged chain may lead back into the part kept: free no more than the size owned.
        const uint32_t owned = static_cast<uint32_t>(
            (uint64_t{node.entry.Size()} + v.BytesPerCluster() - 1) / v.BytesPerCluster());
        if (link == tFatVolume::kLinkNext)
            ok = v.WriteEntry(last, tFatVolume::kEndOfChain) && v.FreeChain(next, owned - keep);
    }
    node.entry.SetSize(static_cast<uint32_t>(size));
    node.changed = true;
    handle->position = std::min(handle->position, static_cast<uint32_t>(size));
    handle->cluster = 0;
    tFatDirectory folder(v, node.folder);
    ok = folder.Rewrite(node.entry) && ok;
    ok = v.Flush() && ok;
    return ok ? 1 : _Fail(kFatNoSpace);
}

int32_t FatClose(int16_t handleNumber) {
    tStorageLock lock;
    _Context().error = kFatOk;
    tFatHandle* handle = _Handle(handleNumber);
    if (!handle) return -1;
    tFatNode& node = _Context().nodes[handle->node];
    bool ok = true;
    if (_Writable(handle->flags) && node.changed) {
        tFatVolume& v = _Volume();
        _Stamp(node.entry.raw);
        tFatDirectory folder(v, node.folder);
        ok = folder.Rewrite(node.entry);
        ok = v.Flush() && ok;
        node.changed = false;
    }
    if (--node.opens <= 0) node.used = false;
    *handle = tFatHandle{};
    if (!ok) return _Fail(kFatNoSpace), -1;
    return 0;
}

int32_t FatMakeDir(const char* path) {
    tStorageLock lock;
    _Context().error = kFatOk;
    tFatPath where;
    tFatEntry entry;
    const int32_t found = _Lookup(path, where, entry);
    if (found < 0) return 0;
    if (found) return _Fail(kFatExists);
    if (!FatNameAllowed(where.name)) return _Fail(kFatNotFound);
    tFatVolume& v = _Volume();
    const bool fat32 = _IsFat32();
    uint32_t cluster;
    if (!v.Allocate(0, 1, cluster)) return v.Flush(), _Fail(kFatNoSpace);
    bool ok = true;
    const uint32_t first = v.ClusterToSector(cluster);
    for (uint32_t s = v.SectorsPerCluster(); s-- > 0 && ok;) {
        uint8_t* data = v.ZeroSector(first + s);
        if (s == 0) {
            // "." names the folder itself, ".." its parent (0 for the root).
            std::memset(data, ' ', 11);
            std::memset(data + 32, ' ', 11);
            data[0] = data[32] = data[33] = '.';
            data[11] = data[43] = tFatDirectory::kAttrFolder;
            _Stamp(data);
            _Stamp(data + 32);
            tFatEntry self, parent;
            self.SetCluster(cluster, fat32);
            parent.SetCluster(where.folder == _Root() ? 0 : where.folder.firstCluster, fat32);
            std::memcpy(data + 20, self.raw + 20, 2);
            std::memcpy(data + 26, self.raw + 26, 2);
            std::memcpy(data + 52, parent.raw + 20, 2);
            std::memcpy(data + 58, parent.raw + 26, 2);
        }
        ok = v.StoreSector();
    }
    uint8_t raw[32] = {};
    raw[11] = tFatDirectory::kAttrFolder;
    _Stamp(raw);
    tFatEntry made;
    made.SetCluster(cluster, fat32);
    std::memcpy(raw + 20, made.raw + 20, 2);
    std::memcpy(raw + 26, made.raw + 26, 2);
    ok = ok && _AddNamed(where.folder, where.name, raw, made);
    if (!ok) v.FreeChain(cluster);
    ok = v.Flush() && ok;
    return ok ? 1 : _Fail(kFatNoSpace);
}

int32_t FatDelete(const char* path) {
    tStorageLock lock;
    _Context().error = kFatOk;
    tFatPath where;
    tFatEntry entry;
    const int32_t found = _Lookup(path, where, entry);
    if (found < 0) return 0;
    if (!found) return _Fail(kFatNotFound);
    constexpr uint8_t kProtected =
        tFatDirectory::kAttrFolder | tFatDirectory::kAttrLabel | tFatDirectory::kAttrReadOnly;
    if (entry.Attributes() & kProtected) return _Fail(kFatAccess);
    const tFatNode* node = _NodeAt(where.folder, entry.number);
    if (node && node->opens > 0) return _Fail(kFatAccess);
    tFatVolume& v = _Volume();
    tFatDirectory folder(v, where.folder);
    if (!folder.Remove(entry)) return _Fail(kFatNoSpace);
    const uint32_t first = entry.Cluster(_IsFat32());
    bool ok = first == 0 || v.FreeChain(first);
    ok = v.Flush() && ok;
    return ok ? 1 : _Fail(kFatNoSpace);
}

int32_t FatRename(const char* oldPath, const char* newPath) {
    tStorageLock lock;
    _Context().error = kFatOk;
    tFatPath from, to;
    tFatEntry entry, existing;
    const int32_t found = _Lookup(oldPath, from, entry);
    if (found < 0) return 0;
    if (!found) return _Fail(kFatNotFound);
    const int32_t taken = _Lookup(newPath, to, existing);
    if (taken < 0) return 0;
    if (taken) return _Fail(kFatExists);
    if (!FatNameAllowed(to.name)) return _Fail(kFatNotFound);
    const uint8_t attributes = entry.Attributes();
    // A folder keeps its place: moving it would need its ".." entry rewritten.
    if ((attributes & tFatDirectory::kAttrLabel) ||
        ((attributes & tFatDirectory::kAttrFolder) && !(to.folder == from.folder)))
        return _Fail(kFatAccess);
    tFatVolume& v = _Volume();
    tFatNode* node = _NodeAt(from.folder, entry.number);
    // An open file's entry in memory may be newer than the one on the medium.
    uint8_t raw[32];
    std::memcpy(raw, node ? node->entry.raw : entry.raw, 32);
    tFatEntry added;
    // The new entry is written first, so that a failure leaves the file where it was.
    if (!_AddNamed(to.folder, to.name, raw, added)) return v.Flush(), _Fail(kFatNoSpace);
    tFatDirectory oldFolder(v, from.folder);
    if (!oldFolder.Remove(entry)) {
        tFatDirectory newFolder(v, to.folder);
        newFolder.Remove(added);
        return v.Flush(), _Fail(kFatNoSpace);
    }
    if (node) {
        node->folder = to.folder;
        node->entry = added;
    }
    return v.Flush() ? 1 : _Fail(kFatNoSpace);
}

int32_t FatReplace(const char* newPath, const char* oldPath) {
    tStorageLock lock;
    _Context().error = kFatOk;
    tFatPath from, to;
    tFatEntry made, old;
    const int32_t foundNew = _Lookup(newPath, from, made);
    if (foundNew < 0) return 0;
    const int32_t foundOld = foundNew ? _Lookup(oldPath, to, old) : 0;
    if (foundOld < 0) return 0;
    if (!foundNew || !foundOld) return _Fail(kFatNotFound);
    constexpr uint8_t kNotAFile = tFatDirectory::kAttrFolder | tFatDirectory::kAttrLabel;
    const tFatNode* newNode = _NodeAt(from.folder, made.number);
    const tFatNode* oldNode = _NodeAt(to.folder, old.number);
    if ((made.Attributes() & kNotAFile) ||
        (old.Attributes() & (kNotAFile | tFatDirectory::kAttrReadOnly)) ||
        (from.folder == to.folder && made.number == old.number) ||
        (newNode && newNode->opens > 0) || (oldNode && oldNode->opens > 0))
        return _Fail(kFatAccess);
    tFatVolume& v = _Volume();
    const bool fat32 = _IsFat32();
    // The new name goes first; its clusters stay allocated for the old name.
    tFatDirectory newFolder(v, from.folder);
    if (!newFolder.Remove(made)) return v.Flush(), _Fail(kFatNoSpace);
    // The old name takes the new data in one directory write: attributes, dates, cluster, size.
    tFatEntry replaced = old;
    std::memcpy(replaced.raw + 11, made.raw + 11, 21);
    replaced.raw[12] = old.raw[12];  // the name's case flags belong to the name
    const uint32_t newFirst = made.Cluster(fat32);
    const uint32_t oldFirst = old.Cluster(fat32);
    tFatDirectory oldFolder(v, to.folder);
    if (!oldFolder.Rewrite(replaced)) {
        if (newFirst) v.FreeChain(newFirst);
        v.Flush();
        return _Fail(kFatNoSpace);
    }
    // Last, the old data is freed.
    bool ok = oldFirst == 0 || v.FreeChain(oldFirst);
    ok = v.Flush() && ok;
    return ok ? 1 : _Fail(kFatNoSpace);
}

int32_t FatGetAttributes(const char* path, int16_t& attributes) {
    tStorageLock lock;
    _Context().error = kFatOk;
    tFatPath where;
    tFatEntry entry;
    const int32_t found = _Lookup(path, where, entry);
    if (found <= 0) return _Fail(kFatNotFound);
    attributes = entry.Attributes();
    return 1;
}

int32_t FatSetAttributes(const char* path, int16_t attributes) {
    tStorageLock lock;
    _Context().error = kFatOk;
    tFatPath where;
    tFatEntry entry;
    const int32_t found = _Lookup(path, where, entry);
    if (found <= 0) return _Fail(kFatNotFound);
    constexpr uint8_t kFixed = tFatDirectory::kAttrFolder | tFatDirectory::kAttrLabel;
    // The folder and label bits stay, and no entry may come to look like a long-name piece.
    if (((attributes ^ entry.Attributes()) & kFixed) ||
        (attributes & 0x3F) == tFatDirectory::kAttrLongName)
        return _Fail(kFatNotFound);
    tFatNode* node = _NodeAt(where.folder, entry.number);
    tFatEntry& target = node ? node->entry : entry;
    target.raw[11] = static_cast<uint8_t>(attributes & 0x3F);
    tFatDirectory folder(_Volume(), where.folder);
    return folder.Rewrite(target) ? 1 : _Fail(kFatNoSpace);
}

int32_t FatFindFirst(tFatFind& find, const char* pattern) {
    tStorageLock lock;
    _Context().error = kFatOk;
    find.active = 0;
    tFatPath where;
    if (!_Resolve(pattern, where)) return 0;
    if (!where.hasName) return _Fail(kFatNotFound);
    const int32_t length = where.name.longLength;
    std::memcpy(find.pattern, where.nameText, length);
    find.pattern[length] = 0;
    find.folderCluster = where.folder.firstCluster;
    find.fixedRoot = where.folder.fixedRoot ? 1 : 0;
    find.nextEntry = 0;
    find.generation = _Volume().Generation();
    find.volume = 0;
    find.active = 1;
    return FatFindNext(find);
}

int32_t FatFindNext(tFatFind& find) {
    tStorageLock lock;
    _Context().error = kFatOk;
    tFatVolume& v = _Volume();
    if (!find.active || !v.Mounted() || find.generation != v.Generation())
        return _Fail(kFatNotFound);
    tFatName name;
    if (!FatParseName(find.pattern, static_cast<int32_t>(std::strlen(find.pattern)), name))
        return _Fail(kFatNotFound);
    tFatDirectory folder(v, {find.folderCluster, find.fixedRoot != 0});
    folder.Rewind(find.nextEntry);
    tFatEntry entry;
    for (;;) {
        const tFatDirectory::tResult result = folder.Next(entry);
        if (result != tFatDirectory::kFound) {
            find.active = 0;
            return _Fail(result == tFatDirectory::kDamaged ? kFatNoSpace : kFatNotFound);
        }
        if (tFatDirectory::Matches(name, entry)) break;
    }
    find.nextEntry = entry.number + 1;
    std::memcpy(find.name, entry.raw, 8);
    if (entry.raw[0] == 0x05) find.name[0] = static_cast<char>(0xE5);
    find.name[8] = 0;
    std::memcpy(find.extension, entry.raw + 8, 3);
    find.extension[3] = 0;
    find.attributes = entry.Attributes();
    find.time = static_cast<uint16_t>(GetLe16(entry.raw + 22));
    find.date = static_cast<uint16_t>(GetLe16(entry.raw + 24));
    find.size = entry.Size();
    find.longName[0] = 0;
    bool narrow = true;
    for (int32_t i = 0; i < entry.longLength; ++i) narrow = narrow && entry.longName[i] <= 0xFF;
    if (narrow) {
        for (int32_t i = 0; i < entry.longLength; ++i)
            find.longName[i] = static_cast<char>(entry.longName[i]);
        find.longName[entry.longLength] = 0;
    }
    return 1;
}

void FatFindDone(tFatFind& find) {
    tStorageLock lock;
    find.active = 0;
}

uint64_t FatFreeSpace(int16_t volume) {
    tStorageLock lock;
    _Context().error = kFatOk;
    if (!_Mount(volume)) return 0;
    const int64_t free = _Context().volumes[volume].FreeClusters();
    if (free < 0) return _Fail(kFatNoSpace), 0;
    return static_cast<uint64_t>(free) * _Context().volumes[volume].BytesPerCluster();
}

uint32_t FatClusterSize(int16_t volume) {
    tStorageLock lock;
    if (volume < 0 || volume >= kFatVolumes || !_Context().volumes[volume].Mounted()) return 0;
    return _Context().volumes[volume].BytesPerCluster();
}

uint32_t FatClusterCount(int16_t volume) {
    tStorageLock lock;
    if (volume < 0 || volume >= kFatVolumes || !_Context().volumes[volume].Mounted()) return 0;
    return _Context().volumes[volume].ClusterCount();
}

bool FatLabelAllowed(const char* label) {
    uint8_t name[11];
    return _LabelName(label, name);
}

int32_t FatSetVolumeLabel(int16_t volume, const char* label) {
    tStorageLock lock;
    _Context().error = kFatOk;
    uint8_t name[11];
    if (!_LabelName(label, name)) return _Fail(kFatNotFound);
    if (!_Mount(volume)) return 0;
    tFatVolume& v = _Volume();
    tFatDirectory root(v, _Root());
    tFatEntry entry;
    tFatDirectory::tResult result;
    while ((result = root.Next(entry)) == tFatDirectory::kFound)
        if ((entry.Attributes() & (tFatDirectory::kAttrLabel | tFatDirectory::kAttrFolder)) ==
            tFatDirectory::kAttrLabel)
            break;
    if (result == tFatDirectory::kDamaged) return _Fail(kFatNoSpace);
    bool ok;
    if (result == tFatDirectory::kFound) {
        std::memcpy(entry.raw, name, 11);
        ok = root.Rewrite(entry);
    } else {
        uint8_t raw[32] = {};
        std::memcpy(raw, name, 11);
        raw[11] = tFatDirectory::kAttrLabel;
        _Stamp(raw);
        ok = root.Add(raw, nullptr, 0, entry);
    }
    // Other systems read the label from the boot sector as well.
    ok = ok && v.WriteBootLabel(name);
    ok = v.Flush() && ok;
    return ok ? 1 : _Fail(kFatNoSpace);
}

int16_t FatGetError() {
    tStorageLock lock;
    return _Context().error;
}
