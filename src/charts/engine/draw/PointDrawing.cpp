// The point layer loop, the group lists of aids and lights, light sectors, soundings, the light
// text list and object texts.
#include "charts/engine/draw/PointDrawing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "charts/engine/ChartTextSets.h"
#include "charts/engine/draw/LayerDrawing.h"
#include "charts/engine/layers/ChartLayerWalk.h"
#include "charts/engine/objects/ChartObjectWalk.h"
#include "charts/engine/raster/ChartRaster.h"
#include "charts/engine/raster/StyledLines.h"
#include "charts/engine/view/ChartRotation.h"

namespace {

constexpr uint8_t kLIGHTS = 71;
constexpr uint8_t kKindAnnotations = 16;
constexpr uint8_t kKindSeabed = 84;
constexpr uint8_t kKindAids = 88;
constexpr uint8_t kKindSoundings = 140;

// SectorRadius returns one of these three radii and DrawLightSectors picks the full circle by
// comparing with kAllRoundRadius, so the three values must stay distinct.
constexpr int32_t kAllRoundRadius = 30;
constexpr int32_t kSectorRadius = 60;
constexpr int32_t kOverlapRadius = 90;
constexpr int32_t kLegOffset = 5;
constexpr int32_t kLegLength = 140;
constexpr uint8_t kSectorColour = 8;
constexpr uint8_t kDottedVariant = 2;
constexpr uint8_t kDashedVariant = 4;
constexpr int32_t kMaxTextBytes = 255;

// Engine drawing globals, used by the draw passes one at a time.
tSoundingOutput gSoundingOutput = nullptr;
// DrawPointLayer sets the detail, sector switch and scale at the start of a layer.
// PointPresentation sets none of them and works with whatever the last drawn layer left.
uint8_t gDetail = kDetailFull;
bool gSectors = true;
double gScale = 0;
// The aids and lights of the group being walked. _Present appends to both lists and empties them
// at the object whose tagBit14 is 0, so a flare or sector sees its own group.
tAidEntry gAids[kMaxGroupAids];
int32_t gAidCount = 0;
tLightEntry gLights[kMaxGroupLights];
int32_t gLightCount = 0;
tLightText gLightTexts[kMaxLightTexts];
int32_t gLightTextCount = 0;

// The attributes of an object the walk returned; the first reading error is kept for the layer.
class tObjectPointAttributes : public tPointAttributes {
public:
    // The selection is held by reference, so the context must outlive this object.
    tObjectPointAttributes(const tChartEngineContext& context, const tChartObjectRecord& object)
        : mView(S57ObjectViewOf(object, context.mIndexedView.mView.mCell.mHandle)),
          mSelection(context.mSelection) {}

    // Returns how many values were written: 0 for a missing attribute or another kind, 1 for a
    // single integer, or a byte list cut to max. A list of 5 bytes read with max 3 writes 3 and
    // returns 3.
    int32_t Values(int32_t code, int32_t* values, int32_t max) const override {
        tS57AttributeValue value;
        if (!_Find(code, &value)) return 0;
        if (value.kind == kS57ByteList) {
            const int32_t n = std::clamp(value.count, 0, std::min(max, kS57MaxValueBytes));
            for (int32_t i = 0; i < n; ++i) values[i] = value.bytes[i];
            return n;
        }
        if ((value.kind == kS57Enum || value.kind == kS57Unsigned || value.kind == kS57Signed) &&
            max >= 1) {
            values[0] = value.integer;
            return 1;
        }
        return 0;
    }

    bool Present(int32_t code) const override {
        tS57AttributeValue value;
        return _Find(code, &value);
    }

    // Writes *out on success alone, so a caller's default survives a failed read. The lookup
    // status is passed on because LightEntryOf tells kS57UnknownValue from a missing value. A
    // value of the wrong kind gives kS57BadAttribute without being noted, so it does not end the
    // layer.
    tChartStatus Real(int32_t code, double* out) const override {
        tS57AttributeValue value;
        const tChartStatus status = S57FindAttribute(mView, &value, code);
        _Note(status);
        if (status == kChartSuccess && value.kind == kS57Real) *out = value.real;
        return status == kChartSuccess && value.kind != kS57Real ? kS57BadAttribute : status;
    }

