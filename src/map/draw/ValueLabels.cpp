// The draw job's current arrows and tide values, and their texts.
#include "map/draw/ValueLabels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/numeric/NumericHelpers.h"
#include "base/settings/BaseSettings.h"
#include "base/text/TextCatalogue.h"
#include "graphics/engine/GraphicsTypes.h"
#include "map/catalogue/MapDrawJob.h"
#include "map/draw/LabelFields.h"

const tTextArray kSpeedUnitTexts[3] = {TranslatedText("mph"), TranslatedText("kn"), TranslatedText("kph")};
const tTextArray kHeightUnitTexts[3] = {TranslatedText("ft"), TranslatedText("fa"), TranslatedText("m")};
const tTextArray kAltitudeUnitTexts[2] = {TranslatedText("ft"), TranslatedText("m")};

namespace {

constexpr double kSpeedFactors[3] = {1.151, 1.0, 1.8532};
constexpr double kHeightFactors[3] = {3.2808, 0.5468054531814235, 1.0};
const tTextArray kExitText = TranslatedText("Exit");
const tTextArray kMileText = TranslatedText("Mile");

int32_t _Unit(int32_t unit) { return unit >= 0 && unit <= 2 ? unit : 0; }
int32_t _Language(int32_t language) {
    return language >= 0 && language < kLanguageCount ? language : 0;
}

// The arrow of a current and its pivot.
constexpr tScreenPoint kArrow[8] = {{0, 22}, {12, 0}, {24, 22}, {20, 22},
                                    {20, 58}, {4, 58}, {4, 22}, {0, 22}};
constexpr int32_t kPivotX = 12;
constexpr int32_t kPivotY = 34;

}  // namespace

bool CurrentSpeedText(double knots, int32_t unit, int32_t language, tString* out) {
    *out = tString();
    unit = _Unit(unit);
    const double value = std::fabs(knots) * kSpeedFactors[unit];
    if (!(value < 100.0)) return false;
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, value < 10.0 ? "%.1f %s" : "%.0f %s", value,
                  kSpeedUnitTexts[unit][_Language(language)]);
    *out = tString(buffer);
    return true;
}

tString AltitudeUnitText(int32_t unit, int32_t language) {
    return tString(kAltitudeUnitTexts[unit == 1 ? 1 : 0][_Language(language)]);
}

double ToHeightUnit(double metres, int32_t unit) { return metres * kHeightFactors[_Unit(unit)]; }

bool TideHeightText(double metres, int32_t unit, tString* out) {
    *out = tString();
    const double h = ToHeightUnit(metres, unit);
    if (!(h > -100.0 && h < 1000.0)) return false;
    // One decimal below ten, whole numbers from ten on, decided on the number as written: a
    // height that rounds to ten ("10.0") is a character wider than the box leaves beside the
    // level bar, and its first digit would be drawn into the bar.
    const bool decimal = std::round(std::fabs(h) * 10.0) < 100.0;
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, decimal ? "%.1f" : "%.0f", h);
    *out = tString(buffer);
    return true;
}

tString ExitLabel(const tString& exitText, int32_t mile, int32_t language) {
    const int32_t l = _Language(language);
    tString text;
    if (!exitText.IsEmpty()) {
        text = tString(kExitText[l]);
        text += tString(" ");
        text += exitText;
    } else {
        text = tString(kMileText[l]);
        text += tString(" ");
        text.AppendInt(mile);
    }
    return text;
}

bool TideBarTop(int32_t y, double now, double high, double low, int32_t* top) {
    // Without a range there is nothing to scale the bar by.
    if (!(high > low)) return false;
    const double v = std::clamp(now, low, high);
    const int32_t rise = static_cast<int32_t>((v - low) * 19.0 / (high - low) + 0.5);
    *top = std::max(y - rise + 9, y - 9);
    return true;
}

void tMapDrawJob::LoadDisplaySettings() {
    if (mUnitsLoaded) return;
    LoadUnitsSettings(&mReplyAddress, mUnits);
    mUnitsLoaded = 1;
}

