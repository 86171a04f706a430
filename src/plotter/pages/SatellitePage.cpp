/*
 * Shows where the satellites stand in the sky and how strongly they are received, with the time
 * and the fix state, as a full page or as a popup. ReloadSettings caches the units, formats and
 * the indoor setting; Paint reads the navigation values anew and fills one array of satellites,
 * from the receiver through ReceiverSky or from the simulated sky. The index in that array is the
 * bar's column in _PaintSatellite, which also places the number in the sky. The sky disc has to be
 * drawn before the satellites, and messages after them, since they lie over the bars.
 */
#include "plotter/pages/SatellitePage.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/servers/TestsClient.h"
#include "base/text/Languages.h"
#include "base/text/TextCatalogue.h"
#include "gps/coords/CoordinateSettings.h"
#include "gps/server/GpsClient.h"
#include "gps/server/GpsServer.h"
#include "gps/server/SimulatedSky.h"
#include "graphics/raster/LineRasteriser.h"
#include "graphics/text/Font.h"
#include "plotter/fields/DataFieldSource.h"
#include "windows/groups/GroupManagerClient.h"
#include "windows/menus/MenuServerClient.h"
#include "windows/registry/PageRegistry.h"
#include "windows/registry/WindowManager.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

constexpr tTextArray kTitle = TranslatedText("Satellites");
constexpr tTextArray kSimulating = TranslatedText("Simulating");
constexpr tTextArray kGpsOff = TranslatedText("GPS Off");
constexpr tTextArray kNoFix = TranslatedText("No Fix");
constexpr tTextArray kFix3D = TranslatedText("3D Fix");
constexpr tTextArray kFix2D = TranslatedText("2D Fix");
constexpr tTextArray kEpe = TranslatedText("EPE:");
constexpr tTextArray kEpeValue = TranslatedText("16 ft");
constexpr tTextArray kBurnIn = TranslatedText("GPSBurnintest:  ");
// The burn-in line ends "Responding" or "Not Responding".
constexpr tTextArray kResponding = TranslatedText("Responding");
constexpr tTextArray kNotResponding = TranslatedText("Not Responding");
constexpr tTextArray kWaas = NeutralText("WAAS");

// The popup's rectangle: (0, 20) to (179, 220).
constexpr tWindowRect kPopupRect{0, 20, 180, 201};

// "Initialize GPS", "Ext Passive Ant", "GPS Auto Search", "DGPS Status", "Use Indoors",
// "Track Smoothing".
constexpr tMenuRowEntry kMenuRows[] = {{2006, 400}, {2062, 405}, {2008, 401},
                                  {2018, 403}, {2051, 406}, {2048, 407}};

constexpr int32_t kTextFont = 10;
constexpr int32_t kStateFont = 11;
constexpr int32_t kCentreFont = 13;
constexpr int32_t kSmallFont = 9;
constexpr int32_t kTextColor = 7;
constexpr int32_t kSkyColor = 5;
constexpr int32_t kGridColor = 86;
constexpr int32_t kStrongColor = 83;
constexpr int32_t kWeakColor = 84;
constexpr int32_t kBackgroundColor = 6;
constexpr int32_t kNorthSymbol = 189;
constexpr int32_t kWaasSymbol = 216;
constexpr int32_t kBarFrameStyle = 21;
constexpr int16_t kSkyX = 56, kSkyY = 65, kSkyRadius = 48;
// The sky radius divided by a quarter turn, 48 / (pi / 2). It puts the horizon on the rim and the
// zenith in the centre, and has to follow kSkyRadius if that changes.
constexpr double kPixelsPerRadian = 30.557749073643905;
constexpr double kDegree = std::numbers::pi / 180;
constexpr int32_t kMessageY = 145;
constexpr int32_t kMessageMargin = 2;  // round a message over the signal bars

// Both ends count. These numbers are drawn as a symbol in place of digits, under the bar and in
// the sky.
bool _WaasPrn(int32_t prn) { return prn >= 120 && prn <= 138; }

// A receiver counts as reporting when it has satellites in view or a channel with a number, even
// one that is not tracked. Paint uses this beside the presence flag to leave the simulated sky.
bool _ReportsSatellites(const tGpsSatelliteData& data) {
    if (data.mInView > 0) return true;
    for (const tGpsChannel& channel : data.mChannels)
        if (channel.mNumber != 0) return true;
    return false;
}

}  // namespace

