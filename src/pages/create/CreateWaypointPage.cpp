/*
 * Offers six ways to make a waypoint as one group of radio buttons and carries out the selected
 * one when Create is pressed. That press closes this page and its parent, records the choice in a
 * variable shared by all instances, and branches on the selected slot. Quick Save stores the point
 * and ends in a timed notice; the current and cursor choices share one store-and-show routine. An
 * entered position reaches that same routine later, through a callback that takes the window
 * mutex, while averaging and projecting are left to their own dialogs.
 */
#include "pages/create/CreateWaypointPage.h"

#include <atomic>

#include "base/text/TextCatalogue.h"
#include "events/generator/EventGenerator.h"
#include "graphics/controls/RadioButtonControl.h"
#include "kernel/memory/CountedHandle.h"
#include "pages/create/AverageWaypointPage.h"
#include "pages/create/CreatePageFormat.h"
#include "pages/create/ProjectWaypointPage.h"
#include "pages/dialogs/EditPositionPage.h"
#include "pages/waypoints/WaypointInfoPage.h"
#include "windows/actions/MarkingLinks.h"
#include "windows/actions/MarkingTexts.h"
#include "windows/actions/MenuActions.h"
#include "windows/base/MessageBox.h"

namespace {

// The layout records hold the addresses of these texts, so they must have static storage for the
// constexpr table to refer to them.
constexpr tLanguageTexts kCreateText = TranslatedText("Create");
constexpr tLanguageTexts kQuickSaveText = TranslatedText("Quick Save");
constexpr tLanguageTexts kCurrentText = TranslatedText("Current Pos");
constexpr tLanguageTexts kCursorText = TranslatedText("Cursor Pos");
constexpr tLanguageTexts kEnteredText = TranslatedText("Entered Pos");
constexpr tLanguageTexts kAverageText = TranslatedText("Average Pos");
constexpr tLanguageTexts kProjectedText = TranslatedText("Projected Pos");
constexpr tLanguageTexts kFrameText = TranslatedText("Create From");
constexpr tLanguageTexts kTitleText = TranslatedText("Create Waypoint");

using P = tCreateWaypointPage;
// All radio buttons are one group (param 0); LEFT and RIGHT keep the focus where it is.
// clang-format off
constexpr tWindowLayoutRecord kLayout[P::kSlotCount] = {
    //type                slot              up                down              left              right             param font pct x    y    w    h  caption          help
    {kLayoutRadioButton,  P::kQuickSave,    P::kCreate,       P::kCurrentPos,   P::kQuickSave,    P::kQuickSave,    0,    11,  0, 17,  85, 154,  16, &kQuickSaveText, nullptr},
    {kLayoutButton,       P::kCreate,       P::kProjectedPos, P::kQuickSave,    P::kCreate,       P::kCreate,       0,    11,  0,  9,  25, 163,  25, &kCreateText,    nullptr},
    {kLayoutRadioButton,  P::kProjectedPos, P::kAveragePos,   P::kCreate,       P::kProjectedPos, P::kProjectedPos, 0,    11,  0, 17, 205, 154,  16, &kProjectedText, nullptr},
    {kLayoutRadioButton,  P::kAveragePos,   P::kEnteredPos,   P::kProjectedPos, P::kAveragePos,   P::kAveragePos,   0,    11,  0, 17, 181, 154,  16, &kAverageText,   nullptr},
    {kLayoutRadioButton,  P::kEnteredPos,   P::kCursorPos,    P::kAveragePos,   P::kEnteredPos,   P::kEnteredPos,   0,    11,  0, 17, 157, 154,  16, &kEnteredText,   nullptr},
    {kLayoutRadioButton,  P::kCursorPos,    P::kCurrentPos,   P::kEnteredPos,   P::kCursorPos,    P::kCursorPos,    0,    11,  0, 17, 133, 154,  16, &kCursorText,    nullptr},
    {kLayoutRadioButton,  P::kCurrentPos,   P::kQuickSave,    P::kCursorPos,    P::kCurrentPos,   P::kCurrentPos,   0,    11,  0, 17, 109, 154,  16, &kCurrentText,   nullptr},
    {kLayoutFrame,        P::kFrame,        -1,               -1,               -1,               -1,               0,    11,  0,  7,  61, 167, 169, &kFrameText,     nullptr},
    {kLayoutTitle,        P::kTitle,        -1,               -1,               -1,               -1,               0,    11,  0,  0,   0,   0,   0, &kTitleText,     nullptr},
};
// clang-format on

constexpr int32_t kNoticeIcon = 70;
constexpr int32_t kErrorIcon = 71;
constexpr int32_t kNoticeTimeoutMs = 3000;

// Choice n is the radio button of slot kChoiceSlots[n].
constexpr int16_t kChoiceSlots[] = {P::kCurrentPos, P::kCursorPos,    P::kEnteredPos,
                                    P::kAveragePos, P::kProjectedPos, P::kQuickSave};
// The order in which "Create" looks for the selected button.
constexpr int16_t kActionOrder[] = {P::kQuickSave,  P::kCurrentPos,   P::kCursorPos,
                                    P::kEnteredPos, P::kProjectedPos, P::kAveragePos};

// Atomic because the static CreationChoice reads it without any window mutex; relaxed order is
// enough, as no other data is published through it.
std::atomic<int32_t> gCreationChoice{P::kChoiceQuickSave};

// Runs as a plain function with no page state, so the page is found by casting the window. A null
// position, or a window of another type, stores nothing.
void _OnEnteredPosition(const tRefPtr<tWindow>& window, const tMercatorPoint* position) {
    if (!position) return;
    auto* page = dynamic_cast<tCreateWaypointPage*>(window.Get());
    if (!page) return;
    tWindowLock lock(page->Mutex());
    page->CreateAtEnteredPosition(*position);
}

}  // namespace

