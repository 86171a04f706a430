/*
 * Offers the direction of the map or of the compass as one group of radio buttons, with the mode
 * settled once in InitControls. Map mode uses the buttons as laid out, less Heading Up on a unit
 * without a compass; compass mode drops Track Up, moves the two buttons below it up and renames
 * one. A choice arrives in OnControlChanged, which uses mCompassMode to pick the record to save
 * and then asks for a display refresh. The slot numbers double as the stored map orientation,
 * whereas compass values are translated by _CompassValue and _CompassSlot.
 */
#include "pages/mapsetup/MapOrientationPage.h"

#include "base/text/TextCatalogue.h"
#include "events/navigation/NavigationState.h"
#include "graphics/controls/RadioButtonControl.h"
#include "map/settings/MapSettingsRecords.h"
#include "pages/mapsetup/MapSetupLinks.h"
#include "plotter/view/CompassSettings.h"
#include "windows/groups/GroupManagerClient.h"
#include "windows/registry/WindowManagerTexts.h"

namespace {

constexpr tLanguageTexts kNorthUpText = TranslatedText("North Up");
constexpr tLanguageTexts kTrackUpText = TranslatedText("Track Up");
constexpr tLanguageTexts kCourseUpText = TranslatedText("Course Up");
constexpr tLanguageTexts kHeadingUpText = TranslatedText("Heading Up");
constexpr tLanguageTexts kTitleText = TranslatedText("Map Orientation");

// These replace the Course Up caption and the page title in compass mode.
constexpr tUiText kBearingUp = TranslatedText("Bearing Up");
constexpr tUiText kCompassTitle = TranslatedText("Compass Orientation");

using P = tMapOrientationPage;
// The four buttons are one radio group; the focus runs down them without wrapping.
// clang-format off
constexpr tWindowLayoutRecord kLayout[P::kSlotCount] = {
    //type                slot           up             down           left           right          param font pct  x    y    w    h  caption          help
    {kLayoutRadioButton,  P::kNorthUp,   P::kNorthUp,   P::kTrackUp,   P::kNorthUp,   P::kNorthUp,   0,    11,  0,   3,  20, 114,  16, &kNorthUpText,   nullptr},
    {kLayoutRadioButton,  P::kTrackUp,   P::kNorthUp,   P::kCourseUp,  P::kTrackUp,   P::kTrackUp,   0,    11,  0,   3,  44, 114,  16, &kTrackUpText,   nullptr},
    {kLayoutRadioButton,  P::kCourseUp,  P::kTrackUp,   P::kHeadingUp, P::kCourseUp,  P::kCourseUp,  0,    11,  0,   3,  68, 114,  16, &kCourseUpText,  nullptr},
    {kLayoutRadioButton,  P::kHeadingUp, P::kCourseUp,  P::kHeadingUp, P::kHeadingUp, P::kHeadingUp, 0,    11,  0,   3,  92, 114,  16, &kHeadingUpText, nullptr},
    {kLayoutTitle,        P::kTitle,     -1,            -1,            -1,            -1,            0,    11,  0,   0,   0,   0,   0, &kTitleText,     nullptr},
};
// clang-format on

// The compass screen grows wider by this much; both layouts end this far below their last
// button.
constexpr int16_t kCompassExtraWidth = 15;
// Added to the bottom edge of the last button shown, to give the window's new bottom edge.
constexpr int16_t kBottomMargin = 5;

// Record 101's value for each button in compass mode, and back.
int32_t _CompassValue(int16_t slot) {
    // Track Up has no case of its own because its button is hidden in compass mode; it would fall
    // to Heading Up.
    switch (slot) {
        case P::kNorthUp:
            return kCompassNorthUp;
        case P::kCourseUp:
            return kCompassBearingUp;
        default:
            return kCompassHeadingUp;
    }
}

int16_t _CompassSlot(int32_t value) {
    switch (value) {
        case kCompassNorthUp:
            return P::kNorthUp;
        case kCompassBearingUp:
            return P::kCourseUp;
        case kCompassHeadingUp:
            return P::kHeadingUp;
        default:
            // An unknown stored value gives -1, which _Choose takes as no button at all.
            return -1;
    }
}

}  // namespace

