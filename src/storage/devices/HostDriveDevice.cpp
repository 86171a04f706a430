/*
 * Presents the plain files of one or two host folders as a device's flat file table.
 * GetMediaIdentity chooses between card drive and map folder and has to run before Mount, which
 * fills mEntries; an entry's position there is the index the other methods take. Reading opens the
 * host file for each block, unless the entry is being written, when the write handle serves both.
 * A write runs from CreateFile or OpenFileForWrite through WriteBlock to CloseFileForWrite, where
 * the file gets its final length and a temporary file takes over the old name.
 */
#include "storage/devices/HostDriveDevice.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "base/text/Char16.h"
#include "base/text/Languages.h"
#include "host/CardDrive.h"
#include "host/HostFileNames.h"
#include "storage/devices/CardFileKind.h"
#include "storage/flash/StorageManager.h"

namespace {

// Host names are bytes; each byte is one text cell of glyph set 0.
tString _ToText(const std::string& bytes) {
    tString text;
    text.Reserve(static_cast<int32_t>(bytes.size()));
    for (char c : bytes) text += tChar16::Make(static_cast<uint8_t>(c));
    return text;
}

// Characters a card name may not hold besides the separators and control characters.
constexpr char kRefused[] = "/\\:*?\"<>|";

// The sub-folder of folder whose name equals name without regard to letter case; empty when
// there is none.
std::string _SubFolder(const std::string& folder, const char* name) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return {};
    std::string found;
    while (dirent* entry = readdir(dir)) {
        if (strcasecmp(entry->d_name, name) != 0) continue;
        const std::string path = folder + "/" + entry->d_name;
        struct stat info {};
        // A plain file with the matching name is passed over and the search goes on; stat follows
        // links, so a link to a folder counts.
        if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            found = path;
            break;
        }
    }
    closedir(dir);
    return found;
}

// The sub-folder (matched without regard to case), created when absent; empty on failure.
std::string _EnsureSubFolder(const std::string& folder, const char* name) {
    std::string path = _SubFolder(folder, name);
    if (!path.empty()) return path;
    path = folder + "/" + name;
    if (mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) return {};
    return path;
}

}  // namespace

tHostDriveDevice::tHostDriveDevice(int16_t instance, int16_t slot)
    : tStorageDevice(instance, slot) {
    mKind = kKindHostDrive;
    mFileCount = kMaxFiles;
    mSectorSize = kStartSectorSize;
    // Mount later lowers mSectorSize to 512 and leaves this larger buffer in place, so the blocks
    // read after it fit.
    AllocateBlockBuffer(kStartSectorSize);
    mPresent = 0;
    mFormatted = 1;
}

tHostDriveDevice::~tHostDriveDevice() { _CloseWrites(false); }

// Ends the open writes without any rename. With keep false the temporary files are deleted and the
// files they were to replace stay as they were; a file written under its own name stays on the
// host with the blocks written so far.
void tHostDriveDevice::_CloseWrites(bool keep) {
    for (tEntry& entry : mEntries) {
        if (entry.writeFile < 0) continue;
        close(entry.writeFile);
        entry.writeFile = -1;
        if (!entry.tempPath.empty() && !keep) unlink(entry.tempPath.c_str());
    }
}

void tHostDriveDevice::ForgetFiles() {
    // The medium went away: what was being written on it is abandoned.
    _CloseWrites(false);
    mEntries.clear();
    mUsed = 0;
}

int32_t tHostDriveDevice::GetMediaIdentity() {
    mCardDrive = false;
    if (mInstance == 0) return 1;
    mCardDrive = true;
    tCardDriveVolume volume;
    int32_t identity = -1;
    if (FindCardDrive(volume) && !volume.folder.empty()) {
        identity = volume.identity;
        mCardFolder = volume.folder;
        mLabel = volume.label.substr(0, kMaxLabel);
    } else {
        mCardFolder.clear();
    }
    // After a time without a card mRemembered is -1, and the next card is taken over without being
    // reported as a change. Going from identity 7 straight to 9 gives 10 once and 9 from then on.
    if (mRemembered == -1) mRemembered = identity;
    if (identity != mRemembered) {
        mRemembered = identity;
        return identity + 1;
    }
    return identity;
}

int32_t tHostDriveDevice::Mount() {
    if (mCardDrive) {
        mFolder = mCardFolder;
    } else {
        mFolder = HostFileNames().mapsFolder + "/Maps" + std::to_string(mInstance);
    }
    // Without a folder the mount ends with 0, the same result as success, and leaves the table and
    // mPresent as they were.
    if (mFolder.empty()) return 0;
    // Has to come before the scan: _Scan does not skip names with a leading dot, so a leftover
    // temporary file would be listed as a file of its own.
    _CloseWrites(false);
    mEntries.clear();
    mEntries.reserve(kMaxFiles);
    mUsed = 0;
    _Scan(mFolder);
    const std::string seaChart = _SubFolder(mFolder, "SeaChart");
    const std::string charts = seaChart.empty() ? std::string() : _SubFolder(seaChart, "Charts");
    if (!charts.empty()) _Scan(charts);
    mPresent = 1;
    mFormatted = 1;
    mFreeBytes = 0;
    mSectorSize = kSectorSize;
    if (mCardDrive) _RefreshFree();
    return 0;
}