tCreateWaypointPage::tCreateWaypointPage(const tWindowArgs& args)
    : tWindow(args.key, tWindowRect{0, 0, 180, 240}, 1, args.owner, args.mutex, args.context,
              args.manager, args.language) {}

tRefPtr<tWindow> tCreateWaypointPage::Make(const tWindowArgs& args) {
    return MakeRef<tCreateWaypointPage>(args);
}

std::span<const tWindowLayoutRecord> tCreateWaypointPage::LayoutTable() { return kLayout; }

int32_t tCreateWaypointPage::CreationChoice() {
    return gCreationChoice.load(std::memory_order_relaxed);
}

// Choices and slots are numbered differently: choice 3 gives slot 5 (Average Pos) and choice 5
// gives slot 1 (Quick Save), while -1 or 6 gives -1.
int16_t tCreateWaypointPage::ChoiceSlot(int32_t choice) {
    if (choice < 0 || choice >= static_cast<int32_t>(std::size(kChoiceSlots))) return -1;
    return kChoiceSlots[choice];
}

void tCreateWaypointPage::CreateControls() {
    mControls = mSlots;
    mNeighbours = mRows;
    mControlCount = kSlotCount;
    BuildControls(kLayout);
}

void tCreateWaypointPage::InitControls() {
    // Resetting the shared choice first makes the page open on Quick Save whatever was chosen
    // before: choice 5 maps to slot 1, and the loop below selects that button and clears the
    // others.
    gCreationChoice.store(kChoiceQuickSave, std::memory_order_relaxed);
    if (!mProjectionAllowed && mSlots[kProjectedPos]) mSlots[kProjectedPos]->mVisible = false;
    bool cursorShown = false;
    {
        // The lock covers only the copying of the flag and is released before any control is
        // touched.
        tMutexLock lock(EventGenerator().Mutex());
        cursorShown = EventGenerator().mMapCursorFlag != 0;
    }
    // _CreateAtCursor takes the cursor fields as they are, so its button is shown only if the map
    // cursor was shown when the page opened.
    if (!cursorShown && mSlots[kCursorPos]) mSlots[kCursorPos]->mVisible = false;
    const int16_t chosen = ChoiceSlot(CreationChoice());
    // Relies on the radio buttons having the unbroken slot numbers 1 to 6.
    for (int16_t slot = kQuickSave; slot <= kProjectedPos; ++slot)
        if (auto* button = dynamic_cast<tRadioButtonControl*>(mSlots[slot].get()))
            button->mSelected = slot == chosen;
}

// Missing controls are passed over, since the cast of a null pointer is null. Should two buttons
// be selected, the one earlier in kActionOrder wins, so Quick Save comes before all others.
int16_t tCreateWaypointPage::SelectedSlot() const {
    for (int16_t slot : kActionOrder) {
        const auto* button = dynamic_cast<const tRadioButtonControl*>(mSlots[slot].get());
        if (button && button->mSelected) return slot;
    }
    return -1;
}

// The old control is found through mFocus, so its flag must be cleared before mFocus is
// overwritten. Moving to the slot already focused leaves it focused.
void tCreateWaypointPage::_MoveFocus(int16_t slot) {
    if (tTextControl* old = TextControlAt(mFocus)) old->mFocused = false;
    mFocus = slot;
    if (tTextControl* now = TextControlAt(slot)) now->mFocused = true;
}

// Reacts to a button becoming selected, not to one being cleared, and takes the focus to Create
// for confirming. The range is slots 2 to 6, so Quick Save (slot 1) leaves the focus alone.
void tCreateWaypointPage::OnControlChanged(int16_t slot) {
    if (slot < kCurrentPos || slot > kProjectedPos) return;
    const auto* button = dynamic_cast<const tRadioButtonControl*>(mSlots[slot].get());
    if (button && button->mSelected) _MoveFocus(kCreate);
}

