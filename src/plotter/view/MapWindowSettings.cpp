/*
 * Stores each map window's display settings as one flat entry, numbered by window. Loading begins
 * with the window's defaults and saves the result if the entry was absent or short, so even a load
 * can cause a commit. Saving serialises first and touches the store only when the whole entry
 * fitted.
 */
#include "plotter/view/MapWindowSettings.h"

#include "base/settings/SettingsStore.h"
#include "base/streams/ByteStream.h"
#include "base/streams/Stream.h"
#include "storage/store/DataStorageClient.h"

namespace {

constexpr int32_t kDestinationWindow = 1;

int16_t _Sub(int32_t mapIndex) { return static_cast<int16_t>(mapIndex); }

}  // namespace

tMapWindowSettings DefaultMapWindowSettings(int32_t mapIndex) {
    tMapWindowSettings settings;
    // Window 1 gives true; windows 0 and 2 give false.
    settings.viewDestination = mapIndex == kDestinationWindow;
    return settings;
}

// The entry has no field tags, so DeserializeMapWindowSettings must read in exactly this order. It
// differs from the order of the struct's members: the length is declared fourth but written last.
void SerializeMapWindowSettings(tStream& out, const tMapWindowSettings& s) {
    out.WriteInt16(static_cast<int16_t>(s.orientation));
    out.WriteBool(s.rangeRings).WriteBool(s.autoZoom).WriteBool(s.viewDestination);
    out.WriteBool(s.carriedFlag).WriteBool(s.rotateAtAllRanges);
    out.WriteBool(s.headingLineTicks).WriteBool(s.headingLineTimes);
    out.WriteFloat(s.headingLineLength);
}

void DeserializeMapWindowSettings(tStream& in, tMapWindowSettings* s) {
    ReadInt16AsInt32(in, &s->orientation);
    in.ReadBool(&s->rangeRings).ReadBool(&s->autoZoom).ReadBool(&s->viewDestination);
    in.ReadBool(&s->carriedFlag).ReadBool(&s->rotateAtAllRanges);
    in.ReadBool(&s->headingLineTicks).ReadBool(&s->headingLineTimes);
    in.ReadFloat(&s->headingLineLength);
}

void LoadMapWindowSettings(const tMailboxAddress* reply, int32_t mapIndex,
                           tMapWindowSettings* settings) {
    *settings = DefaultMapWindowSettings(mapIndex);
    tByteStream stream;
    const int32_t result =
        SettingsStore().ReadSettingsRecord(kMapWindowSettingsRecord, _Sub(mapIndex), stream);
    if (result == 0) DeserializeMapWindowSettings(stream, settings);
    // SaveMapWindowSettings never loads, so this call cannot come back here.
    if (result != 0 || stream.EndOfData()) SaveMapWindowSettings(reply, mapIndex, *settings);
}

void SaveMapWindowSettings(const tMailboxAddress* reply, int32_t mapIndex,
                           const tMapWindowSettings& settings) {
    tByteStream stream;
    SerializeMapWindowSettings(stream, settings);
    // Leaves before both the write and the commit, so the earlier entry stays as it was.
    if (stream.Overflowed()) return;
    SettingsStore().WriteSettingsRecord(kMapWindowSettingsRecord, _Sub(mapIndex), stream);
    // Comes after the write, so that the commit covers the new bytes.
    tDataStorageClient(reply).CommitSettingsRecord(kMapWindowSettingsRecord, _Sub(mapIndex));
}
