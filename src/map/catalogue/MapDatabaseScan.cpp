// The map scan and the layer scan of tMapDatabase: which map files are opened, the dated-map
// rule, the order of the maps, their notices, and the layer table with its Plotter
// registrations. Both run in the Database task inside the rebuild's exclusive section.
#include <algorithm>
#include <atomic>

#include "base/time/DateTime.h"
#include "events/alarms/Alarms.h"
#include "events/generator/EventGeneratorClient.h"
#include "kernel/tasks/KernelLock.h"
#include "map/catalogue/MapDatabase.h"
#include "map/catalogue/TakeNumberField.h"
#include "map/file/MapStream.h"
#include "map/file/MapSymbolStore.h"
#include "map/plot/PlotLayerKeys.h"
#include "map/plot/PlotterLayerLinks.h"
#include "storage/devices/CardFileKind.h"
#include "storage/devices/StorageDevice.h"
#include "storage/flash/FileStream.h"
#include "storage/flash/FlashClient.h"

namespace {

// A background map of exactly this size is the demo background: opened only in demo mode.
constexpr int32_t kDemoBackgroundBytes = 765630;
// Versions 2 and 8 themselves pass; a file with version 1 or 9 is refused by _HeaderAcceptable
// before any library is made for it.
constexpr uint16_t kFirstVersion = 2;
constexpr uint16_t kLastVersion = 8;
// From this dated-map sequence on, the undated maps lose their text records and the built-in
// maps the definitions below.
constexpr int32_t kReplacingSequence = 1002;
constexpr int16_t kReplacedBuiltInDefinitions[] = {16, 19, 20, 21, 24, 26, 33, 34, 40, 51, 52, 53};
// Sizes the array in _ShowNotices, so both of its reading loops must stop at this count.
constexpr int32_t kMaxNotices = 40;
constexpr int32_t kNoticeAlarm = 33;
// The Plotter's own layer keys: a map layer of one of these numbers would take the key from
// the Plotter (and the next rescan's removal would lose it for good).
constexpr int32_t kPlotterKeys[] = {kGridLayerKey,  kIconLayerKey,          kWaypointLayerKey,
                                    kRouteLayerKey, kShownWaypointLayerKey, kTrailLayerKey};
// Layer numbers are unsigned 16-bit in the maps but are cast to int16_t for the Plotter, where
// anything above 32767 would turn negative.
constexpr uint16_t kHighestLayerKey = 32767;

// Set once notices have been shown; never cleared while the unit runs.
std::atomic<bool> gNoticesShown{false};
// Null until the first notices are shown, then kept for the whole run. Read and written under the
// kernel lock only.
tString* gShownNotices = nullptr;

struct tNotice {
    uint16_t code = 0;
    tString text;
};

// Files on these devices may differ in size from what their header adds up to; on other devices a
// mismatch refuses the file.
bool _DeviceTakesAnySize(int32_t deviceKind) {
    return deviceKind == tStorageDevice::kKindDemoRom ||
           deviceKind == tStorageDevice::kKindInternalFlash ||
           deviceKind == tStorageDevice::kKindHostDrive;
}

bool _IsRomOrFlash(int32_t deviceKind) {
    return deviceKind == tStorageDevice::kKindDemoRom ||
           deviceKind == tStorageDevice::kKindInternalFlash;
}

// The file header's checks; the stream stays open for nothing else.
bool _HeaderAcceptable(const tFileInfo& info, int32_t deviceKind) {
    tFileStream stream;
    if (!stream.OpenById(info.fileId, true)) return false;
    // Zeroed first, so that bytes a short read leaves untouched decode as zero and not as stack
    // contents.
    uint8_t raw[tQV7FileHeader::kLongBytes] = {};
    stream.ReadBytes(raw, sizeof(raw));
    tQV7FileHeader header;
    DecodeQV7FileHeader(raw, &header);
    if (header.mMagic != tQV7FileHeader::kMagic || header.mFamily != tQV7FileHeader::kFamily ||
        header.mVersion < kFirstVersion || header.mVersion > kLastVersion)
        return false;
    // Widened before the first addition so that large lengths cannot wrap round to a matching
    // size: 3000000000 and 1294967296 would add up to 0 in 32 bits.
    const int64_t total = int64_t{header.Bytes()} + header.mDataLength + header.mIndexLength;
    return total == int64_t{info.size} || _DeviceTakesAnySize(deviceKind);
}

// The companion file of a map: its name with the last three characters replaced by "hdr".
bool _FindCompanion(const tFileInfo& info, int32_t* fileId) {
    if (info.name.Length() < 3) return false;
    tString name;
    info.name.Mid(&name, 0, info.name.Length() - 4);
    name += tString("hdr");
    // A map whose own name already ends in "hdr" finds itself here, and must not be opened as its
    // own companion.
    return FindFileIdByName(info.slot, name, *fileId) && *fileId != info.fileId;
}

bool _ValidMapLayer(uint16_t layer) {
    if (layer > kHighestLayerKey) return false;
    for (int32_t key : kPlotterKeys)
        if (layer == key) return false;
    return true;
}

}  // namespace