void tCreateWaypointPage::OnButtonPressed(int16_t slot) {
    if (slot != kCreate) return;
    // Closing comes before the choice is looked at, so with no button selected both pages still
    // close and nothing is stored.
    Close();
    if (Parent()) Parent()->CloseLocked();
    const tRefPtr<tWindow> self(this);
    // Each case records its choice before acting, so the choice is kept even when storing the
    // waypoint then fails.
    switch (SelectedSlot()) {
        case kQuickSave:
            gCreationChoice.store(kChoiceQuickSave, std::memory_order_relaxed);
            return _QuickSave();
        case kCurrentPos:
            gCreationChoice.store(kChoiceCurrent, std::memory_order_relaxed);
            return _CreateFromFix();
        case kCursorPos:
            gCreationChoice.store(kChoiceCursor, std::memory_order_relaxed);
            return _CreateAtCursor();
        case kEnteredPos:
            gCreationChoice.store(kChoiceEntered, std::memory_order_relaxed);
            // Nothing is stored yet: the waypoint is made once _OnEnteredPosition receives a
            // position, with this page handed over as the parent.
            MakeRef<tEditPositionPage>(self, 0, nullptr, &_OnEnteredPosition);
            return;
        case kProjectedPos:
            gCreationChoice.store(kChoiceProjected, std::memory_order_relaxed);
            MakeRef<tProjectWaypointPage>(self, mRequest);
            return;
        case kAveragePos:
            gCreationChoice.store(kChoiceAverage, std::memory_order_relaxed);
            MakeRef<tAverageWaypointPage>(self, mRequest);
            return;
        default:
            return;
    }
}

void tCreateWaypointPage::_NoPositionError() {
    ShowMessageBox(tRefPtr<tWindow>(this), UiText(kMarkingErrorTitle, mLanguage),
                   UiText(kMarkingNoPosition, mLanguage), kErrorIcon, 0, 1, 0, tString());
}

void tCreateWaypointPage::_QuickSave() {
    // The window base's quick save reads the same values; this one refuses nothing in demo mode
    // and drops the altitude's fraction.
    const tMarkingPosition position = MarkingLinks().ReadPosition();
    if (!position.HavePosition()) return _NoPositionError();
    // A cursor position keeps altitude 0. A fix gets its whole feet, so 812.7 becomes 812, or
    // -10000 when WholeFeet cannot convert it.
    int32_t altitude = 0;
    if (!position.FromCursor() && !WholeFeet(position.fixAltitudeFeet, &altitude))
        altitude = kNoAltitude;
    uint16_t slot = 0;
    tWaypoint waypoint;
    // tMercatorPoint takes the northing first, hence Y before X.
    const int32_t result = CreateNewWaypoint(
        &mOwner, mLanguage, tMercatorPoint(position.Y(), position.X()), altitude, &slot, &waypoint);
    if (result != 0) return ShowWaypointStoreError(*this, result);
    // Posted only after a successful store; a failed one has already returned with its error
    // shown.
    MarkingLinks().PostEvent(kUserDataChangedEvent);
    ShowMessageBox(tRefPtr<tWindow>(this), UiText(kMarkingNoticeTitle, mLanguage),
                   QuickSaveNotice(position.FromCursor(), waypoint.mName, mLanguage), kNoticeIcon,
                   kNoticeTimeoutMs, 1, 0, tString());
}

// Tests the fix itself and not HavePosition, so a map cursor cannot stand in for a missing fix.
void tCreateWaypointPage::_CreateFromFix() {
    const tMarkingPosition position = MarkingLinks().ReadPosition();
    if (!position.fixValid) return _NoPositionError();
    // The result of WholeFeet is not tested; the preset -10000 stands unless a value is written
    // over it.
    int32_t altitude = kNoAltitude;
    WholeFeet(position.fixAltitudeFeet, &altitude);
    _CreateAndShow(tMercatorPoint(position.fixY, position.fixX), altitude);
}

void tCreateWaypointPage::_CreateAtCursor() {
    const tMarkingPosition position = MarkingLinks().ReadPosition();
    _CreateAndShow(tMercatorPoint(position.cursorY, position.cursorX), 0);
}

void tCreateWaypointPage::CreateAtEnteredPosition(const tMercatorPoint& position) {
    _CreateAndShow(position, 0);
}

// The slot filled in by CreateNewWaypoint tells the information page which stored waypoint to
// open, so it is used only after result 0.
void tCreateWaypointPage::_CreateAndShow(const tMercatorPoint& position, int32_t altitude) {
    uint16_t slot = 0;
    tWaypoint waypoint;
    const int32_t result =
        CreateNewWaypoint(&mOwner, mLanguage, position, altitude, &slot, &waypoint);
    if (result != 0) return ShowWaypointStoreError(*this, result);
    MarkingLinks().PostEvent(kUserDataChangedEvent);
    MakeRef<tWaypointInfoPage>(tRefPtr<tWindow>(this), tWaypointInfoPage::kStoredWaypoint, slot,
                               tCountedHandle(), 0, mRequest, 0);
}