void tMapDrawJob::DrawValueLabel(tPoint16 point, double value, double direction, bool halo) {
    LoadDisplaySettings();
    const int32_t a = static_cast<int32_t>(direction - mView.mRotation) % 360;
    const int64_t c = IntCosDeg(a);
    const int64_t s = IntSinDeg(a);
    tScreenPoint p[8];
    for (int32_t i = 0; i < 8; ++i) {
        const int64_t px = kArrow[i].x - kPivotX;
        const int64_t py = kArrow[i].y - kPivotY;
        const int64_t x = ((c * px - s * py + 0x8000) >> 16) - (px >= 0 ? 1 : 0);
        const int64_t y = ((c * py + s * px + 0x8000) >> 16) - (py >= 0 ? 1 : 0);
        p[i].x = static_cast<int16_t>(x + point.mX);
        p[i].y = static_cast<int16_t>(y + point.mY);
    }
    auto outline = [&](int32_t width) {
        mContext.SetLineWidth(width);
        for (int32_t i = 0; i < 7; ++i)
            mContext.DrawLine(p[i].x, p[i].y, p[i + 1].x, p[i + 1].y, 8, true, 0);
    };
    if (halo) {
        mContext.SetPaletteColor(0, 70);
        outline(9);
    }
    mContext.SetColor(0, 15);
    outline(5);
    mContext.SetColor(5, 15);
    const tScreenPoint head[3] = {p[0], p[1], p[2]};
    const tScreenPoint shaft1[3] = {p[3], p[4], p[5]};
    const tScreenPoint shaft2[3] = {p[3], p[5], p[6]};
    mContext.FillPolygon(head, 3);
    mContext.FillPolygon(shaft1, 3);
    mContext.FillPolygon(shaft2, 3);
    tString text;
    if (CurrentSpeedText(value, mUnits[0], mLanguage, &text)) {
        mContext.SelectFont(9);
        mContext.SetColor(1, 0);
        mContext.SetColor(2, 15);
        mContext.DrawText(point.mX, point.mY + 1, text, 0x601, FoldLabelAngle(90 - a));
    }
    mContext.SetColor(0, 8);
    outline(3);
}

bool tMapDrawJob::DrawValueText(tPoint16 point, int32_t nowKind, double now, int32_t highKind,
                                double high, int32_t lowKind, double low, bool halo) {
    if (nowKind == 0 || (highKind == 0 && lowKind == 0)) return false;
    LoadDisplaySettings();
    const int32_t unit = _Unit(mUnits[1]);
    const double h = ToHeightUnit(now, unit);
    const int32_t x = point.mX;
    const int32_t y = point.mY;
    mContext.SelectSymbolSet(2);
    mContext.SetPaletteColor(16, 70);
    mContext.DrawSymbol(x, y, nowKind == 6 ? 2 : 1, true, halo);
    tString number;
    if (TideHeightText(now, unit, &number)) {
        mContext.SelectFont(2);
        mContext.SetColor(1, 0);
        mContext.DrawText(x + 4 + (h >= 200.0 ? 1 : 0), y, number, 0x201, 0);
    }
    mContext.SelectFont(32);
    mContext.SetColor(1, 0);
    mContext.DrawText(x + 4, y + 6, tString(kHeightUnitTexts[unit][_Language(mLanguage)]), 1, 0);
    int32_t top = 0;
    if (TideBarTop(y, now, high, low, &top)) {
        const int32_t left = std::max(x - 8, 0);
        const int32_t right = std::min(x - 6, mView.mScreenSize.mX - 1);
        const int32_t upper = std::max(top, 0);
        const int32_t lower = std::min(y + 9, mView.mScreenSize.mY - 1);
        if (left <= right && upper <= lower) {
            mContext.SetColor(5, 8);
            mContext.DrawBox(left, upper, right, lower, 0, 0);
            if (top >= 0) {
                mContext.SetColor(0, 0);
                mContext.DrawHLine(left, top, right);
            }
        }
    }
    return true;
}
