#include "pages/mapsetup/ChartTitle.h"

#include "base/text/Char16.h"
#include "storage/flash/FileStream.h"

namespace {

// Cell-indexed files: where the title tag and the first skip length stand, the word that
// announces a one-byte length, and the first tag that ends the walk.
constexpr int32_t kTitleTagOffset = 17;
constexpr int32_t kFirstSkipOffset = 2;
constexpr uint16_t kByteLengthMarker = 0x8004;
constexpr int32_t kMinCellIndexedSize = 513;
constexpr uint16_t kLastTitleTag = 12;
// A record of another tag is skipped only when its value is at most this long.
constexpr int16_t kMaxSkippedValue = 20;

// Plain files: the header word below which no title is stored, and where the title stands.
constexpr uint16_t kMinTitleHeader = 58;
constexpr int32_t kPlainTitleOffset = 34;
constexpr int32_t kPlainTitleLength = 20;

uint16_t _U16(tFileStream& stream) {
    uint16_t value = 0;
    stream.ReadUInt16(&value);
    return value;
}

void _AppendBytes(tFileStream& stream, int32_t count, tString* title) {
    for (int32_t i = 0; i < count; ++i) {
        uint8_t byte = 0;
        stream.ReadUInt8(&byte);
        title->AppendChar(static_cast<char>(byte));
    }
}

void _ReadCellIndexedTitle(tFileStream& stream, tString* title) {
    const int32_t size = stream.FileSize();
    if (size < kMinCellIndexedSize) return;
    stream.Seek(kTitleTagOffset);
    const uint16_t titleTag = _U16(stream);
    stream.Seek(kFirstSkipOffset);
    const uint16_t skip = _U16(stream);
    stream.Seek(stream.Position() + skip);
    uint16_t length = 0;
    if (_U16(stream) == kByteLengthMarker) {
        uint8_t byte = 0;
        stream.ReadUInt8(&byte);
        length = byte;
    } else {
        length = _U16(stream);
    }
    stream.Seek(stream.Position() + length + 6);
    stream.Seek(_U16(stream) + 7);
    // Past the end the stream gives zeros, whose tag never ends the walk: the end of the file,
    // a record that does not move on and the record count end it as well.
    for (int32_t records = 0; records < kMaxTitleRecords; ++records) {
        const int32_t start = stream.Position();
        if (start >= size) return;
        const uint16_t tag = _U16(stream);
        int16_t valueLength = 0;
        stream.ReadInt16(&valueLength);
        if (tag == titleTag) {
            if (valueLength > 0) _AppendBytes(stream, valueLength, title);
            return;
        }
        // A longer value is not skipped; the next tag is read from inside it.
        if (valueLength > 0 && valueLength <= kMaxSkippedValue)
            stream.Seek(stream.Position() + valueLength);
        if (tag >= kLastTitleTag || stream.Position() <= start) return;
    }
}

void _ReadPlainTitle(tFileStream& stream, tString* title) {
    const uint32_t low = _U16(stream);
    const uint32_t high = _U16(stream);
    const uint32_t offset = high << 16 | low;
    if (offset >= static_cast<uint32_t>(stream.FileSize())) return;
    stream.Seek(static_cast<int32_t>(offset));
    if (_U16(stream) < kMinTitleHeader) return;
    stream.Seek(static_cast<int32_t>(offset) + kPlainTitleOffset);
    _AppendBytes(stream, kPlainTitleLength, title);
    int16_t end = title->Length();
    while (end > 0 && title->At(end - 1) == tChar16::Make(' ')) --end;
    if (end < title->Length()) title->DeleteRange(end, title->Length() - 1);
}

}  // namespace

bool IsCellIndexedChartName(const tString& name) {
    tString lower = name;
    lower.ToLower();
    return lower.Find(tString("nv2"), 1) >= 1;
}

void ReadChartTitleFrom(tFileStream& stream, bool nv2, tString* title) {
    title->Clear();
    stream.Seek(0);
    if (nv2)
        _ReadCellIndexedTitle(stream, title);
    else
        _ReadPlainTitle(stream, title);
    title->CapitalizeWords();
}

bool ReadChartTitle(int32_t fileId, bool nv2, tString* title) {
    title->Clear();
    tFileStream stream;
    if (!stream.OpenById(fileId, true)) return false;
    ReadChartTitleFrom(stream, nv2, title);
    stream.Close();
    return true;
}