    // The buffer is emptied before max is checked, so it needs at least one byte even when the
    // read is refused. Below 2 bytes there is no room for a character and its terminator.
    bool Text(int32_t code, char* buffer, int32_t max) const override {
        buffer[0] = '\0';
        tS57AttributeValue value;
        if (max < 2 || !_Find(code, &value) || value.kind != kS57TextReference) return false;
        return ChartEngineTextOf(mSelection, static_cast<uint16_t>(value.integer), buffer, max);
    }

    bool Levels(tS57AttributeValue* value) const override {
        return _Find(kAttrDspcnt, value) && value->kind == kS57LevelList;
    }

    tChartStatus Error() const { return mError; }

private:
    // A failed lookup looks like a missing attribute to the caller, which carries on with its
    // defaults; the failure surfaces later through Error().
    bool _Find(int32_t code, tS57AttributeValue* value) const {
        const tChartStatus status = S57FindAttribute(mView, value, code);
        _Note(status);
        return status == kChartSuccess;
    }
    void _Note(tChartStatus status) const {
        if (ChartFailed(status) && mError == kChartSuccess) mError = status;
    }

    tS57ObjectView mView;
    const tChartSelection& mSelection;
    // Mutable because the reading methods are const in the interface and still have to record a
    // failure.
    mutable tChartStatus mError = kChartSuccess;
};

tRotatedPoint _Place(const tChartRotation& view, int32_t x, int32_t y) {
    return RotatePoint(view, {x, y}, RotationWholeDegrees(view) != 0);
}

// The screen angle of a bearing (radians) in a view turned by rotation.
double _ScreenAngle(double bearing, double rotation) {
    // Sector limits are bearings seen from seaward, so 180 turns them round to point away from the
    // light. With no rotation, bearing 0 gives -90 degrees and bearing 90 gives -180: a growing
    // bearing means a falling angle.
    return (90 - (bearing + 180)) * std::numbers::pi / 180 + rotation;
}

// The clockwise width in degrees, at least 0 and below 360. A sector from 350 to 10 gives -340,
// then 20.
double _Width(const tLightEntry& light) {
    double w = std::fmod(light.sector2 - light.sector1, 360.0);
    if (w < 0) w += 360;
    return w;
}

// Whether a bearing lies inside a sector (clockwise from SECTR1 to SECTR2).
bool _Inside(const tLightEntry& sector, double bearing) {
    // Measured clockwise from the first limit, so sectors across north work: in 350 to 10, bearing
    // 5 is 15 in and inside a width of 20, while 340 is 350 in and outside. Both limits count as
    // inside.
    double d = std::fmod(bearing - sector.sector1, 360.0);
    if (d < 0) d += 360;
    return d <= _Width(sector);
}

// A negative limit stands for one that was not given.
bool _AllRound(const tLightEntry& light) {
    return light.sector1 < 0 || light.sector2 < 0 || light.sector1 == light.sector2;
}

void _DrawSymbol(tChartRaster& raster, const tPointSymbol& symbol, tRotatedPoint at) {
    if (symbol.image == kNoSymbol) return;
    // A built-in set's images end at its count; any other set is the host's to bound.
    const int32_t images = SymbolSetImages(symbol.set);
    if (images > 0 && symbol.image >= images) return;
    RasterSetColor(raster, 0);
    // Shifting by the hot spot puts that pixel of the picture, not its corner, on the object's
    // point.
    RasterMoveTo(raster, at.x - symbol.dx, at.y - symbol.dy);
    RasterDrawSymbolOfSet(raster, symbol.set, symbol.image);
}

// Looks at the aids gathered so far in the group, so an aid that follows its light in the walk has
// no effect on the flare. Full detail accepts beacons 5 to 9 and buoys 11 to 16; simplified detail
// accepts 12 to 16.
bool _OnAid() {
    for (int32_t i = 0; i < gAidCount; ++i) {
        const uint8_t c = gAids[i].classCode;
        if (gDetail == kDetailFull ? (c >= 11 && c <= 16) || (c >= 5 && c <= 9)
                                   : c >= 12 && c <= 16)
            return true;
    }
    return false;
}

// With null options (PointPresentation) the context's rotation is used and no sectors are drawn,
// but the light text and group lists change just as in a drawing.
tChartStatus _Present(tChartEngineContext& context, const tChartDrawOptions* options,
                      const tChartObjectRecord& object, const tLayerObject& layer,
                      tPointResult* out) {
    *out = tPointResult{};
    const tObjectPointAttributes attributes(context, object);
    const tChartRotation& view = options != nullptr ? options->view : context.mRotation;
    const tRotatedPoint at = _Place(view, object.pixelX, object.pixelY);
    QueueLightText(attributes, at.x, at.y);
    if (layer.mKind == kKindAids) {
        if (object.classCode != kLIGHTS) {
            const tAidEntry aid = AidEntryOf(object.classCode, attributes);
            // Entries past the list's end are dropped, yet the object still gets its symbol.
            if (gAidCount < kMaxGroupAids) gAids[gAidCount++] = aid;
            out->symbol = AidSymbolFor(aid, object.classCode, gDetail, gScale);
        } else {
            const tLightEntry light = LightEntryOf(attributes, gSectors);
            if (gLightCount < kMaxGroupLights) gLights[gLightCount++] = light;
            out->symbol = LightFlareFor(_OnAid(), light, gDetail);
        }
        // A cleared bit marks the last object of a group. The sectors wait until here because each
        // radius depends on the other lights; the lists are then emptied for the next group.
        if (object.tagBit14 == 0) {
            if (options != nullptr && options->raster != nullptr)
                DrawLightSectors(*options->raster, gLights, gLightCount, at.x, at.y, view.mAngle);
            gAidCount = gLightCount = 0;
        }
    } else {
        tPointQuery query;
        query.kind = layer.mKind;
        query.classCode = object.classCode;
        query.scale = gScale;
        query.detail = gDetail;
        query.layerValue2 = layer.mValue2;
        PresentPoint(query, attributes, out);
    }
    // A reading error is reported after the symbol is chosen and the lists are updated, so a
    // failed object may already have left its entry in them.
    return attributes.Error();
}

void _DrawAnnotationText(tChartEngineContext& context, const tChartDrawOptions& options,
                         const tChartObjectRecord& object, const char* text) {
    const tObjectPointAttributes attributes(context, object);
    tS57AttributeValue levels;
    if (!attributes.Levels(&levels)) return;
    const tCellResolution& resolution = context.mIndexedView.mResolution;
    // Picks the entry for the current resolution level; a positive shift is ignored. With levelMax
    // 12, shift -2 and level 9 the number is 1, the second entry. A number outside the list means
    // no text at this level.
    const int32_t number = object.levelMax + std::min(resolution.mShift, 0) - resolution.mLevel;
    if (number < 0 || number >= levels.count || number >= kS57MaxLevelEntries) return;
    tChartRaster& raster = *options.raster;
    // The remainder can be negative in C++, so -30 becomes 330 here.
    RasterSetTextAngle(raster, (RotationWholeDegrees(options.view) % 360 + 360) % 360);
    // The point goes in unrotated, because PlaceObjectText adds the entry's offsets first and then
    // turns the sum.
    PlaceObjectText(levels.levels[number], options, raster, object.pixelX, object.pixelY, text);
    RasterSetColor(raster, 0);
}

}  // namespace

