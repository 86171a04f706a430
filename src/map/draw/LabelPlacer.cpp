// The draw job's label settings, label placer and in-view tests.
#include "base/numeric/NumericHelpers.h"
#include "base/text/Char16.h"
#include "graphics/engine/Graphics.h"
#include "map/catalogue/MapDatabase.h"
#include "map/catalogue/MapDrawJob.h"
#include "map/draw/LabelFields.h"
#include "map/draw/MapDrawTrace.h"
#include "map/file/QV7Library.h"
#include "map/style/LabelStyle.h"

namespace {

// Text flags added by the label style's flag bits.
constexpr struct {
    // Style bits 0x10 and 0x80 have no row: they turn the text on but add no flag. Style bits 0x05
    // give 0x408 | 0x800 | 0x2 = 0xC0A.
    uint8_t bit;
    int32_t flags;
} kFlagBits[] = {{0x01, 0x800}, {0x02, 0x80}, {0x04, 0x2}, {0x08, 0x100}, {0x20, 0x40}, {0x40, 0x1}};

}  // namespace

int32_t LabelFontForSize(int32_t size) {
    if (size >= 15) return 11;
    if (size >= 13) return 10;
    if (size >= 10) return 9;
    if (size == 9) return 2;
    if (size >= 7) return 1;
    return 31;
}

// Turns by multiples of 180 so that text is never upside down; 90 and -90 stay as they are. 135
// becomes -45, and 271 gives (271 - 91) / 180 = 1, so 360 is taken off and -89 is left.
int32_t FoldLabelAngle(int32_t angle) {
    if (angle > 90) return angle - (180 * ((angle - 91) / 180) + 180);
    if (angle < -90) return angle + (180 * ((-angle - 91) / 180) + 180);
    return angle;
}

// A positive angle turns the offset counter-clockwise on a screen whose y runs down: at 90 degrees
// (10, 0) becomes (0, -10). Both inputs are read first because the second result needs the old x.
void RotateLabelOffset(int32_t angle, int16_t* dx, int16_t* dy) {
    const int64_t s = IntSinDeg(angle);
    const int64_t c = IntCosDeg(angle);
    const int64_t x = *dx;
    const int64_t y = *dy;
    *dx = static_cast<int16_t>((y * s + x * c) >> 16);
    *dy = static_cast<int16_t>((y * c - x * s) >> 16);
}

// Fills the outputs and also sets the drawing state for the labels that follow. The symbol is
// mapped even when the style has none, so callers must test namePresent before using nameIndex.
void tMapDrawJob::GetLabelSettings(const tQV7Library* library, int16_t sourceKey,
                                   const tLabelStyle& style, uint8_t* textWanted,
                                   int32_t* textFlags, uint8_t* namePresent, int32_t* nameIndex) {
    const tLabelFields fields(style);
    *textWanted = fields.FlagBits() != 0;
    *textFlags = 0x408;
    *namePresent = fields.NameIndex() != 0xFFFF;
    *nameIndex = library ? library->MapFeatureIndex(static_cast<int16_t>(fields.NameIndex()), sourceKey)
                         : -1;
    if (*textWanted) {
        for (const auto& bit : kFlagBits)
            if (fields.FlagBits() & bit.bit) *textFlags |= bit.flags;
    }
    const int32_t font = LabelFontForSize(fields.FontSize());
    mContext.SelectFont(font);
    tMapDatabase& database = MapDatabase();
    // The database keeps font and colours too, since PlaceLabel copies them from there into queued
    // labels.
    database.SetLabelFont(font);
    if (*textWanted) {
        uint8_t text = fields.TextColour();
        uint8_t background = fields.BackgroundColour();
        if (Graphics().DisplayMode() == 2 && text == 0) {
            // Black text on the dark palette would vanish.
            text = 15;
            background = 0;
        }
        mContext.SetColor(1, text);
        mContext.SetColor(2, background);
        database.SetLabelColours(text, background);
    }
}

// Expects GetLabelSettings to have run for the same style, as font and colours are not set here.
void tMapDrawJob::PlaceLabel(const tString& text, const tLabelStyle& style, tPoint16 point,
                             int32_t textFlags, bool rotate, int32_t angle, uint8_t, uint16_t) {
    const tLabelFields fields(style);
    int16_t dx = 0;
    int16_t dy = 0;
    if (style.mFlags & tLabelStyle::kTextPixelOffset) {
        dx = style.mTextPixelOffset.mX;
        dy = style.mTextPixelOffset.mY;
    }
    // A world offset takes precedence over the pixel offset: it replaces dy outright, but dx only
    // when its across component is not zero. The scale test keeps the division from a zero
    // divisor.
    if ((style.mFlags & tLabelStyle::kTextWorldOffset) && mView.mGroundPerPixel > 0.0f) {
        const float gpp = mView.mGroundPerPixel;
        const tMercatorPoint& w = style.mTextWorldOffset;
        // The offset's first component (northing in the stream) moves across, the second down.
        if (w.mY != 0) dx = static_cast<int16_t>(RoundFloatToInt(static_cast<float>(w.mY) / gpp));
        dy = static_cast<int16_t>(RoundFloatToInt(static_cast<float>(w.mX) / gpp));
    }
    if (rotate) angle += mView.mRotation;
    if (angle != 0) {
        const bool upright = fields.Upright();
        // The order decides where the text lands. At 135 degrees with offset (10, 0), folding
        // first turns the offset by -45, to about (7, 7); with the upright bit it is turned by
        // 135, to about (-7, -7). The text is drawn at -45 either way.
        if (!upright) angle = FoldLabelAngle(angle);
        if (dx != 0 || dy != 0) RotateLabelOffset(angle, &dx, &dy);
        if (upright) angle = FoldLabelAngle(angle);
    }
    tString shown = text;
    shown.ReplaceCell(tChar16::Make('\r'), tChar16::Make('\n'));
    if (mPerspective) {
        if (!shown.IsEmpty()) {
            tMapDatabase& database = MapDatabase();
            tPlacedLabel label;
            label.x = point.mX;
            label.y = point.mY;
            label.dx = dx;
            label.dy = dy;
            label.symbol = -1;
            label.kind = 0;
            // Copied now, because the next GetLabelSettings call may change the database's values
            // before the queued label is drawn.
            database.LabelColours(&label.textColour, &label.backgroundColour);
            label.font = database.LabelFont();
            label.text = shown;
            label.textFlags = textFlags;
            label.angle = static_cast<int16_t>(angle);
            database.AddPlacedLabel(label, mSymbolPresent != 0);
        }
    } else {
        // Here the offset is added to the point at once, while a queued label keeps the two apart.
        mContext.DrawText(point.mX + dx, point.mY + dy, shown, textFlags, angle);
        if (mTrace) mTrace->Text(point.mX + dx, point.mY + dy, shown, angle);
    }
    // The flag holds for one label, so a caller must set it again before each call.
    mSymbolPresent = 0;
}

// The margin of 52 pixels is inclusive: on a screen 240 wide, x from -52 to 292 passes.
bool tMapDrawJob::InViewWide(tPoint16 p) const {
    return p.mX >= -52 && p.mX <= mView.mScreenSize.mX + 52 && p.mY >= -52 &&
           p.mY <= mView.mScreenSize.mY + 52;
}

// Tighter than InViewWide, with 27 pixels across and 30 down, so a point that passes here passes
// there too.
bool tMapDrawJob::InViewNarrow(tPoint16 p) const {
    return p.mX >= -27 && p.mX <= mView.mScreenSize.mX + 27 && p.mY >= -30 &&
           p.mY <= mView.mScreenSize.mY + 30;
}
