// The layer loop and the line and area object loops of the cell-indexed drawing.
#include "charts/engine/draw/LayerDrawing.h"

#include <cmath>

#include "charts/engine/draw/AreaLineStyles.h"
#include "charts/engine/draw/AreaMask.h"
#include "charts/engine/draw/PointDrawing.h"
#include "charts/engine/layers/ChartLayerWalk.h"
#include "charts/engine/objects/ChartObjectWalk.h"
#include "charts/engine/objects/CoordDecoder.h"
#include "charts/engine/raster/ChartRaster.h"
#include "charts/engine/raster/StyledLines.h"
#include "charts/engine/view/ChartRotation.h"

namespace {

// Draws the layers of a cell one at a time. _NextLayer fetches a layer, drops the hidden ones and
// hands the rest to the line, area or point code by the low two bits of its kind. Lines and areas
// then walk their objects, choose styles from the attributes, read the geometry in buffers, rotate
// it and draw it. Area rings also go through the shared mask, which is painted after the last
// ring. Dredged areas are filled in the normal sweep, which sets a flag, and outlined by
// DrawDredgedAreaOutlines in a later one.
constexpr uint8_t kPrimitivePoint = 0;
constexpr uint8_t kPrimitiveLine = 1;
constexpr uint8_t kPrimitiveArea = 2;
// Cannot equal a value of two bits, so the first layer drawn after a reset counts as a change of
// primitive.
constexpr uint8_t kNoPrimitive = 255;
constexpr uint8_t kDRGARE = 46;
constexpr double kStraightAngle = 0.01;  // radians: a view turned less is drawn unrotated

// Engine drawing globals: used by the draw passes only, one at a time.
uint8_t gLastPrimitive = kNoPrimitive;
bool gDredgedAreaMet = false;

bool _Failed(tChartStatus s) { return ChartFailed(s); }

bool _Skipped(const tChartEngineContext& context, uint8_t kind) {
    // Clears the primitive bits but does not shift, so the numbers below are kinds, not group
    // numbers: kind 54 gives 52 and is skipped whatever its primitive.
    const uint8_t group = kind & 0xFC;
    return (group >= 52 && group <= 55) || (group >= 76 && group <= 79) ||
           !ObjectKindVisible(context, kind);
}

uint32_t _WalkFlags(const tChartEngineContext& context) {
    uint32_t flags = kObjectClipToView;
    // The level filter is added once the view's resolution level reaches the context's limit;
    // below that the walk only clips to the view.
    if (context.mIndexedView.mResolution.mLevel >= context.mLevelLimit) flags |= kObjectFilterLevel;
    return flags;
}

bool _Straight(const tChartDrawOptions& options) {
    return std::fabs(options.view.mAngle) <= kStraightAngle;
}

// Draws one buffer in one style. The style is set for each buffer because DrawPolyline turns the
// pattern off and ResetLineStyle changes the op and pen.
void _Outline(const tChartDrawOptions& options, const tChartLineStyle& style, const int32_t* buffer,
              const int32_t* box) {
    tChartRaster& raster = *options.raster;
    SetLineStyle(raster, style.op, style.width, style.colour, 0, style.variant);
    DrawPolyline(buffer, options, box);
    ResetLineStyle(raster);
}

// The fills of an area after its geometry is read; fills of colour 0 or 8 are drawn in 7.
void _Fill(const tChartDrawOptions& options, const tChartAreaStyle& style) {
    tChartRaster& raster = *options.raster;
    // The fills are painted in list order from the same mask, so a later one covers an earlier one
    // where both set a pixel.
    for (int32_t i = 0; i < style.fillCount; ++i) {
        const tAreaFill& fill = style.fills[i];
        const uint8_t colour = fill.colour == 0 || fill.colour == 8 ? 7 : fill.colour;
        SetLineStyle(raster, kRasterOpCopy, 1, colour, fill.pattern, fill.variant);
        MaskFillRaster(*options.areaMask, raster, colour);
        ResetLineStyle(raster);
    }
}

// Draws one area object (or, with outlinesOnly, the outline of a dredged area).
tChartStatus _DrawArea(const tChartDrawOptions& options, tChartEngineContext& context,
                       const tLayerObject& layer, const tChartObjectRecord& object,
                       bool outlinesOnly) {
    const tChartIndexedViewRecord& cell = context.mIndexedView;
    const tChartObjectAttributes attributes(object, cell.mView.mCell.mHandle);
    tChartAreaStyle style;
    AreaStyleFor(options.detail, object.classCode,
                 {layer.mKind, layer.mValue1, layer.mValue2, layer.mUnitKind}, attributes, &style);
    uint8_t mode = style.mode;
    if (outlinesOnly) {
        // The outline sweep passes over other classes, and dredged areas whose style has no
        // outline.
        if (object.classCode != kDRGARE || style.outlineCount == 0) return kChartSuccess;
        mode = kAreaOutline;
    } else if (object.classCode == kDRGARE) {
        // Set before the mode is looked at, so even a dredged area that draws nothing now makes
        // the second sweep run.
        gDredgedAreaMet = true;
        if (mode == kAreaOutline) return kChartSuccess;
        // Fill and outline are split between the sweeps: kAreaFillOutline becomes kAreaFill here
        // and kAreaOutline in the outline sweep.
        if (mode != kAreaNothing) mode = kAreaFill;
    }
    if (mode == kAreaNothing) return kChartSuccess;
    tAreaMask* mask = options.areaMask;
    const bool straight = _Straight(options);
    // The box belongs to the unrotated object. In a turned view it would cut the wrong region, so
    // the mask and the polyline go without one.
    const int32_t* box = straight ? object.box : nullptr;
    // Without a mask the area loses its fill but can still get its outline.
    const bool edges = mode != kAreaOutline && mask != nullptr;
    const bool outline = mode != kAreaFill && style.outlineCount > 0;
    if (edges) MaskBeginArea(*mask, box, true);
    tCoordDecoder decoder;
    int32_t buffer[kCoordBufferWords] = {};
    for (;;) {
        // The first word counts the values that follow, two for each point. It is zeroed so that a
        // read that stores nothing counts as no points.
        buffer[0] = 0;
        const tChartStatus status = ReadObjectGeometry(cell, object, decoder, buffer);
        if (_Failed(status)) return status;
        const int32_t count = buffer[0] / 2;
        // Rotation comes before both uses, as the mask and the lines work in raster pixels.
        RotatePoints(options.view, buffer + 1, count, true);
        if (edges && MaskAddEdges(*mask, buffer + 1, count) == kMaskTooManyEdges) {
            // A ring too complex for the edge table: this area is not drawn, the layer goes on.
            MaskBeginArea(*mask, nullptr, true);
            // The call above has removed the bits of the rings scanned so far; outline pieces
            // already drawn stay on the raster.
            mask->mode = kMaskEmpty;
            return kChartSuccess;
        }
        // A masked stretch is left out of the outline, but its edges were added above, so it still
        // bounds the fill.
        if (outline && decoder.masked == 0) _Outline(options, style.outline, buffer, box);
        // Success marks a complete ring. With any other status that is not a failure the ring goes
        // on in the next buffer, and its edges must wait for the rest.
        if (status == kChartSuccess && edges) MaskScanConvert(*mask);
        // A successful read without points also ends the loop, so geometry that yields nothing
        // more cannot keep it running.
        if (decoder.state == kCoordDone || (status == kChartSuccess && count == 0)) break;
    }
    // Painting waits for the last ring, because an inner ring may still clear bits that the outer
    // ring set.
    if (edges) _Fill(options, style);
    return kChartSuccess;
}

tChartStatus _WalkAreas(const tChartDrawOptions& options, tChartEngineContext& context,
                        const tLayerObject& layer, bool outlinesOnly) {
    if (options.raster == nullptr) return kObjectListEnd;
    tChartObjectWalk walk;
    ChartObjectWalkStart(walk, layer);
    tChartObjectRecord object;
    const uint32_t flags = _WalkFlags(context);
    for (;;) {
        const tChartStatus status = NextChartObject(context.mIndexedView, walk, &object, flags);
        // The normal end of the list leaves through here as well; _NextLayer turns any status that
        // is not a failure into success.
        if (status != kChartSuccess) return status;
        const tChartStatus drawn = _DrawArea(options, context, layer, object, outlinesOnly);
        if (_Failed(drawn)) return drawn;
    }
}

// One layer of a pass: read it, skip it, or hand it to draw.
template <typename tDraw>
tChartStatus _NextLayer(tChartEngineContext& context, bool first, bool* primitiveChanged,
                        tDraw draw) {
    if (primitiveChanged) *primitiveChanged = false;
    tLayerObject layer;
    // Anything but success from the walk, a failed read included, is reported as the end of the
    // layers.
    if (NextLayerObject(context, &layer, first) != kChartSuccess) return kChartLayersEnd;
    // A skipped layer returns success so that the sweep goes on, and it does not count as a change
    // of primitive.
    if (_Skipped(context, layer.mKind)) return kChartSuccess;
    // Kind 38, for example, is binary 100110: the low bits give 2, an area, and the bits above
    // give group 9.
    const uint8_t primitive = layer.mKind & 3;
    if (primitive != gLastPrimitive) {
        if (primitiveChanged) *primitiveChanged = true;
        gLastPrimitive = primitive;
    }
    const tChartStatus status = draw(primitive, layer);
    return _Failed(status) ? status : kChartSuccess;
}

}  // namespace