void tHostDriveDevice::_RefreshFree() {
    if (mCardDrive && !mFolder.empty()) mFreeBytes = HostFreeBytes(mFolder);
}

void tHostDriveDevice::_Scan(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    while (dirent* entry = readdir(dir)) {
        if (mUsed >= kMaxFiles) break;
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        _Add(folder, entry->d_name);
    }
    closedir(dir);
}

void tHostDriveDevice::_Add(const std::string& folder, const std::string& name) {
    const std::string path = folder + "/" + name;
    struct stat info {};
    // Only plain files: reading a pipe or a device could block the storage lock for ever.
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return;
    // Sizes are 32-bit offsets in the catalogue: larger files cannot be read and are left out.
    if (info.st_size > INT32_MAX) return;
    tEntry entry;
    entry.path = path;
    entry.size = static_cast<int32_t>(info.st_size);
    entry.kind = GetFileKindOfName(_ToText(name));
    mEntries.push_back(std::move(entry));
    ++mUsed;
}

// An empty path marks a slot whose file is gone. The slot stays in the table and mUsed does not
// shrink, so the indexes of the other files hold until the next Mount or ForgetFiles.
bool tHostDriveDevice::IsFileListed(int16_t index) {
    return _Used(index) && !mEntries[index].path.empty();
}

int32_t tHostDriveDevice::CheckFileName(const tString& name) {
    if (name.Length() == 0 || name.Length() > 255) return 2;
    bool dotsOnly = true;
    for (int32_t i = 0; i < name.Length(); ++i) {
        const uint16_t cell = name.At(i);
        const uint8_t code = tChar16::Code(cell);
        if (tChar16::GlyphSet(cell) != 0 || code < 0x20 || code == 0x7F) return 2;
        if (code < 0x80 && std::strchr(kRefused, static_cast<char>(code))) return 2;
        if (code != '.') dotsOnly = false;
    }
    return dotsOnly ? 2 : 0;
}

int32_t tHostDriveDevice::GetFileSize(int16_t index) {
    return _Used(index) ? mEntries[index].size : 0;
}

int32_t tHostDriveDevice::GetFileKind(int16_t index) {
    return _Used(index) ? mEntries[index].kind : 0;
}

tString& tHostDriveDevice::GetFileName(tString& name, int16_t index) {
    name = _Used(index) ? _ToText(mEntries[index].path) : tString();
    return name;
}

// A volume's name is shown as it stands in every language, like the label of a card.
constexpr tTextArray kFolderVolumeName = NeutralText("Map directory");

tString& tHostDriveDevice::GetVolumeName(tString& name) {
    name = mCardDrive ? _ToText(mLabel) : tString(kFolderVolumeName[0]);
    return name;
}

bool tHostDriveDevice::HasFileId(int16_t index, int32_t id) {
    return _Used(index) && mEntries[index].fileId == id;
}

void tHostDriveDevice::SetFileId(int16_t index, int32_t id) {
    if (_Used(index)) mEntries[index].fileId = id;
}

int32_t tHostDriveDevice::GetFileId(int16_t index) {
    return _Used(index) ? mEntries[index].fileId : -1;
}

const uint8_t* tHostDriveDevice::ReadBlock(int16_t index, int32_t offset) {
    if (!_Used(index) || offset < 0 || mSectorSize <= 0) return nullptr;
    tEntry& entry = mEntries[index];
    uint8_t* buffer = MutableBlockBuffer();
    if (!buffer) return nullptr;
    // An entry being written is read through its write handle. For a file under a temporary name
    // this gives the new data, while entry.path still names the old file.
    int file = entry.writeFile;
    const bool own = file < 0;
    if (own) {
        if (entry.path.empty()) return nullptr;
        file = open(entry.path.c_str(), O_RDONLY | O_CLOEXEC);
        if (file < 0) {
            // The host file vanished: later reads fail at once.
            entry.path.clear();
            return nullptr;
        }
    }
    const ssize_t got = pread(file, buffer, mSectorSize, offset);
    if (own) close(file);
    if (got < 0) return nullptr;
    // The last block is filled up with zeros. For a file of 700 bytes, offset 512 reads 188 bytes
    // and clears the other 324; an offset past the end gives a block of zeros, not nullptr.
    std::memset(buffer + got, 0, mSectorSize - got);
    return buffer;
}

