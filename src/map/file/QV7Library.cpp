// The open of a map file: the header checks, the always-shown rule, the reopen through a
// ".hdr" companion, and the order in which the sections are loaded.
#include "map/file/QV7Library.h"

#include <algorithm>
#include <atomic>

#include "base/streams/Checksum.h"
#include "map/file/MapProductKind.h"
#include "storage/devices/StorageDevice.h"
#include "storage/flash/FileStream.h"

namespace {

constexpr uint32_t kBuiltInPriority = 100;
constexpr uint32_t kCardPriority = 1000;
constexpr int32_t kCrcChunkBytes = 512;
constexpr int32_t kSecondSumStart = 26;
constexpr int32_t kFirstSumBytes = 24;
constexpr int32_t kProductKindForHighLevels = 4;

const char* const kBackgroundNames[] = {"BakRom1", "TREKKA-Bak-Rom2"};

std::atomic<uint32_t> gNextSerial{1};

int16_t _CategoryItemSize(uint16_t version) {
    if (version <= 3) return 8;
    if (version <= 7) return 6;
    return 39;
}

}  // namespace

tQV7Library::tQV7Library() : mSerial(gNextSerial++) {}

tQV7Library::~tQV7Library() = default;

void DeleteQV7Library(void* library) { MemDelete(static_cast<tQV7Library*>(library)); }

int16_t tQV7Library::Version() const {
    // A version beyond the int16 range (no real file has one) stays a large version.
    return static_cast<int16_t>(std::min<uint16_t>(mFileHeader.mVersion, INT16_MAX));
}

int64_t tQV7Library::_Section(int32_t field) const {
    const int64_t position = int64_t{mDataBase} + mMapHeader.Field(field);
    return position <= mFileSize ? position : -1;
}

void tQV7Library::Open(int32_t fileId, const tString& fileName, bool reopen, bool keepRelative) {
    const tString keptName = mMapHeader.mName;
    const tString keptSecond = mMapHeader.mSecondText;
    const tString keptThird = mMapHeader.mThirdText;
    const int16_t keptCount = mDefinitionCount;
    mDefinitionCount = 0;
    mFileId = fileId;
    mFileName = fileName;

    tFileStream stream;
    if (!stream.OpenById(fileId, true)) return;
    mFileSize = stream.FileSize();
    mBuiltInFlag = stream.GetDeviceType() == tStorageDevice::kKindDemoRom ? 1 : 0;
    if (!_CheckHeaders(stream)) return;

    mCategoryItemSize = _CategoryItemSize(mFileHeader.mVersion);
    mBackgroundFlag = 0;
    if (mBuiltInFlag)
        for (const char* name : kBackgroundNames)
            if (mMapHeader.mName == tString(name)) mBackgroundFlag = 1;

    if (reopen && keptName == mMapHeader.mName && keptSecond == mMapHeader.mSecondText &&
        keptThird == mMapHeader.mThirdText) {
        mDefinitionCount = keptCount;
    } else {
        reopen = false;
        mMapIndexCount = 0;
        mMapIndexEntries = tRefArray<tMapIndexEntry>();
        mDisplayVariant = -1;
        mSymbolTable = tRefArray<int16_t>();
        _ReleaseDefinitions();
        const int64_t variants = _Section(tQV7MapHeader::kVariants);
        if (variants >= 0) {
            stream.Seek(static_cast<int32_t>(variants));
            SelectDisplayVariant(stream);
        }
        if (mDisplayVariant >= 0) {
            const int64_t patterns = _Section(tQV7MapHeader::kPatterns);
            if (patterns >= 0) {
                stream.Seek(static_cast<int32_t>(patterns));
                LoadFillPatterns(stream);
            }
            const int64_t definitions = _Section(tQV7MapHeader::kDefinitions);
            if (definitions >= 0) {
                stream.Seek(static_cast<int32_t>(definitions));
                LoadFeatureDefs(stream);
            }
        }
    }
    if (mDefinitionCount > 0 && !_LoadTables(stream, reopen, keepRelative)) _ReleaseDefinitions();
    stream.Close();
}