// The popup ignores the rectangle it is given and takes its fixed one; the page keeps the
// caller's.
tSatellitePage::tSatellitePage(const tWindowArgs& args)
    : tWindow(args.key, SameWindowKey(args.key, kPopupKey) ? kPopupRect : args.rect, 0, args.owner,
              args.mutex, args.context, args.manager, args.language) {}

tRefPtr<tWindow> tSatellitePage::Make(const tWindowArgs& args) {
    return MakeRef<tSatellitePage>(args);
}

void tSatellitePage::Register() {
    PageRegistry().RegisterPage(kPageKey, &tSatellitePage::Make);
    PageRegistry().RegisterPage(kPopupKey, &tSatellitePage::Make);
}

tSkySatellite tSatellitePage::SkySatellite(int32_t i) {
    const tSimulatedSatellite simulated = SimulatedSatellite(i);
    tSkySatellite s;
    s.prn = simulated.prn;
    s.elevation = simulated.elevation;
    s.azimuth = simulated.azimuth;
    s.signal = simulated.signal;
    // Above 32 a simulated satellite is both strong and corrected: 32 is still weak, 33 is not.
    s.strong = s.corrected = s.signal > 32;
    return s;
}

// Clears the output, then adds the sky table before the tracked channels. The order matters
// because the first entry for a number wins: a satellite in both lists keeps its elevation and
// azimuth and is not replaced by the channel's zeros.
void tSatellitePage::ReceiverSky(const tGpsSatelliteData& data, tSkySatellite out[kSkyCount]) {
    for (int32_t i = 0; i < kSkyCount; ++i) out[i] = tSkySatellite();
    int32_t count = 0;
    auto add = [&](int16_t prn, double elevation, double azimuth) {
        // Drops repeated numbers, the number 0, which marks an empty entry, and whatever comes
        // once the array is full.
        for (int32_t i = 0; i < count; ++i)
            if (out[i].prn == prn) return;
        if (prn == 0 || count == kSkyCount) return;
        tSkySatellite& s = out[count++];
        s.prn = prn;
        s.elevation = static_cast<int32_t>(std::lround(elevation / kDegree));
        // Rounding can reach a full turn and the input may be negative, so the result is brought
        // into 0 to 359: 359.7 degrees rounds to 360 and becomes 0, and -10 becomes 350.
        s.azimuth = static_cast<int32_t>(std::lround(azimuth / kDegree)) % 360;
        if (s.azimuth < 0) s.azimuth += 360;
        // The first channel with this number supplies the signal and flags. A satellite in view
        // without a channel keeps the defaults set above.
        for (const tGpsChannel& channel : data.mChannels) {
            if (channel.mNumber != prn) continue;
            s.signal = channel.mSignal;
            s.strong = channel.mUsed != 0;
            s.corrected = channel.mDifferential != 0;
            break;
        }
    };
    // The receiver's count is bounded before it is used as an index; a negative count reads
    // nothing.
    const int32_t inView = std::clamp<int32_t>(data.mInView, 0, kSkyCount);
    for (int32_t i = 0; i < inView; ++i) {
        const tGpsSatellite& satellite = data.mSatellites[i];
        add(satellite.mNumber, satellite.mElevation, satellite.mAzimuth);
    }
    // A channel's satellite outside the sky table has no place in the sky, only a bar.
    for (const tGpsChannel& channel : data.mChannels)
        if (channel.mTracked) add(channel.mNumber, 0.0, 0.0);
}

// Maps signal 15 to 0 and 50 to 39, the height inside the frame, and holds stronger ones at 39. A
// signal of 32 gives 39 * 17 / 35 = 18. Below 15 the result is negative (14 gives -1), which the
// caller takes as no bar; 0 still draws one row.
int32_t tSatellitePage::BarHeight(int32_t signal) {
    const int32_t h = 39 * (signal - 15) / 35;
    return h > 39 ? 39 : h;
}