void SetSoundingOutput(tSoundingOutput output) { gSoundingOutput = output; }
int32_t LightTextCount() { return gLightTextCount; }
const tLightText& LightTextAt(int32_t index) {
    static const tLightText kNone{};
    return index >= 0 && index < gLightTextCount ? gLightTexts[index] : kNone;
}

void ResetPointDrawing() {
    gLightTextCount = 0;
    gAidCount = gLightCount = 0;
}

// The text is read before a slot is taken, so an object without one leaves the list unchanged.
// Longer texts are cut to kLightTextChars bytes, and equal texts are not merged.
void QueueLightText(const tPointAttributes& attributes, int32_t x, int32_t y) {
    if (gLightTextCount > kMaxLightTexts - 1) return;
    char text[kMaxTextBytes + 1];
    if (!attributes.Text(kAttrAbrchr, text, sizeof(text))) return;
    tLightText& entry = gLightTexts[gLightTextCount++];
    entry = tLightText{};
    const size_t n = std::min<size_t>(std::strlen(text), kLightTextChars);
    std::memcpy(entry.text, text, n);
    entry.text[n] = '\0';
    entry.x = x;
    entry.y = y;
}

tChartStatus PointPresentation(tChartEngineContext& context, const tChartObjectRecord& object,
                               const tLayerObject& layer, tPointResult* out) {
    return _Present(context, nullptr, object, layer, out);
}