// Hands out a copy made under the lock, so that the caller holds no reference into the shared
// string while another task replaces it.
tString tMapDatabase::ShownNotices() {
    tKernelLock lock;
    return gShownNotices ? *gShownNotices : tString();
}

bool tMapDatabase::NoticesShown() { return gNoticesShown.load(); }

void tMapDatabase::ForgetNoticesShownForTests() {
    tKernelLock lock;
    gNoticesShown = false;
    if (gShownNotices) *gShownNotices = tString();
}

// Closes the gaps in place and renumbers the maps that stay: with maps 0 and 2 of four dated, map
// 1 moves to slot 0, map 3 to slot 1, and the count becomes 2. The write position never passes the
// read position, so no unread slot is overwritten. Each slot is emptied before the test, which
// also lets go of the array's reference to a dropped map.
void tMapDatabase::_DropDatedMaps() {
    int16_t kept = 0;
    for (int16_t i = 0; i < mMapCount; ++i) {
        tRefPtr<tQV7Library> map = mMaps[i];
        mMaps[i] = nullptr;
        if (map && map->HasDatedRegions()) continue;
        if (map) map->SetMapIndex(kept);
        mMaps[kept++] = std::move(map);
    }
    mMapCount = kept;
}

void tMapDatabase::ScanMaps() {
    mHighestDatedSequence = 0;
    mFirstIndexFlag = 0;
    mNewestDatedMapDate = -1;
    for (int16_t i = 0; i < mMapCount; ++i) mMaps[i] = nullptr;
    mMapCount = 0;
    MapSymbolStore().Reset();

    tFlashClient flash;
    int16_t fileCount = 0;
    flash.GetFileCount(fileCount);
    mMaps = fileCount > 0 ? tRefArray<tRefPtr<tQV7Library>>::Make(fileCount)
                          : tRefArray<tRefPtr<tQV7Library>>();
    // When the array cannot be allocated no file is looked at, and the scan ends with an empty
    // catalogue.
    if (!mMaps) fileCount = 0;

    bool demoMode = false;
    tEventGeneratorClient().LoadDemoMode(&demoMode);

    for (int16_t i = 0; i < fileCount; ++i) {
        tFileInfo info;
        if (flash.GetFileInfo(i, info) != 0 || info.beingWritten) continue;
        int32_t deviceKind = -1;
        flash.GetDeviceKind(info.slot, deviceKind);
        if (info.kind == kCardFileBackgroundMap) {
            if (!_IsRomOrFlash(deviceKind)) continue;
            if (info.size == kDemoBackgroundBytes && !demoMode) continue;
        } else if (info.kind != kCardFileMap) {
            continue;
        }
        if (!_HeaderAcceptable(info, deviceKind)) continue;

        tRefPtr<tQV7Library> library = MakeRef<tQV7Library>();
        if (!library) continue;
        // Provisional: the slot this map would take. The index is set again when older dated maps
        // are dropped, and once more after the sort.
        library->SetMapIndex(mMapCount);
        int32_t companion = -1;
        if (_FindCompanion(info, &companion)) {
            library->Open(companion, info.name, false, true);
            library->Open(info.fileId, info.name, true, false);
        } else {
            library->Open(info.fileId, info.name, false, false);
        }

        if (library->HasDatedRegions()) {
            // The fields are taken off a local copy in the order sequence, month, day, year; each
            // call consumes its field, so the calls cannot be reordered.
            tString text = library->MapHeader().mThirdText;
            const int32_t sequence = TakeNumberField(&text);
            const int32_t month = TakeNumberField(&text);
            const int32_t day = TakeNumberField(&text);
            const int32_t year = TakeNumberField(&text);
            // Only the maps of the highest sequence stay, whatever order the files come in. With
            // 1001, 1003, 1003, 1002, the first 1003 drops 1001, the second joins it because equal
            // sequences do neither branch, and 1002 loses its definitions.
            if (sequence > mHighestDatedSequence) {
                mHighestDatedSequence = sequence;
                tDateTime date;
                // A field out of range falls back by itself: month 13, day 32, year 1999 gives 1
                // January 2000.
                date.mDay = static_cast<int16_t>(day >= 1 && day <= 31 ? day : 1);
                date.mMonth = static_cast<int16_t>(month >= 1 && month <= 12 ? month : 1);
                date.mYear = static_cast<int16_t>(year >= 2000 && year <= 2065 ? year : 2000);
                mNewestDatedMapDate = date.ToSeconds();
                _DropDatedMaps();
                // The drop may have lowered mMapCount, which makes the index given before opening
                // stale.
                library->SetMapIndex(mMapCount);
            } else if (sequence < mHighestDatedSequence) {
                library->DiscardDefinitions();
            }
        }
        library->ClearThirdText();
        // A library without definitions takes no slot and is released at the end of this pass of
        // the loop.
        if (library->DefinitionCount() > 0 && mMapCount < fileCount) {
            if (!library->IsBackground() &&
                library->MapHeader().Field(tQV7MapHeader::kFirstIndexForm) > 1)
                mFirstIndexFlag = 1;
            mMaps[mMapCount++] = std::move(library);
        }
    }

    if (mHighestDatedSequence >= kReplacingSequence) {
        for (int16_t m = 0; m < mMapCount; ++m) {
            tQV7Library& map = *mMaps[m];
            if (!map.HasDatedRegions()) map.ClearTextRecords();
            if (!map.IsBuiltIn()) continue;
            // A built-in map may have fewer definitions than the list reaches: one with 35 loses
            // 16 to 34 of the list and is left alone from 40 on.
            for (int16_t index : kReplacedBuiltInDefinitions)
                if (index < map.DefinitionCount()) map.DropDefinitionBytes(index);
        }
    }

    if (mMapCount == 0) {
        mMaps = tRefArray<tRefPtr<tQV7Library>>();
        MapSymbolStore().Reset();
    } else {
        for (int16_t m = 0; m < mMapCount; ++m) mMaps[m]->ReleaseOpenTables();
        if (mMapCount != fileCount) {
            // Trims the array to the maps kept. If this allocation fails the longer array stays,
            // so loops must run to mMapCount and not to the array's size.
            tRefArray<tRefPtr<tQV7Library>> exact =
                tRefArray<tRefPtr<tQV7Library>>::Make(mMapCount);
            if (exact) {
                for (int16_t m = 0; m < mMapCount; ++m) exact[m] = mMaps[m];
                mMaps = std::move(exact);
            }
        }
        // Exchange sort, highest priority first: 1, 3, 2 becomes 3, 1, 2 and then 3, 2, 1. Equal
        // priorities are not swapped with each other but can still change order: 2a, 2b, 3 ends as
        // 3, 2b, 2a.
        for (int16_t i = 0; i + 1 < mMapCount; ++i)
            for (int16_t j = i + 1; j < mMapCount; ++j) {
                const uint32_t a = mMaps[i]->MapHeader().Field(tQV7MapHeader::kPriority);
                const uint32_t b = mMaps[j]->MapHeader().Field(tQV7MapHeader::kPriority);
                if (a >= b) continue;
                std::swap(mMaps[i], mMaps[j]);
                mMaps[i]->SetMapIndex(i);
                mMaps[j]->SetMapIndex(j);
            }
    }
    // Settles the rule that a map's index is its place in mMaps, also for maps the sort did not
    // move.
    for (int16_t m = 0; m < mMapCount; ++m) mMaps[m]->SetMapIndex(m);
    _ShowNotices();
}

