/*
 * Formats the navigation monitor's position into stored text lines and draws them in a box.
 * ReloadSettings sets the captions and formats and fills the lines at once; after that OnEvent
 * refills them on a navigation event, and Paint only draws what is stored. The monitor's mutex
 * guards the stored lines as well as the position, since both _FormatPosition and Paint hold it.
 * The constructor fixes the tall or short form, and the second format is used only when Tall() is
 * true.
 */
#include "pages/gps/PositionPopup.h"

#include "base/text/TextCatalogue.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "gps/coords/CoordinateSettings.h"
#include "windows/menus/MenuServerClient.h"
#include "windows/registry/WindowManager.h"

namespace {

constexpr tTextArray kTitle = TranslatedText("Position");
constexpr int32_t kEvents[] = {1, tPositionPopup::kNavigationEvent};
constexpr int32_t kCoordinateMenuRow = 2007;
constexpr int16_t kCoordinateMenuPriority = 400;
constexpr int32_t kShortVariant = 2;
constexpr int16_t kTallHeight = 240;
constexpr int32_t kBoxColour = 5;
constexpr int32_t kTextColour = 6;
constexpr int32_t kBoxStyle = 8;
constexpr int32_t kCaptionFont = 4;
constexpr int32_t kLineFont = 20;
constexpr int32_t kTextFlags = 0x800;

tString _CaptionOf(int32_t format, int32_t language) {
    tString caption(CoordinateFormatName(format)[language]);
    caption.AppendChar(':');
    return caption;
}

}  // namespace

tPositionPopup::tPositionPopup(const tWindowArgs& args)
    : tWindow(args.key, args.rect, 0, args.owner, args.mutex, args.context, args.manager,
              args.language) {
    mEventList = kEvents;
    mEventCount = static_cast<int16_t>(std::size(kEvents));
    const int32_t variant = mWindowManager ? mWindowManager->InterfaceModes().variant : 0;
    // The height tested is the window's, not the box's: in a variant other than 2, 240 gives the
    // 110-pixel box and 239 keeps the default of 65. Without a window manager the variant counts
    // as 0.
    if (variant != kShortVariant && args.rect.h >= kTallHeight) mBoxHeight = kTallBox;
}

tRefPtr<tWindow> tPositionPopup::Make(const tWindowArgs& args) {
    return MakeRef<tPositionPopup>(args);
}

void tPositionPopup::OnActivated() {
    tMenuServerClient(mOwner).RegisterMenu({kCategoryMenuRow, kCoordinateMenuRow},
                                           kCoordinateMenuPriority);
}

void tPositionPopup::InitControls() {}

void tPositionPopup::ReloadSettings() {
    tCoordinateSettings settings;
    LoadCoordinateFormat(&mOwner, &settings);
    LoadUnitsSettings(&mOwner, mUnits);
    LoadDateTimeFormats(&mOwner, &mDateTimeFormats);
    mTitle = tString(kTitle[mLanguage]);
    mCaption = _CaptionOf(settings.mPrimaryFormat, mLanguage);
    mFormat.Configure(settings, settings.mPrimaryFormat, mLanguage);
    GridFormatIndex(settings.mPrimaryFormat, &mFormat.mGridIndex);
    if (Tall()) {
        mSecondCaption = _CaptionOf(settings.mSecondaryFormat, mLanguage);
        mSecondFormat.Configure(settings, settings.mSecondaryFormat, mLanguage);
        GridFormatIndex(settings.mSecondaryFormat, &mSecondFormat.mGridIndex);
    }
    // Without this the lines would keep the old format under the new captions until the next
    // navigation event.
    _FormatPosition();
}

void tPositionPopup::OnEvent(int32_t event) {
    if (event == kNavigationEvent) _FormatPosition();
}

void tPositionPopup::_FormatPosition() {
    tMutexLock lock(NavigationMonitor().Mutex());
    // One copy serves both formats, so the two blocks show the same position.
    const tPosition position = NavigationMonitor().mValues.mPosition;
    mFormat.FormatPositionTwoLines(position, &mLines[0], &mLines[1]);
    if (Tall()) mSecondFormat.FormatPositionTwoLines(position, &mSecondLines[0], &mSecondLines[1]);
}

void tPositionPopup::Paint() {
    DrawFrame(0);
    tMutexLock lock(NavigationMonitor().Mutex());
    mContext.SetPaletteColor(kFillRegister, kBoxColour);
    mContext.DrawBox(mX + 3, mY + 16, mRight - 3, mY + mBoxHeight - 1, kBoxStyle, 0);
    mContext.SetPaletteColor(kFillRegister, kTextColour);
    mContext.SelectFont(kCaptionFont);
    mContext.DrawText(mX + 7, mY + 20, mCaption, kTextFlags, 0);
    // The second block repeats the first 45 pixels lower: the caption goes from 20 to 65, the
    // lines from 34 to 79 and from 49 to 94.
    if (Tall()) mContext.DrawText(mX + 7, mY + 65, mSecondCaption, kTextFlags, 0);
    const tNavigationValues& values = NavigationMonitor().mValues;
    // Without a valid position the box and captions stay, but the stored lines are not drawn, as
    // _FormatPosition fills them without checking mValid.
    if (!values.mValid) return;
    mContext.SelectFont(kLineFont);
    mContext.DrawText(mX + 7, mY + 34, mLines[0], kTextFlags, 0);
    mContext.DrawText(mX + 7, mY + 49, mLines[1], kTextFlags, 0);
    if (Tall()) {
        mContext.DrawText(mX + 7, mY + 79, mSecondLines[0], kTextFlags, 0);
        mContext.DrawText(mX + 7, mY + 94, mSecondLines[1], kTextFlags, 0);
    }
}
