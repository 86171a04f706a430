/*
 * Turns a map window's view state into a flat settings entry and back, and supplies the texts that
 * go with its page mode. Loading starts from the defaults, reads over them and writes the result
 * back if the entry was absent or short. Saving only updates the settings store; a separate commit
 * call is needed before the change is sent on to data storage. The stream has no field tags, so
 * writer and reader depend on the same order of fields.
 */
#include "plotter/view/MapViewState.h"

#include "base/settings/SettingsStore.h"
#include "base/streams/ByteStream.h"
#include "base/streams/Stream.h"
#include "base/text/TextCatalogue.h"
#include "storage/store/DataStorageClient.h"

namespace {

// This kind starts at half the usual range: 3218688 instead of 6437376 metres.
constexpr int32_t kProductKindHalfRange = 3;

// Titles of the page modes, by mode.
constexpr tTextArray kModeTitles[kMapModeCount] = {
    NeutralText(""),
    TranslatedText("Initializing GPS"),
    TranslatedText("Deleting Icons"),
    TranslatedText("Finding Distance"),
    TranslatedText("Planning Route"),
    TranslatedText("Viewing Route"),
    TranslatedText("Finding Waypoint"),
    TranslatedText("Viewing Lookout"),
    TranslatedText("Map - Planning Lookout"),
};

constexpr tTextArray kGpsInitMenuText = TranslatedText("Exit GPS init to\naccess the main menu.");
constexpr tTextArray kRouteMenuText = TranslatedText("Exit route mode to\naccess the main menu.");
constexpr tTextArray kViewMenuText = TranslatedText("Exit view mode to\naccess the main menu.");
constexpr tTextArray kFindMenuText = TranslatedText("Exit find mode to\naccess the main menu.");

void _WritePoint(tStream& out, const tMercatorPoint& p) { out.WriteInt32(p.mY).WriteInt32(p.mX); }
void _ReadPoint(tStream& in, tMercatorPoint* p) { in.ReadInt32(&p->mY).ReadInt32(&p->mX); }

// Consumes an int16 the writer fills with 0, so that the fields after it stay aligned.
void _SkipInt16(tStream& in) {
    int16_t zero = 0;
    in.ReadInt16(&zero);
}

int16_t _Sub(int32_t mapIndex) { return static_cast<int16_t>(mapIndex); }

void _Write(const tMailboxAddress* /*reply*/, int32_t mapIndex, const tMapViewState& state) {
    tByteStream stream;
    SerializeMapViewState(stream, state);
    // An entry that did not fit is not stored at all, which leaves the previous one whole.
    if (stream.Overflowed()) return;
    SettingsStore().WriteSettingsRecord(kMapViewStateRecord, _Sub(mapIndex), stream);
}

}  // namespace

tMapViewState DefaultMapViewState(int32_t productKind) {
    tMapViewState state;
    // Only the current range depends on the product kind; savedRange starts at kDefaultRange for
    // every kind.
    if (productKind == kProductKindHalfRange) state.range = tMapViewState::kDefaultRangeKind3;
    return state;
}

// Mode, returnMode, returnGroup and carried3 are int32 in memory but are cut to int16 here, so
// they must stay within -32768..32767 to survive a round trip. A field added here needs its read
// at the same place in DeserializeMapViewState.
void SerializeMapViewState(tStream& out, const tMapViewState& s) {
    out.WriteInt16(0).WriteBool(s.cursorShown);
    _WritePoint(out, s.cursorPosition);
    _WritePoint(out, s.centre);
    out.WriteInt16(static_cast<int16_t>(s.mode)).WriteBool(s.distanceOriginSet);
    _WritePoint(out, s.distanceOrigin);
    out.WriteUInt16(s.routeIndex).WriteUInt16(s.routeInsertPosition);
    out.WriteInt16(static_cast<int16_t>(s.returnMode));
    out.WriteInt16(static_cast<int16_t>(s.returnGroup));
    out.WriteInt16(0).WriteBool(s.savedCursorShown);
    _WritePoint(out, s.savedCursorPosition);
    _WritePoint(out, s.savedCentre);
    out.WriteBool(s.showItemLabels).WriteDouble(s.range).WriteDouble(s.savedRange);
    out.WriteUInt16(s.carried1).WriteUInt16(s.carried2);
    out.WriteInt16(static_cast<int16_t>(s.carried3));
}