// A sector that meets a wider one gets the larger radius so that both arcs stay visible. For 0 to
// 90 beside 45 to 270 the first gets 90 and the second 60. Sectors sharing just a limit count as
// meeting, and equal widths both keep 60.
int32_t SectorRadius(const tLightEntry* lights, int32_t count, int32_t i) {
    const tLightEntry& light = lights[i];
    if (_AllRound(light)) return kAllRoundRadius;
    const double width = _Width(light);
    for (int32_t j = 0; j < count; ++j) {
        const tLightEntry& other = lights[j];
        if (j == i || !other.sectored || _AllRound(other) || !(_Width(other) > width)) continue;
        if (_Inside(other, light.sector1) || _Inside(other, light.sector2) ||
            _Inside(light, other.sector1) || _Inside(light, other.sector2))
            return kOverlapRadius;
    }
    return kSectorRadius;
}

void DrawLightSectors(tChartRaster& raster, const tLightEntry* lights, int32_t count, int32_t x,
                      int32_t y, double rotation) {
    for (int32_t i = 0; i < count; ++i) {
        const tLightEntry& light = lights[i];
        if (!light.sectored) continue;
        RasterSetColor(raster, kSectorColour);
        RasterSetPenMode(raster, 1);
        RasterSetPenWidth(raster, 1);
        RasterSetPattern(raster, 0);
        RasterSetPatternVariant(raster, kDottedVariant);
        RasterSetPatternOn(raster, 1);
        // Restarting makes the dots of every sector begin at the same place in the pattern.
        RasterRestartPattern(raster);
        RasterMoveTo(raster, x, y);
        const int32_t radius = SectorRadius(lights, count, i);
        if (radius == kAllRoundRadius) {
            DrawArc(raster, 0, 0, 0, std::numbers::pi, radius);
            // The circle is drawn as two half turns, and the position is put back on the light
            // before the second.
            RasterMoveTo(raster, x, y);
            DrawArc(raster, 0, 0, std::numbers::pi, 2 * std::numbers::pi, radius);
        } else {
            const double a1 = _ScreenAngle(light.sector1, rotation);
            const double a2 = _ScreenAngle(light.sector2, rotation);
            // Screen angles fall as bearings grow, so the second limit comes first: limits 10 and
            // 40 give -100 and -130 degrees without rotation.
            DrawArc(raster, 0, 0, a2, a1, radius);
            for (const double a : {a1, a2})
                DrawSectorLeg(raster, a, x, y, kSectorColour, kLegLength, kLegOffset, true,
                              kDashedVariant);
        }
        RasterSetPenMode(raster, 0);
        RasterSetPatternOn(raster, 0);
    }
}

void DrawTextAt(tChartRaster& raster, int32_t x, int32_t y, int32_t fontSlot, const char* text) {
    RasterMoveTo(raster, x, y);
    if (RasterSetFont(raster, fontSlot) != kChartSuccess || raster.font == nullptr) return;
    RasterDrawText(raster, text);
}