void tSatellitePage::OnUpKey(bool pressed) {
    tWindow::OnUpKey(pressed);
    if (!pressed) return;
    // The old count is tested, so from zero the third press opens the window. Nothing here resets
    // the count, so later presses open it as well.
    if (mUpCount++ >= 2) {
        // The base is told of a release while the key is still down, before the other window is
        // asked for.
        tWindow::OnUpKey(false);
        tGroupManagerClient(mOwner).PostOpenWindow(kInitializeGpsKey);
    }
}

// Acts on the release, unlike the up key, so the base has seen the whole keystroke before a window
// is posted.
void tSatellitePage::OnDownKey(bool pressed) {
    tWindow::OnDownKey(pressed);
    if (pressed) return;
    if (mDownCount++ >= 2) tGroupManagerClient(mOwner).PostOpenWindow(kGpsStatusKey);
}

void tSatellitePage::OnRightKey(bool pressed) {
    tWindow::OnDownKey(pressed);
    if (pressed) return;
    if (mDownCount++ >= 2) tGroupManagerClient(mOwner).PostOpenWindow(kTripCalculatorKey);
}

// The popup closes on release, while the page has nothing to leave and beeps on the press. The
// base handler is not called in either case.
void tSatellitePage::OnExitKey(bool pressed) {
    if (SameWindowKey(mKey, kPopupKey)) {
        if (!pressed) Close();
        return;
    }
    if (pressed) Beep();
}

void tSatellitePage::OnActivated() {
    // In easy mode the page registers no menu rows of its own.
    if (TheWindowManager().InterfaceModes().easyMode) return;
    tMenuServerClient menus(mOwner);
    menus.RegisterMenuRows(kMenuRows);
}

void tSatellitePage::ReloadSettings() {
    tGpsClient(&mOwner).GetUseIndoors(&mUseIndoors);
    LoadUnitsSettings(&mOwner, mUnits);
    LoadDateTimeFormats(&mOwner, &mFormats);
    tCoordinateSettings settings;
    LoadCoordinateFormat(&mOwner, &settings);
    mCoordinates.Configure(settings, settings.mPrimaryFormat, mLanguage);
    // Looks up the grid from the formatter's format, so it has to come after Configure.
    GridFormatIndex(mCoordinates.mFormat, &mCoordinates.mGridIndex);
}

void tSatellitePage::InitControls() { mTitle = UiText(kTitle, mLanguage); }

// Paints from back to front: frame and time, sky disc, fix state, satellites with their bars, then
// the messages over the bars and the legend.
void tSatellitePage::Paint() {
    DrawFrame(1, 0, -1, 0);
    tDataFieldNavigation nav;
    DataFieldSource().ReadNavigation(&nav);
    // A valid time stands still; an invalid one is drawn in one blink phase only and so flashes.
    if (nav.timeValid || nav.blinkPhase) {
        tString time;
        time.Reserve(32);
        nav.utcTime.FormatTime(&time, mFormats.timeFormat, 0, true);
        mContext.SelectFont(kTextFont);
        mContext.DrawText(mX + 175, mY + 1, time, kTextEndAtX | kTextHighlight, 0);
    }
    _PaintSky();

    // "Simulating" and "GPS Off" take the place of the fix state; they are drawn once the
    // signal bars stand, over which they lie.
    tString message;
    if (nav.values.mSimulated) {
        message = UiText(kSimulating, mLanguage);
    } else if (mUseIndoors) {
        message = UiText(kGpsOff, mLanguage);
    } else {
        tString state = UiText(kNoFix, mLanguage);
        // The plus sign is added only to a valid fix, giving for instance "3D Fix+". Without a fix
        // the sixth flag has no effect on the text.
        if (nav.values.mValid) {
            state = UiText(nav.values.mThreeD ? kFix3D : kFix2D, mLanguage);
            if (nav.values.mSixthFlag) state.AppendChar('+');
        }
        mContext.SelectFont(kStateFont);
        mContext.SetPaletteColor(kTextRegister, kTextColor);
        mContext.DrawText(mX + 120, mY + 20, state, kTextTopAtY, 0);
        mContext.SelectFont(kTextFont);
        mContext.DrawText(mX + 120, mY + 42, UiText(kEpe, mLanguage), kTextTopAtY, 0);
        mContext.DrawText(mX + 120, mY + 55, UiText(kEpeValue, mLanguage), kTextTopAtY, 0);
    }

    // The receiver's satellites once it reports; the simulator's sky while simulating and
    // while no receiver is there.
    tSkySatellite sky[kSkyCount];
    // The simulated flag wins even if a receiver is reporting. ReceiverSky may leave entries with
    // number 0, which still get an empty bar frame below.
    if (!nav.values.mSimulated && (nav.values.mPresent || _ReportsSatellites(nav.satellites))) {
        ReceiverSky(nav.satellites, sky);
    } else {
        for (int32_t i = 0; i < kSkyCount; ++i) sky[i] = SkySatellite(i);
    }
    for (int32_t i = 0; i < kSkyCount; ++i) _PaintSatellite(i, sky[i]);
    if (!message.IsEmpty()) _PaintMessage(message, kCentreFont);

    // Starts at 0, so the line stays away if the client does not write a value. It uses the same
    // height as the message above and is painted later, so it lies on top of it.
    uint8_t burnIn = 0;
    tTestsClient(&mOwner).GetGpsBurnInTest(&burnIn);
    if (burnIn) {
        tString text = UiText(kBurnIn, mLanguage);
        if (GpsServer().IsReceiverPresent())
            text += UiText(kResponding, mLanguage);
        else
            text += UiText(kNotResponding, mLanguage);
        _PaintMessage(text, kStateFont);
    }
    _PaintLegend();
    // The bars and sky leave other colours in the fill register; the page's background is put back
    // for the next drawing.
    mContext.SetPaletteColor(kFillRegister, kBackgroundColor);
}