bool DredgedAreaMet() { return gDredgedAreaMet; }

void ResetLayerDrawing() {
    gLastPrimitive = kNoPrimitive;
    gDredgedAreaMet = false;
}

tChartStatus DrawNextLayer(tChartEngineContext& context, const tChartDrawOptions& options,
                           bool first, bool* primitiveChanged) {
    return _NextLayer(context, first, primitiveChanged,
                      [&](uint8_t primitive, const tLayerObject& layer) -> tChartStatus {
                          switch (primitive) {
                              case kPrimitiveLine: return DrawLineLayer(options, context, layer);
                              case kPrimitiveArea: return DrawAreaLayer(options, context, layer);
                              case kPrimitivePoint: return DrawPointLayer(context, options, layer);
                              default: return kChartSuccess;
                          }
                      });
}

tChartStatus DrawDredgedAreaOutlines(tChartEngineContext& context,
                                     const tChartDrawOptions& options, bool first,
                                     bool* primitiveChanged) {
    // The flag served to start this sweep. Drawing outlines only does not set it again.
    if (first) gDredgedAreaMet = false;
    return _NextLayer(context, first, primitiveChanged,
                      [&](uint8_t primitive, const tLayerObject& layer) -> tChartStatus {
                          if (primitive != kPrimitiveArea ||
                              GroupAreaMode(layer.mKind >> 2) == kAreaNothing)
                              return kChartSuccess;
                          return _WalkAreas(options, context, layer, true);
                      });
}