void DeserializeMapViewState(tStream& in, tMapViewState* s) {
    _SkipInt16(in);
    in.ReadBool(&s->cursorShown);
    _ReadPoint(in, &s->cursorPosition);
    _ReadPoint(in, &s->centre);
    ReadInt16AsInt32(in, &s->mode);
    in.ReadBool(&s->distanceOriginSet);
    _ReadPoint(in, &s->distanceOrigin);
    in.ReadUInt16(&s->routeIndex).ReadUInt16(&s->routeInsertPosition);
    ReadInt16AsInt32(in, &s->returnMode);
    ReadInt16AsInt32(in, &s->returnGroup);
    _SkipInt16(in);
    in.ReadBool(&s->savedCursorShown);
    _ReadPoint(in, &s->savedCursorPosition);
    _ReadPoint(in, &s->savedCentre);
    in.ReadBool(&s->showItemLabels).ReadDouble(&s->range).ReadDouble(&s->savedRange);
    in.ReadUInt16(&s->carried1).ReadUInt16(&s->carried2);
    ReadInt16AsInt32(in, &s->carried3);
    // The correction is made in memory only: a complete entry holding mode 9 loads as mode 0, but
    // stays 9 in the store until the state is next saved.
    if (s->mode < 0 || s->mode >= kMapModeCount) s->mode = kMapModePlain;
}

void LoadMapViewState(const tMailboxAddress* reply, int32_t mapIndex, tMapViewState* state,
                      int32_t productKind) {
    *state = DefaultMapViewState(productKind);
    tByteStream stream;
    const int32_t result =
        SettingsStore().ReadSettingsRecord(kMapViewStateRecord, _Sub(mapIndex), stream);
    if (result == 0) DeserializeMapViewState(stream, state);
    // After a short entry, what is written back is the state as deserialising left it, so the next
    // load finds an entry of full length.
    if (result != 0 || stream.EndOfData()) _Write(reply, mapIndex, *state);
}

void SaveMapViewState(const tMailboxAddress* reply, int32_t mapIndex, tMapViewState state,
                      bool keepStoredRange) {
    // With 1000 stored and 500 given, a window with the cursor down stores 1000, and one with the
    // cursor up stores 500. The state is passed by value, so the caller's own range does not
    // change.
    if (keepStoredRange && !state.cursorShown) {
        tMapViewState stored;
        // This load may itself write a default entry if the window has none yet; the range kept is
        // then the default one.
        LoadMapViewState(reply, mapIndex, &stored);
        state.range = stored.range;
    }
    _Write(reply, mapIndex, state);
}

void CommitMapViewState(const tMailboxAddress* reply, int32_t mapIndex) {
    tDataStorageClient(reply).CommitSettingsRecord(kMapViewStateRecord, _Sub(mapIndex));
}

const tTextArray& MapModeTitle(int32_t mode) {
    // Checked here as well as on loading, because a caller may pass a mode that did not come from
    // a loaded state.
    if (mode < 0 || mode >= kMapModeCount) return kModeTitles[kMapModePlain];
    return kModeTitles[mode];
}

const tTextArray* MapModeMenuText(int32_t mode) {
    // The pointers refer to constants that live as long as the program, so the caller neither
    // frees nor copies them. Plain, icon deletion, distance and both lookout modes fall to the
    // default and give null.
    switch (mode) {
        case kMapModeInitializingGps:
            return &kGpsInitMenuText;
        case kMapModePlanningRoute:
            return &kRouteMenuText;
        case kMapModeViewingRoute:
            return &kViewMenuText;
        case kMapModeFindingWaypoint:
            return &kFindMenuText;
        default:
            return nullptr;
    }
}