// The box takes in the text and a margin of 2 pixels, both edges included. A text 60 wide on a
// page with its centre at 90 starts at 60 and gets a box from 58 to 121.
void tSatellitePage::_PaintMessage(const tString& text, int32_t font) {
    tScreenSize size{};
    GraphicsGetTextWidth(font, text, &size);
    const int32_t centre = mX + mW / 2, top = mY + kMessageY;
    const int32_t left = centre - size.w / 2;
    // On a box of the page's background, so that the bars beneath leave the text whole.
    mContext.SetPaletteColor(kFillRegister, kBackgroundColor);
    mContext.DrawBox(left - kMessageMargin, top - kMessageMargin,
                     left + size.w - 1 + kMessageMargin, top + size.h - 1 + kMessageMargin, 0, 0);
    mContext.SelectFont(font);
    mContext.DrawText(centre, top, text, kTextCentreX, 0);
}

void tSatellitePage::_PaintSky() {
    const int32_t x = mX, y = mY;
    mContext.SetPaletteColor(kPenRegister, kTextColor);
    mContext.SetPaletteColor(kFillRegister, kSkyColor);
    mContext.DrawCircle(x + kSkyX, y + kSkyY, kSkyRadius, 3);
    mContext.SelectFont(kTextFont);
    mContext.DrawText(x + 8, y + 30, tString("N"), kTextTopAtY, 0);
    mContext.DrawSymbol(x + 8, y + 21, kNorthSymbol, false, false);
    mContext.SetPaletteColor(kPenRegister, kGridColor);
    // The cross reaches 47 pixels from the centre and the diagonals 33 in each direction, about
    // 46.7 along the slant, so the grid stays inside the rim of 48.
    mContext.DrawLine(x + kSkyX, y + 18, x + kSkyX, y + 112, kLinePlain, true, 0);
    mContext.DrawLine(x + 9, y + kSkyY, x + 103, y + kSkyY, kLinePlain, true, 0);
    mContext.DrawLine(x + 23, y + 32, x + 89, y + 98, kLinePlain, true, 0);
    mContext.DrawLine(x + 23, y + 98, x + 89, y + 32, kLinePlain, true, 0);
    // Half the sky radius, which is an elevation of 45 degrees because the scale is linear in the
    // angle.
    mContext.DrawCircle(x + kSkyX, y + kSkyY, 24, 0);
}