int32_t tHostDriveDevice::CreateFile(int32_t fileId, const tString& name, int32_t, uint8_t,
                                     int32_t kind, int32_t, int16_t& index) {
    index = -1;
    if (!mFormatted || !mCardDrive || mFolder.empty()) return kNoVolume;
    if (CheckFileName(name) != 0) return kBadName;
    if (mUsed >= kMaxFiles) return kTableFull;
    std::string folder = mFolder;
    if (kind == kCardFileVectorChart) {
        folder = _EnsureSubFolder(folder, "SeaChart");
        if (!folder.empty()) folder = _EnsureSubFolder(folder, "Charts");
        if (folder.empty()) return kNotSupported;
    }
    std::string bytes;
    for (int32_t i = 0; i < name.Length(); ++i)
        bytes += static_cast<char>(tChar16::Code(name.At(i)));
    tEntry entry;
    entry.path = folder + "/" + bytes;
    // O_EXCL makes the open fail when the name exists, so an old file is not touched here; that
    // failure leads to the temporary file below.
    entry.writeFile = open(entry.path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (entry.writeFile < 0 && errno == EEXIST) {
        // The old file stays until the new one is complete.
        entry.tempPath = folder + "/." + bytes + ".XXXXXX";
        // mkostemp fills in the X's in tempPath itself, so the entry holds the real name for the
        // later rename or unlink. It gives access to the owner only, hence the fchmod. The file
        // lies in the target's folder, which keeps the rename within one file system.
        entry.writeFile = mkostemp(entry.tempPath.data(), O_CLOEXEC);
        if (entry.writeFile >= 0) fchmod(entry.writeFile, 0644);
    }
    if (entry.writeFile < 0) return kNotSupported;
    entry.fileId = fileId;
    entry.kind = GetFileKindOfName(name);
    entry.openCount = 1;
    index = mUsed++;
    if (static_cast<int32_t>(mEntries.size()) < mUsed) mEntries.resize(mUsed);
    mEntries[index] = std::move(entry);
    _RefreshFree();
    return 0;
}

void tHostDriveDevice::WriteBlock(int16_t index, int32_t offset, const uint8_t* data) {
    if (!_Used(index) || offset < 0) return;
    tEntry& entry = mEntries[index];
    if (entry.writeFile < 0) return;
    if (pwrite(entry.writeFile, data, mSectorSize, offset) != mSectorSize) entry.failed = true;
    // While writing, the size grows by whole sectors: a block at offset 1024 makes it 1536. If the
    // writer then closes with 1100, CloseFileForWrite cuts the file and sets the size to 1100.
    entry.size = std::max(entry.size, offset + mSectorSize);
}

bool tHostDriveDevice::OpenFileForWrite(int16_t index) {
    if (!mCardDrive || !_Used(index) || mEntries[index].path.empty()) return false;
    tEntry& entry = mEntries[index];
    if (entry.writeFile < 0) {
        entry.writeFile = open(entry.path.c_str(), O_RDWR | O_CLOEXEC);
        if (entry.writeFile < 0) return false;
        entry.failed = false;
    }
    ++entry.openCount;
    return true;
}

void tHostDriveDevice::CloseFileForWrite(int16_t index, int32_t finalSize) {
    if (!_Used(index)) return;
    tEntry& entry = mEntries[index];
    // The handle is shared. CreateFile counts as one open and each OpenFileForWrite adds one, so
    // after one of each the first close takes the count from 2 to 1 and leaves the handle open;
    // the last close finishes the file.
    if (entry.writeFile < 0 || --entry.openCount > 0) return;
    // Whole sectors were written: the file is cut to the bytes the writer gave.
    if (finalSize < 0 || ftruncate(entry.writeFile, finalSize) != 0) entry.failed = true;
    if (close(entry.writeFile) != 0) entry.failed = true;
    entry.writeFile = -1;
    if (!entry.failed) entry.size = finalSize;
    if (!entry.tempPath.empty()) {
        const std::string temp = std::move(entry.tempPath);
        // From here on the entry is an ordinary file. With tempPath still set, closing a later
        // append would try the rename again, fail, and drop the file from the table.
        entry.tempPath.clear();
        if (entry.failed || rename(temp.c_str(), entry.path.c_str()) != 0) {
            // The old file is kept; the new one leaves the device and the catalogue.
            unlink(temp.c_str());
            const int32_t id = entry.fileId;
            entry.path.clear();
            entry.fileId = -1;
            _RefreshFree();
            // Path and id are cleared before this call, so the slot is already unlisted when the
            // manager removes the file.
            StorageManager().RemoveFile(id);
            return;
        }
        // The old file's entry now names the new file: it leaves the catalogue.
        for (int16_t i = 0; i < mUsed; ++i) {
            tEntry& old = mEntries[i];
            // An entry still open for writing is left alone: its handle refers to the old file's
            // data even after the rename.
            if (i == index || old.path != entry.path || old.writeFile >= 0) continue;
            const int32_t oldId = old.fileId;
            old.path.clear();
            old.fileId = -1;
            if (oldId >= 0) StorageManager().RemoveFile(oldId);
        }
    }
    _RefreshFree();
}
