// The draw job's choice of a point band and its line set-up from a band's drawing record.
#include <algorithm>

#include "base/numeric/NumericHelpers.h"
#include "map/catalogue/MapDatabase.h"
#include "map/catalogue/MapDrawJob.h"
#include "map/style/LineDrawing.h"
#include "map/style/PointStyle.h"
#include "map/style/StyleBand.h"

// Returns the first band of a fitting pass whose range holds the scale, above the lower limit and
// up to the upper one. Of the bands' own upper limits only the first is used. With lower limits 50
// and 10 and equal passes, a scale of 50 misses the first band and falls in the second. The result
// points into the style's bands.
const tPointBand* tMapDrawJob::SelectPointBand(const tPointStyle& style, uint8_t unused) const {
    const int32_t count = style.mBands.Count();
    if (count == 0) return nullptr;
    const float s =
        MapDatabase().ScaleForDetail(mView.mGroundPerPixel, unused, mViewIndex, 1);
    float upper = style.mBands[0].mUpperLimit;
    for (int32_t i = 0; i < count; ++i) {
        const tPointBand& band = style.mBands[i];
        const bool pass = mPassCounter == 255 || band.mPass == mPassCounter ||
                          band.mPass == tPointBand::kEveryPass;
        if (band.mLowerLimit < s && s <= upper && pass) return &band;
        // A later band of a lower pass takes over this band's scale range below it.
        if (i + 1 < count && band.mPass >= style.mBands[i + 1].mPass) upper = band.mLowerLimit;
    }
    return nullptr;
}

// False means that nothing is to be drawn; the context and both outputs are then still untouched,
// since each such return comes before the first setter.
bool tMapDrawJob::SetupLineDrawing(const tLineDrawing& record, int32_t* lineStyle,
                                   int32_t* width) {
    int32_t w = record.mWidth;
    const uint8_t mode = record.mWidthMode;
    if (mode >= 1 && mode <= 3) {
        // Modes 1 to 3 give the width on the ground. A width of 20 at 2.5 per pixel becomes 8,
        // made odd as 9; mode 3 then takes two thirds, 6, and steps down to 5.
        w = mView.mGroundPerPixel > 0.0f
                ? RoundFloatToInt(static_cast<float>(w) / mView.mGroundPerPixel)
                : 0;
        if (w != 0) w |= 1;
        w = std::max<int32_t>(w, record.mMinimumWidth);
        if (mode == 2 && w >= 2 * int32_t{record.mReduction}) w -= 2 * record.mReduction;
        if (mode == 3) {
            w = (2 * w) / 3;
            if (w == 0) return false;
            if ((w & 1) == 0) w -= 1;
        }
    }
    if (w <= 0) return false;
    w = std::min(w, 400);
    const bool pattern = (record.mFlags & tLineDrawing::kPatternBits) != 0;
    int32_t style;
    switch (record.mLineKind) {
        case 2:
            mContext.SetLineMarkPhase(w);
            mContext.SetLineWidth(w);
            style = std::min(w + 8, 11);
            break;
        case 3:
        case 4:
        case 5:
            mContext.SetLineWidth(w);
            style = 12 + (record.mLineKind - 3);
            break;
        default:
            // Widths 1 to 4 have style numbers of their own, 0 to 3 plain and 4 to 7 patterned.
            // Wider lines share style 8 or 12 and depend on SetLineWidth; a patterned one is
            // halved first, and the caller gets the halved width.
            if (pattern) {
                if (w > 4) {
                    w /= 2;
                    mContext.SetLineWidth(w);
                    style = 12;
                } else {
                    style = w + 3;
                }
            } else if (w > 4) {
                mContext.SetLineWidth(w);
                style = 8;
            } else {
                style = w - 1;
            }
            break;
    }
    auto mapped = [this](uint8_t colour) {
        return colour < kAreaColours ? mAreaColourMap[colour] : colour;
    };
    if (pattern) {
        mContext.SetLinePattern(record.mPatternBits, record.mPatternPeriod);
        mContext.SetColor(17, mapped(record.mSecondColor));
    }
    mContext.SetColor(0, mapped(record.mColor));
    *lineStyle = style;
    *width = w;
    return true;
}