void PlaceObjectText(const tS57LevelEntry& entry, const tChartDrawOptions& options,
                     tChartRaster& raster, int32_t x, int32_t y, const char* text) {
    const tS57LevelFields fields = S57UnpackLevelEntry(entry);
    const tRotatedPoint anchor = _Place(options.view, x + fields.x, y + fields.y);
    const int32_t slot = fields.symbolSet == 1 ? 3 : 1;
    int32_t ax = anchor.x, ay = anchor.y;
    const int32_t chars = static_cast<int32_t>(std::strlen(text));
    // The alignment shift is applied after the rotation, in screen pixels, so it does not turn
    // with the view.
    TextAlignOffset(fields.level, chars, FontMaxWidth(slot), FontHeight(slot), FontMetric3(slot),
                    &ax, &ay);
    DrawTextAt(raster, ax, ay, slot, text);
}

tChartStatus DrawPointLayer(tChartEngineContext& context, const tChartDrawOptions& options,
                            const tLayerObject& layer) {
    if (options.raster == nullptr) return kChartSuccess;
    tChartRaster& raster = *options.raster;
    gDetail = options.presentation == kSwitchOn ? kDetailFull : kDetailSimplified;
    gSectors = options.navAids == kSwitchOn;
    // An unknown scale becomes 0, which LargeScale counts as large.
    if (ChartGetViewScale(context, &gScale) != kChartSuccess) gScale = 0;
    const uint8_t kind = layer.mKind;
    if (kind == kKindAnnotations || kind == kKindSeabed || kind == kKindSoundings)
        RasterSetColor(raster, 0);
    RasterSetRop(raster, kRasterOpCopy);
    RasterSetTransparent(raster, 1, 7);
    // Drops what an earlier layer left if it ended in the middle of a group.
    gAidCount = gLightCount = 0;
    const bool navAids = options.navAids == kSwitchOn;
    tChartObjectWalk walk;
    ChartObjectWalkStart(walk, layer);
    tChartObjectRecord object;
    uint32_t flags = kObjectClipToView;
    if (context.mIndexedView.mResolution.mLevel >= context.mLevelLimit) flags |= kObjectFilterLevel;
    tPointResult result;
    tChartStatus status = kChartSuccess;
    for (;;) {
        // Any status but success ends the loop, and it is what the caller gets, the end of the
        // walk included.
        status = NextChartObject(context.mIndexedView, walk, &object, flags);
        if (status != kChartSuccess) break;
        const tRotatedPoint at = _Place(options.view, object.pixelX, object.pixelY);
        if (kind == kKindSoundings) {
            if (options.spotSoundings != kSwitchOn) continue;
            RasterSetColor(raster, 15);
            RasterSetRop(raster, kRasterOpXor);
            int32_t whole = 0, tenth = 0, figureFlags = 0;
            SoundingDigits(object.depth, layer.mUnitKind, options.soundingUnit, &whole, &tenth,
                           &figureFlags);
            if (gSoundingOutput != nullptr) {
                gSoundingOutput(at.x, at.y, (figureFlags & kSoundingDrying) != 0, whole,
                                (figureFlags & kSoundingNoTenth) != 0 ? -1 : tenth);
            }
            RasterSetColor(raster, 0);
            RasterSetRop(raster, kRasterOpCopy);
            continue;
        }
        // Called even with navAids off, so that the light texts are still queued and the groups
        // still open and close; only the drawing below is skipped.
        const tChartStatus presented = _Present(context, &options, object, layer, &result);
        if (ChartFailed(presented)) {
            status = presented;
            break;
        }
        if (kind == kKindAnnotations) {
            _DrawSymbol(raster, result.symbol, at);
            if (options.text == kSwitchOn && result.text[0] != '\0')
                _DrawAnnotationText(context, options, object, result.text);
            RasterSetColor(raster, 0);
        } else if (navAids) {
            _DrawSymbol(raster, result.symbol, at);
            if (result.text[0] != '\0') {
                RasterSetColor(raster, 15);
                RasterSetRop(raster, kRasterOpXor);
                DrawTextAt(raster, at.x, at.y, 1, result.text);
                RasterSetColor(raster, 0);
                RasterSetRop(raster, kRasterOpCopy);
            }
        }
    }
    // Reached from every way out of the loop, so a failed object does not leave transparency on
    // for later layers.
    RasterSetTransparent(raster, 0, raster.keyColor);
    return status;
}