// Draws one column and, if the satellite has a place in the sky, its mark there. It leaves the
// text colour and clip as it found them for the next column, which relies on both.
void tSatellitePage::_PaintSatellite(int32_t column, const tSkySatellite& s) {
    const int32_t c = mX + 14 * column;
    const int32_t y = mY;

    mContext.SelectFont(kSmallFont);
    mContext.SetPaletteColor(kFillRegister, kSkyColor);
    mContext.DrawBox(c + 6, y + 130, c + 16, y + 171, kBarFrameStyle, 0);
    // The frame is already drawn, so an unused column shows as an empty one.
    if (s.prn == 0) return;
    const tString prn(static_cast<int32_t>(s.prn), false);
    if (_WaasPrn(s.prn)) {
        mContext.DrawSymbol(c + 11, y + 180, kWaasSymbol, false, false);
    } else {
        tString digit;
        // The digits are stacked to fit the 14-pixel column: for 24 the "2" stands at 174 and the
        // "4" below it at 183.
        prn.Mid(&digit, 0, 0);
        mContext.DrawText(c + 7, y + 174, digit, kTextTopAtY, 0);
        prn.Mid(&digit, 1, 1);
        mContext.DrawText(c + 7, y + 183, digit, kTextTopAtY, 0);
    }
    const int32_t h = BarHeight(s.signal);
    if (h >= 0) {
        mContext.SetPaletteColor(kFillRegister, s.strong ? kStrongColor : kWeakColor);
        // The bar stands one pixel inside the frame: its foot is at 170 above the frame's 171, and
        // the greatest height of 39 reaches 131 below the frame's top at 130.
        mContext.DrawBox(c + 7, y + 170 - h, c + 15, y + 170, 0, 0);
    }
    if (s.corrected) mContext.DrawSymbol(c + 11, y + 122, kWaasSymbol, false, false);

    // Satellites known only from a channel arrive with elevation 0 and end here, with a bar but no
    // mark. The same holds for one that rounds to 0 degrees.
    if (s.elevation <= 0) return;
    // The distance from the centre shrinks as the satellite climbs. At elevation 30 it is 60
    // degrees from the zenith, so r = 32; with azimuth 90 that gives dx = 32 and dy = 0, to the
    // east. The minus sign on dy puts north at the top.
    const double r = (std::numbers::pi / 2 - s.elevation * kDegree) * kPixelsPerRadian;
    const int32_t dx = static_cast<int32_t>(std::lround(std::sin(s.azimuth * kDegree) * r));
    const int32_t dy = -static_cast<int32_t>(std::lround(std::cos(s.azimuth * kDegree) * r));
    const int32_t px = mX + kSkyX + dx, py = mY + kSkyY + dy;
    // The sky centre plus and minus 53 pixels, so a number near the rim may pass the disc by 5
    // pixels and is cut off beyond that.
    mContext.SetClipRect({static_cast<int16_t>(mX + 3), static_cast<int16_t>(mY + 12),
                          static_cast<int16_t>(mX + 109), static_cast<int16_t>(mY + 118)});
    if (_WaasPrn(s.prn)) {
        mContext.DrawSymbol(px, py, kWaasSymbol, false, false);
    } else {
        mContext.SelectFont(kSmallFont);
        mContext.SetPaletteColor(kTextRegister, s.strong ? kStrongColor : kWeakColor);
        mContext.SetPaletteColor(kTextBackgroundRegister, kSkyColor);
        mContext.DrawText(px, py, prn, kTextBackground | kTextCentreX | kTextBlockCentreY, 0);
    }
    // The digits under the next bar are drawn without setting a colour, so they would otherwise
    // take this satellite's strong or weak one.
    mContext.SetPaletteColor(kTextRegister, kTextColor);
    // The bars start at 130, below the sky's clip, which ends at 118; without this the next column
    // would not appear.
    mContext.SetClipRect({mX, mY, mRight, mBottom});
}

void tSatellitePage::_PaintLegend() {
    const tString waas = UiText(kWaas, mLanguage);
    mContext.SelectFont(kSmallFont);
    mContext.DrawText(mX + 113, mY + 103, waas, kTextBlockCentreY, 0);
    tScreenSize size{};
    GraphicsGetTextWidth(kSmallFont, waas, &size);
    // The symbol follows the measured label at a fixed distance, so it moves with the label's
    // width: 20 pixels of text put it at 141 from the left edge.
    mContext.DrawSymbol(mX + 121 + size.w, mY + 103, kWaasSymbol, false, false);
}