tMapOrientationPage::tMapOrientationPage(const tWindowArgs& args)
    : tWindow(args.key, tWindowRect{0, 0, 122, 115}, 1, args.owner, args.mutex, args.context,
              args.manager, args.language) {}

tRefPtr<tWindow> tMapOrientationPage::Make(const tWindowArgs& args) {
    return MakeRef<tMapOrientationPage>(args);
}

std::span<const tWindowLayoutRecord> tMapOrientationPage::LayoutTable() { return kLayout; }

void tMapOrientationPage::CreateControls() {
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

// A button must be visible as well as selected to count. If a unit without a compass has 3
// (Heading Up) stored, that hidden button is selected, yet the result is -1.
int16_t tMapOrientationPage::Chosen() const {
    for (int16_t slot = kNorthUp; slot <= kHeadingUp; ++slot) {
        const auto* button = dynamic_cast<const tRadioButtonControl*>(mSlots[slot].get());
        if (button && button->mVisible && button->mSelected) return slot;
    }
    return -1;
}

// Writing every button in one pass keeps at most one selected. A slot of -1 turns all of them off
// and leaves the focus where it was.
void tMapOrientationPage::_Choose(int16_t slot) {
    for (int16_t i = kNorthUp; i <= kHeadingUp; ++i)
        if (auto* button = dynamic_cast<tRadioButtonControl*>(mSlots[i].get()))
            button->mSelected = i == slot;
    if (slot >= 0) mFocus = slot;
}

void tMapOrientationPage::InitControls() {
    // The mode is kept for the life of the page, because the layout changes made for it are not
    // undone; asking again later could save to a record that does not match the buttons on show.
    mCompassMode = MapSetupLinks().CompassMode();
    if (mCompassMode)
        _InitCompassMode();
    else
        _InitMapMode();
}

void tMapOrientationPage::_InitMapMode() {
    if (!MapSetupLinks().HasCompass() && mSlots[kHeadingUp] && mSlots[kCourseUp]) {
        mSlots[kHeadingUp]->mVisible = false;
        // Course Up is now the last button, so its down neighbour becomes itself and the focus
        // cannot step onto the hidden one. The arguments follow the table: slot, up, down, left,
        // right.
        SetFocusNeighbours(kCourseUp, kTrackUp, kCourseUp, kCourseUp, kCourseUp);
        mBottom = static_cast<int16_t>(mSlots[kCourseUp]->GetRect().bottom + kBottomMargin);
        mH = static_cast<int16_t>(mBottom - mY + 1);
    }
    mMapWindow = MapSetupLinks().CurrentMapWindow();
    LoadMapWindowSettings(&mOwner, mMapWindow, &mSettings);
    // The range is tested before the value is narrowed and used as a slot. A stored value outside
    // 0 to 3 selects nothing.
    if (mSettings.orientation >= kNorthUp && mSettings.orientation <= kHeadingUp)
        _Choose(static_cast<int16_t>(mSettings.orientation));
}

void tMapOrientationPage::_InitCompassMode() {
    tControl* track = mSlots[kTrackUp].get();
    tControl* course = mSlots[kCourseUp].get();
    tControl* heading = mSlots[kHeadingUp].get();
    // All three controls are checked before the first change, so the page is either rearranged
    // fully or left as built.
    if (!track || !course || !heading) return;
    const tScreenRect trackRect = track->GetRect();
    // Both rectangles are copied before anything moves. Course Up goes from y 44's lower neighbour
    // at 68 up to 44, and Heading Up from 92 to 68; reading the Course Up rectangle after its move
    // would put both buttons in one place.
    const tScreenRect courseRect = course->GetRect();
    track->mVisible = false;
    course->SetCorners({trackRect.left, trackRect.top}, {trackRect.right, trackRect.bottom});
    course->SetText(UiText(kBearingUp, mLanguage));
    heading->SetCorners({courseRect.left, courseRect.top}, {courseRect.right, courseRect.bottom});
    // The focus chain is rebuilt without Track Up: North Up, Bearing Up, Heading Up, again with no
    // wrap at either end.
    SetFocusNeighbours(kNorthUp, kNorthUp, kCourseUp, kNorthUp, kNorthUp);
    SetFocusNeighbours(kCourseUp, kNorthUp, kHeadingUp, kCourseUp, kCourseUp);
    SetFocusNeighbours(kHeadingUp, kCourseUp, kHeadingUp, kHeadingUp, kHeadingUp);
    // Width and right edge must grow together: a page 122 wide becomes 137 wide.
    mW = static_cast<int16_t>(mW + kCompassExtraWidth);
    mRight = static_cast<int16_t>(mRight + kCompassExtraWidth);
    // Heading Up now sits in the old Course Up rectangle, so that rectangle's bottom marks the
    // last button.
    mBottom = static_cast<int16_t>(courseRect.bottom + kBottomMargin);
    mH = static_cast<int16_t>(mBottom - mY + 1);
    mTitle = UiText(kCompassTitle, mLanguage);

    tNavigationState navigation;
    LoadNavigationState(&navigation);
    // Bearing Up can be chosen only while navigation is active, as found when the page opens.
    course->mEnabled = navigation.mActive != 0;
    // Heading Up is set beforehand and stands if the load leaves the variable untouched.
    int32_t orientation = kCompassHeadingUp;
    LoadCompassSettings(&mOwner, &orientation);
    _Choose(_CompassSlot(orientation));
}

// The base class moves the focus first, so the Enter press and release that follow act on the
// button just reached. Releasing the Up key sends no Enter, which keeps it to one choice for each
// press.
void tMapOrientationPage::OnUpKey(bool pressed) {
    tWindow::OnUpKey(pressed);
    if (!pressed) return;
    tWindow::OnEnterKey(true);
    tWindow::OnEnterKey(false);
}

void tMapOrientationPage::OnDownKey(bool pressed) {
    tWindow::OnDownKey(pressed);
    if (!pressed) return;
    tWindow::OnEnterKey(true);
    tWindow::OnEnterKey(false);
}

void tMapOrientationPage::OnControlChanged(int16_t slot) {
    const auto* button = dynamic_cast<const tRadioButtonControl*>(mSlots[slot].get());
    // Nothing is stored for a button that is not selected, so one that has just been turned off
    // cannot overwrite the new choice.
    if (!button || !button->mSelected) return;
    if (mCompassMode) {
        SaveCompassSettings(&mOwner, _CompassValue(slot));
        tGroupManagerClient(mOwner).PostRefreshDisplay();
        return;
    }
    bool linked = false;
    LoadMapsLinked(&mOwner, &linked);
    if (!linked) {
        mSettings.orientation = slot;
        // rotateAtAllRanges is kept only with Track Up; any other orientation clears it in the
        // same save.
        if (slot != kTrackUp) mSettings.rotateAtAllRanges = false;
        SaveMapWindowSettings(&mOwner, mMapWindow, mSettings);
    } else {
        for (int16_t window = 0; window < 2; ++window) {
            // Each window's own record is loaded first, so its remaining settings survive the
            // shared orientation.
            tMapWindowSettings settings;
            LoadMapWindowSettings(&mOwner, window, &settings);
            settings.orientation = slot;
            if (slot != kTrackUp) settings.rotateAtAllRanges = false;
            SaveMapWindowSettings(&mOwner, window, settings);
        }
        // The cached copy is read again, since the loop changed the stored records and not
        // mSettings.
        LoadMapWindowSettings(&mOwner, mMapWindow, &mSettings);
    }
    tGroupManagerClient(mOwner).PostRefreshDisplay();
}