tChartStatus DrawLineLayer(const tChartDrawOptions& options, tChartEngineContext& context,
                           const tLayerObject& layer) {
    // Checked before the walk, so a group that is not drawn costs no object reads.
    if (GroupLineVariant(layer.mKind >> 2) == 8 || options.raster == nullptr) return kChartSuccess;
    const tChartIndexedViewRecord& cell = context.mIndexedView;
    tChartObjectWalk walk;
    ChartObjectWalkStart(walk, layer);
    tChartObjectRecord object;
    const uint32_t flags = _WalkFlags(context);
    const bool straight = _Straight(options);
    for (;;) {
        const tChartStatus next = NextChartObject(cell, walk, &object, flags);
        if (next != kChartSuccess) return next;
        tLineStyles styles;
        LineStyleFor(object.classCode, layer.mKind,
                     tChartObjectAttributes(object, cell.mView.mCell.mHandle), &styles);
        if (styles.count == 0) continue;
        const int32_t* box = straight ? object.box : nullptr;
        tCoordDecoder decoder;
        int32_t buffer[kCoordBufferWords] = {};
        for (;;) {
            buffer[0] = 0;
            const tChartStatus status = ReadObjectGeometry(cell, object, decoder, buffer);
            if (_Failed(status)) return status;
            RotatePoints(options.view, buffer + 1, buffer[0] / 2, true);
            // Both styles trace the same points, so the second lies over the first.
            for (int32_t i = 0; i < styles.count; ++i) _Outline(options, styles.styles[i], buffer, box);
            // The first complete part ends the object.
            if (status == kChartSuccess || decoder.state == kCoordDone) break;
        }
    }
}