bool tQV7Library::_CheckHeaders(tFileStream& stream) {
    uint8_t raw[tQV7FileHeader::kLongBytes] = {};
    stream.Seek(0);
    stream.ReadBytes(raw, sizeof(raw));
    mByteSum = ByteSum16(raw, kFirstSumBytes);
    mFileHeader = tQV7FileHeader();
    DecodeQV7FileHeader(raw, &mFileHeader);
    mHeaderEnd = mFileHeader.Bytes();
    if (mHeaderEnd > mFileSize) return false;
    stream.SetVersion(Version());
    mIndexBase = int64_t{mHeaderEnd} + mFileHeader.mDataLength;
    const int64_t dataBase = int64_t{mHeaderEnd} + mFileHeader.mHeaderLength;
    if (dataBase > mFileSize) return false;
    mDataBase = static_cast<int32_t>(dataBase);

    // Fields the version does not carry keep their defaults.
    mMapHeader.SetField(tQV7MapHeader::kPriority, mBuiltInFlag ? kBuiltInPriority : kCardPriority);
    for (int32_t field = tQV7MapHeader::kAlwaysShown; field <= tQV7MapHeader::kLastField;
         field += 4)
        mMapHeader.SetField(field, 0);
    stream.Seek(mHeaderEnd);
    mMapHeader.Read(stream);

    const uint16_t version = mFileHeader.mVersion;
    if (version >= 6 && mMapHeader.Field(tQV7MapHeader::kCheckMode) < kChecksOffMode) {
        mByteSum += ByteSum16(raw + kSecondSumStart, tQV7FileHeader::kLongBytes - kSecondSumStart);
        uint16_t crc = 0;
        stream.Seek(mHeaderEnd);
        uint8_t chunk[kCrcChunkBytes];
        for (int64_t left = mFileHeader.mHeaderLength; left > 0;) {
            const int32_t n = static_cast<int32_t>(std::min<int64_t>(left, kCrcChunkBytes));
            stream.ReadBytes(chunk, n);
            crc = Crc16Continue(crc, chunk, n);
            left -= n;
        }
        if (crc != mFileHeader.mCrcWord) return false;
        mMapHeader.SetField(tQV7MapHeader::kMapIndex,
                            mMapHeader.Field(tQV7MapHeader::kMapIndex) - 1);
    }
    if (version >= 4 && static_cast<uint16_t>(~mByteSum) != mFileHeader.mCheckWord) return false;
    if (version >= 6) {
        _ApplyAlwaysShown();
        const uint32_t level = mMapHeader.Field(tQV7MapHeader::kAlwaysShownLevel);
        if (IsAlwaysShown() && level > kAlwaysShownLevel &&
            MapProductKind() != kProductKindForHighLevels)
            return false;
        if (level < kAlwaysShownLevel) {
            mMapHeader.SetField(tQV7MapHeader::kAlwaysShown, 0);
            mMapHeader.SetField(tQV7MapHeader::kAlwaysShownLevel, 0);
        }
    }
    return true;
}

void tQV7Library::_ApplyAlwaysShown() {
    // Made absolute here. A position outside the file leaves the notice table and the station
    // section absent; the always-shown field only needs to stay non-zero.
    auto absolute = [&](int32_t field) { return int64_t{mDataBase} + mMapHeader.Field(field); };
    if (mMapHeader.Field(tQV7MapHeader::kAlwaysShown) != 0) {
        const int64_t shown = absolute(tQV7MapHeader::kAlwaysShown);
        const int64_t notices = absolute(tQV7MapHeader::kNotices);
        mMapHeader.SetField(tQV7MapHeader::kAlwaysShown,
                            static_cast<uint32_t>(std::min<int64_t>(shown, mFileSize)));
        mMapHeader.SetField(tQV7MapHeader::kNotices,
                            notices <= mFileSize ? static_cast<uint32_t>(notices) : 0);
    }
    if (mMapHeader.Field(tQV7MapHeader::kStations) != 0) {
        const int64_t stations = absolute(tQV7MapHeader::kStations);
        mMapHeader.SetField(tQV7MapHeader::kStations,
                            stations <= mFileSize ? static_cast<uint32_t>(stations) : 0);
    }
}

bool tQV7Library::_LoadTables(tFileStream& stream, bool reopen, bool keepRelative) {
    if (!reopen) {
        const int64_t mapIndex = _Section(tQV7MapHeader::kMapIndex);
        if (mapIndex < 0) return false;
        stream.Seek(static_cast<int32_t>(mapIndex));
        LoadMapIndex(stream, keepRelative);
        if (mMapIndexBroken) return false;
    }
    if (!_ReadCategories(stream)) return false;
    _ReadTextRecords(stream);
    _BuildNameTable(stream);
    _ReadIndexTables(stream);
    return true;
}

const tQV7Library::tDefinitionSlot* tQV7Library::DefinitionSlot(int16_t index) const {
    if (index < 0 || index >= mDefinitionCount || !mDefinitions) return nullptr;
    return &mDefinitions[index];
}

void tQV7Library::DropDefinitionBytes(int16_t index) {
    if (index < 0 || index >= mDefinitionCount || !mDefinitions) return;
    _ForgetCachedDefinition(index);
    tKernelLock lock;
    mDefinitions[index].mBytes = tRefArray<uint8_t>();
}