// Gathers the notices of the maps in their final order, sorts them by descending code and raises
// one alarm with the joined text. This happens at most once per run, unless the test hook clears
// the flag.
void tMapDatabase::_ShowNotices() {
    tNotice notices[kMaxNotices];
    int32_t count = 0;
    for (int16_t m = 0; m < mMapCount && count < kMaxNotices; ++m) {
        const tQV7Library& map = *mMaps[m];
        const uint32_t position = map.MapHeader().Field(tQV7MapHeader::kNotices);
        if (position == 0) continue;
        // The stored position counts from the map's data base, not from the start of the file; one
        // at or beyond the file's end is passed over.
        const int64_t absolute = int64_t{map.DataBase()} + position;
        if (absolute >= map.FileSize()) continue;
        tFileStream stream;
        if (!stream.OpenById(map.FileId(), true)) continue;
        stream.SetVersion(map.Version());
        stream.Seek(static_cast<int32_t>(absolute));
        uint32_t n = 0;
        ReadVarCount(stream, &n);
        // The count comes from the file, so the loop also ends when the array is full or the data
        // runs out.
        for (uint32_t k = 0; k < n && count < kMaxNotices && stream.BytesLeft() > 0; ++k) {
            stream.ReadUInt16(&notices[count].code);
            ReadCountedString(stream, &notices[count].text);
            ++count;
        }
    }
    if (gNoticesShown.load()) return;
    for (int32_t i = 0; i + 1 < count; ++i)
        for (int32_t j = i + 1; j < count; ++j)
            if (notices[i].code < notices[j].code) std::swap(notices[i], notices[j]);
    tString joined;
    if (count > 0) joined = notices[0].text;
    for (int32_t i = 1; i < count; ++i) {
        // Compares neighbours only: texts A, A, B give A and B, while A, B, A keeps all three.
        if (notices[i].text == notices[i - 1].text) continue;
        joined.AppendChar('\n');
        joined += notices[i].text;
    }
    // Returning before the flag is set lets a later scan that does find notices still show them.
    if (joined.Length() == 0) return;
    gNoticesShown = true;
    {
        tKernelLock lock;
        if (!gShownNotices) gShownNotices = new tString();
        *gShownNotices = joined;
    }
    // Raised after the block above has released the kernel lock.
    RaiseAlarm(kNoticeAlarm, joined);
}