tChartStatus DrawAreaLayer(const tChartDrawOptions& options, tChartEngineContext& context,
                           const tLayerObject& layer) {
    if (GroupAreaMode(layer.mKind >> 2) == kAreaNothing) return kChartSuccess;
    return _WalkAreas(options, context, layer, false);
}

void SetLineStyle(tChartRaster& raster, uint8_t op, int32_t width, uint8_t colour,
                  uint8_t pattern, uint8_t variant) {
    RasterSetRop(raster, op);
    // Widths other than 1 need pen mode 1; the one-pixel pen uses mode 0.
    RasterSetPenMode(raster, width != 1 ? 1 : 0);
    RasterSetPenWidth(raster, width);
    RasterSetColor(raster, colour);
    RasterSetPattern(raster, pattern);
    RasterSetPatternVariant(raster, variant);
    // The pattern stays off for variant 99 and for pattern 0 with variant 0, both solid. Pattern 0
    // with variant 2 turns it on for dots, and so does pattern 1 with variant 0.
    RasterSetPatternOn(raster, variant != kSolidVariant && (pattern != 0 || variant != 0) ? 1 : 0);
}

// Leaves XOR as the resting op, so whoever draws next must set its own. Colour, pattern number and
// variant are not reset.
void ResetLineStyle(tChartRaster& raster) {
    RasterSetRop(raster, kRasterOpXor);
    RasterSetPenMode(raster, 0);
    RasterSetPenWidth(raster, 1);
    RasterSetPatternOn(raster, 0);
}

tChartStatus DrawPolyline(const int32_t* points, const tChartDrawOptions& options,
                          const int32_t* box) {
    if (options.raster == nullptr) return kChartSuccess;
    tChartRaster& raster = *options.raster;
    const int32_t count = points[0] / 2;
    const int32_t* p = points + 1;
    // The switches below go by the colour already set in the raster, so SetLineStyle has to run
    // before this call.
    const uint8_t colour = raster.color;
    bool skip = false;
    // The display switches act on fast lines alone, and they recognise the kind of line by its
    // colour number.
    if (options.fastLines) {
        skip = (options.depthContours == kSwitchOff && colour == 8) ||
               (options.coastline == kSwitchOff && colour == 0) ||
               (options.navAids == kSwitchOff && (colour == 9 || colour == 13));
    }
    // The fast line clips only when the object's box is not wholly inside the clip box.
    bool clip = true;
    if (box != nullptr) {
        // Box y counts up and rows count down, so the upper edge gives the smaller row: with
        // height 1024, y 100 to 200 becomes rows 823 to 923. Without a box, clipping stays on.
        const int32_t topRow = raster.height - 1 - box[3];
        const int32_t bottomRow = raster.height - 1 - box[1];
        clip = !(box[0] >= raster.clipLeft && box[2] <= raster.clipRight &&
                 topRow >= raster.clipTop && bottomRow <= raster.clipBottom);
    }
    // Fewer than two points give no segment, so an empty buffer draws nothing.
    for (int32_t i = 0; i + 1 < count && !skip; ++i) {
        const int32_t x0 = p[2 * i], y0 = p[2 * i + 1], x1 = p[2 * i + 2], y1 = p[2 * i + 3];
        if (options.fastLines) {
            DrawFastLine(raster, clip, x0, y0, x1, y1);
        } else {
            RasterMoveTo(raster, x0, y0);
            RasterLineTo(raster, x1, y1);
        }
    }
    // Done even when the line was skipped, so a patterned style holds for one call.
    RasterSetPatternOn(raster, 0);
    return kChartSuccess;
}
