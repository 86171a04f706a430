/*
 * Keeps label texts in a direct-mapped cache in the search globals. A lookup compares the slot's
 * label number and map index; on a miss it checks the map and its word table before it reads the
 * file and refills the slot. The search mutex is held throughout, so the three slot fields change
 * together.
 */
#include "search/indexes/MapLabelCache.h"

#include "base/text/Char16.h"
#include "map/file/MapStream.h"
#include "search/indexes/IndexMapList.h"
#include "search/server/SearchGlobals.h"
#include "storage/flash/FileStream.h"

namespace {

constexpr int64_t kOffsetBytes = 4;

// "I-" followed by a blank loses the blank (an interstate number written "I- 95").
void _JoinInterstate(tString* text) {
    if (text->Length() > 2 && text->At(0) == tChar16::Make('I') &&
        text->At(1) == tChar16::Make('-') && tChar16::Code(text->At(2)) == ' ')
        text->DeleteRange(2, 2);
}

// The number of entries of the map's word table.
int64_t _LabelCount(const tQV7Library& map) {
    const int64_t table = map.WordOffsets();
    return table > 0 && map.WordEnd() >= table ? (int64_t{map.WordEnd()} - table) / kOffsetBytes
                                               : 0;
}

// Finds the text in two steps: the word table gives a 4-byte offset, which counts from WordEnd().
// With the table at 1000 and WordEnd() at 2000, label 5 reads its offset at 1020, and an offset of
// 40 puts the text at 2040.
tString _ReadLabel(const tQV7Library& map, int32_t labelNumber) {
    const int64_t table = map.WordOffsets();
    tFileStream stream;
    if (!stream.OpenById(map.FileId(), true)) return tString();
    stream.SetVersion(map.Version());
    const int64_t at = table + kOffsetBytes * labelNumber;
    if (at + kOffsetBytes > stream.FileSize()) return tString();
    stream.Seek(static_cast<int32_t>(at));
    uint32_t offset = 0;
    stream.ReadUInt32(&offset);
    const int64_t position = int64_t{map.WordEnd()} + offset;
    if (position >= stream.FileSize()) return tString();
    stream.Seek(static_cast<int32_t>(position));
    tString text;
    ReadCountedString(stream, &text);
    if (stream.Position() > stream.FileSize()) return tString();
    _JoinInterstate(&text);
    return text;
}

}  // namespace

tString CachedMapLabelText(int16_t mapIndex, int32_t labelNumber) {
    if (labelNumber < 0) return tString();
    tSearchGlobals& globals = SearchGlobals();
    tMutexLock lock(globals.mSearchMutex);
    // Labels 5 and 37 both land in slot 5, and the later read evicts the earlier text.
    tLabelCacheSlot& slot =
        globals.mLabelCache[labelNumber & (tSearchGlobals::kLabelCacheSlots - 1)];
    if (slot.mLabel == labelNumber && slot.mMap == mapIndex) return slot.mText;
    if (mapIndex == -1) return tString();
    tRefPtr<tQV7Library> map = IndexMapAt(mapIndex);
    if (!map) return tString();
    if (labelNumber >= _LabelCount(*map)) return tString();
    // A failed read gives an empty text that is stored like any other, so the file is not tried
    // again while the slot keeps this label.
    slot.mText = _ReadLabel(*map, labelNumber);
    slot.mLabel = labelNumber;
    slot.mMap = mapIndex;
    return slot.mText;
}

void EmptyMapLabelCache() {
    tSearchGlobals& globals = SearchGlobals();
    tMutexLock lock(globals.mSearchMutex);
    for (tLabelCacheSlot& slot : globals.mLabelCache) slot = tLabelCacheSlot();
}