// Takes the old map layers from the Plotter, merges the layers of all maps into one table, then
// registers the new set. The removal needs the old table, so it must come before the table is
// replaced.
void tMapDatabase::ScanLayers() {
    tPlotterLayerLinks& plotter = PlotterLayerLinks();
    const tMailboxAddress drawer = DrawerAddress();
    for (int16_t row = 0; row < mLayerCount; ++row)
        plotter.RemoveLayer(static_cast<int16_t>(mLayers[row].mLayer), drawer);

    mLayerCount = 0;
    mLayers = tRefArray<tLayerRow>::Make(kMaxLayers);
    // A failed allocation counts as a full table: no map layers are gathered, but the fixed layers
    // are still registered below.
    bool full = !mLayers;
    for (int16_t m = 0; m < mMapCount && !full; ++m) {
        const tQV7Library& map = *mMaps[m];
        // The stored count and the array can differ; the smaller one bounds the walk.
        const int32_t entries = std::min(map.MapIndexCount(), map.MapIndexEntries().Count());
        for (int32_t e = 0; e < entries && !full; ++e) {
            const tMapIndexEntry& entry = map.MapIndexEntries()[e];
            const int32_t rows = std::min(entry.mLayerCount, entry.mLayers.Count());
            for (int32_t r = 0; r < rows && !full; ++r) {
                const tLayerRow layer = entry.mLayers[r];
                if (!_ValidMapLayer(layer.mLayer)) continue;
                // The table stays sorted by layer number with one row for each, holding the
                // highest pass count: layer 5 with 2 passes, 3 with 1, then 5 with 4 gives 3 with
                // 1 and 5 with 4.
                int16_t at = 0;
                while (at < mLayerCount && mLayers[at].mLayer < layer.mLayer) ++at;
                if (at < mLayerCount && mLayers[at].mLayer == layer.mLayer) {
                    mLayers[at].mPassCount = std::max(mLayers[at].mPassCount, layer.mPassCount);
                    continue;
                }
                // Moves from the end so that no row is overwritten before it is copied. There is
                // room for one more row, because the loops stop once the table is full.
                for (int16_t k = mLayerCount; k > at; --k) mLayers[k] = mLayers[k - 1];
                mLayers[at] = layer;
                // At the table's size the merge ends; the rows gathered are still registered.
                if (++mLayerCount == kMaxLayers) full = true;
            }
        }
    }
    if (mLayerCount == 0) {
        mLayers = tRefArray<tLayerRow>();
    } else if (mLayerCount < kMaxLayers) {
        tRefArray<tLayerRow> exact = tRefArray<tLayerRow>::Make(mLayerCount);
        if (exact) {
            for (int16_t row = 0; row < mLayerCount; ++row) exact[row] = mLayers[row];
            mLayers = std::move(exact);
        }
    }

    // Registered even when no map supplies a layer.
    for (int16_t layer : kFixedLayers) plotter.AddLayer(layer, drawer);
    for (int16_t row = 0; row < mLayerCount; ++row)
        plotter.AddLayer(static_cast<int16_t>(mLayers[row].mLayer), drawer);
}
