/*
 * Turns key presses and box answers on an application window into stored waypoints and icons, and
 * tells the user the outcome through message boxes. Input arrives through the tWindowMarkingLink
 * overrides; each save reads a position from MarkingLinks, writes through the data store or
 * UserDataFunctions, and maps a refusal to an error text. ENTER works in two steps, the press
 * setting a notice flag in the window and the release acting on whichever flag is then set. Icons
 * and Home take a second round trip: the symbol picker answers through OnIconSymbolChosen and the
 * question box through OnHomeAnswer. The product kind and the interface modes choose between the
 * Create Waypoint page, Man Overboard and Home.
 */
#include "windows/actions/PositionMarking.h"

#include <atomic>

#include "base/text/TextCatalogue.h"
#include "graphics/text/Font.h"
#include "storage/store/DataStorageClient.h"
#include "windows/actions/MarkingLinks.h"
#include "windows/actions/MarkingMapLink.h"
#include "windows/actions/MarkingTexts.h"
#include "windows/actions/UserDataFunctions.h"
#include "windows/base/MessageBox.h"
#include "windows/base/Window.h"
#include "windows/base/WindowMenuLink.h"
#include "windows/groups/DefaultGroups.h"
#include "windows/groups/GroupManager.h"
#include "windows/groups/GroupManagerClient.h"
#include "windows/groups/WindowResize.h"
#include "windows/registry/WindowManagerClient.h"
#include "windows/registry/WindowManagerProduct.h"

namespace {

constexpr tUiText kSaveWaypoint = TranslatedText("Save Waypoint");
constexpr tUiText kSaveIcon = TranslatedText("Save Icon");
constexpr tUiText kDemoRefusal = TranslatedText("Cannot create waypoints in Demo Mode.");
constexpr tUiText kDemoExit = TranslatedText("To exit Demo Mode, connect a GPS module to the unit.");
constexpr tUiText kStoreFull = TranslatedText(
    "Out of data storage space. Delete waypoints, routes, icons, or trails to free storage.");
constexpr tUiText kWaypointLimitText = TranslatedText(
    "No more waypoints are allowed. You must delete an existing waypoint before another can be "
    "added.");
constexpr tUiText kIconLimit = TranslatedText(
    "No more icons are allowed. You must delete an existing icon before another can be added.");
constexpr tUiText kHomeQuestion = TranslatedText("Save as Home waypoint?");
constexpr tUiText kHomeName = TranslatedText("Home");
constexpr tUiText kManOverboardName = TranslatedText("Man Overboard");
constexpr tUiText kManOverboardActivated = TranslatedText("Man Overboard Activated");
constexpr tUiText kQuestionTitle = TranslatedText("Question");
constexpr tUiText kYes = TranslatedText("Yes");
constexpr tUiText kNo = TranslatedText("No");

constexpr tWindowKey kCreateWaypointPage{kCategoryPage, 2003};
constexpr int32_t kNavigationGroup = 2;
constexpr int32_t kNoticeFont = 11;
constexpr int32_t kNoticeWidth = 160;
constexpr int32_t kNoticeTimeoutMs = 3000;
constexpr int32_t kEventZeroDelayMs = 1000;

tPositionMarking gBuiltIn;
// Starts at the built-in object, so PositionMarking() has a target even before anything is
// registered.
std::atomic<tPositionMarking*> gMarking{&gBuiltIn};
// Relaxed access is enough for this value, because no other data is published through it.
std::atomic<int32_t> gIconSymbol{0};

tInterfaceModes _InterfaceModes() {
    tInterfaceModes modes;
    tWindowManagerClient::LoadInterfaceModes(&modes);
    return modes;
}

tString _Text(const tUiText& text, const tWindow& window) { return UiText(text, window.mLanguage); }

}  // namespace

tPositionMarking& PositionMarking() { return *gMarking.load(std::memory_order_acquire); }

void RegisterPositionMarking(tPositionMarking* marking) {
    // The pointer is kept without ownership, so a registered object must outlive its use here and
    // in the window base. The release store pairs with the acquire load in PositionMarking(),
    // which makes the object's earlier setup visible to the reading thread.
    tPositionMarking* chosen = marking ? marking : &gBuiltIn;
    gMarking.store(chosen, std::memory_order_release);
    RegisterWindowMarkingLink(chosen);
}

int32_t RememberedIconSymbol() { return gIconSymbol.load(std::memory_order_relaxed); }
void SetRememberedIconSymbol(int32_t symbol) {
    gIconSymbol.store(symbol, std::memory_order_relaxed);
}

void OnIconSymbolChosen(const tRefPtr<tWindow>& window, int32_t symbol) {
    // Remembered before the window check, so the choice becomes the picker's next starting symbol
    // even when there is no window to save an icon for.
    SetRememberedIconSymbol(symbol);
    if (!window) return;
    // SaveIconAt reads the icon position out of the window, so the mutex is held for the whole
    // save.
    tWindowLock lock(window->Mutex());
    PositionMarking().SaveIconAt(*window, symbol);
}

// ---- ENTER and the icon ---------------------------------------------------------------------

void tPositionMarking::OnMainEnterKey(tWindow& window, bool pressed) {
    // The press only raises the notice and asks for the delayed event; nothing is opened until the
    // release. The modes are read afresh on both, so the release follows the mode in force at that
    // moment.
    const tInterfaceModes modes = _InterfaceModes();
    const int32_t kind = ProductFlags().kind;
    if (pressed) {
        // Easy mode on product kind 0 has no ENTER marking: no flag is set, so the release that
        // follows finds nothing to do.
        if (!(modes.easyMode && kind == 0)) {
            window.mWaypointNotice = 1;
            MarkingLinks().RequestEventZero(kEventZeroDelayMs);
        }
        window.Invalidate();
        return;
    }
    // The notice disappears with the next repaint; the release itself does not invalidate.
    if (window.mWaypointNotice) {
        // Cleared before anything opens, so one press leads to one action. In easy mode the Create
        // Waypoint page is replaced by the Home question, and that only on product kinds other
        // than 0.
        window.mWaypointNotice = 0;
        if (!modes.easyMode)
            tGroupManagerClient(window.mOwner).PostOpenWindow(kCreateWaypointPage);
        else if (kind != 0)
            ShowBox(window, tMarkingBox::kHomeQuestion, _Text(kHomeQuestion, window));
        return;
    }
    if (window.mIconNotice) {
        window.mIconNotice = 0;
        // The position is fixed now, before the picker opens, so the icon lands where ENTER was
        // released even if the unit or the cursor moves while a symbol is being chosen. A valid
        // cursor wins over the fix.
        const tMarkingPosition position = MarkingLinks().ReadPosition();
        window.mIconX = position.cursorValid ? position.cursorX : position.fixX;
        window.mIconY = position.cursorValid ? position.cursorY : position.fixY;
        UserDataFunctions().OpenSymbolPicker(tRefPtr<tWindow>(&window), RememberedIconSymbol(),
                                             &OnIconSymbolChosen);
    }
}

void tPositionMarking::SaveIconAt(tWindow& window, int32_t symbol) {
    tIcon icon;
    // tMercatorPoint takes Y first, then X, the reverse of the order CreateWaypointRecord is given
    // below.
    icon.mPosition = tMercatorPoint(window.mIconY, window.mIconX);
    icon.mSymbol = symbol;
    uint16_t position = 0;
    const int32_t result = tDataStorageClient().CreateIcon(icon, &position);
    // Icons share the result codes of waypoints, but the limit needs its own text because the user
    // has to delete an icon, not a waypoint.
    if (result == kWaypointStoreFull)
        _Error(window, kStoreFull);
    else if (result == kWaypointLimit)
        _Error(window, kIconLimit);
    else
        MarkingLinks().PostEvent(kUserDataChangedEvent);
}

void tPositionMarking::DrawNotice(tWindow& window) {
    if (!window.mWaypointNotice && !window.mIconNotice) return;
    // The waypoint notice takes precedence if both flags are set, the same order in which the
    // ENTER release tests them.
    const tString text = _Text(window.mWaypointNotice ? kSaveWaypoint : kSaveIcon, window);
    tString wrapped;
    tScreenSize size;
    GraphicsWrapText(kNoticeFont, text, kNoticeWidth, &wrapped, &size);
    // The 84 and 114 are a centre of (90, 120) less the 6 pixel margin around the text. A text of
    // 100 by 20 gives x = 34 and y = 104, a box from (34, 104) to (146, 136) and text starting at
    // (40, 110).
    const int32_t x = 84 - size.w / 2;
    const int32_t y = 114 - size.h / 2;
    tDrawingContext& context = window.mContext;
    // The clip is widened to the full display so that the box is not cut off at the edges of a
    // smaller window.
    context.SetClipRect({0, 0, kLcdWidth, kLcdHeight});
    context.DrawBox(x, y, x + size.w + 12, y + size.h + 12, 4, 0);
    context.SelectFont(kNoticeFont);
    context.DrawText(x + 6, y + 6, wrapped, 0, 0);
}

// ---- Both zoom keys, Home and quick save ----------------------------------------------------

void tPositionMarking::ResetMapViewsAndCloseAll(tWindow& window) {
    MarkingMapLink().ResetMapViewModes(window.mOwner);
    WindowMenuLink().CloseAllMenus(window.mOwner);
    tGroupManagerClient(window.mOwner).PostCloseAllWindows();
}

void tPositionMarking::OnBothZoomKeys(tWindow& window, bool pressed) {
    if (!pressed) return;
    // Checked before the reset, so a refused key press beeps and leaves the map views and open
    // menus as they were.
    if (_InterfaceModes().gpsFeaturesHidden) {
        window.Beep();
        return;
    }
    ResetMapViewsAndCloseAll(window);
    const tMarkingPosition position = MarkingLinks().ReadPosition();
    const tProductFlags product = ProductFlags();
    // Other product kinds only ask here; the waypoint is stored in OnHomeAnswer once the user
    // agrees.
    if (product.kind != 0) {
        if (position.HavePosition())
            ShowBox(window, tMarkingBox::kHomeQuestion, _Text(kHomeQuestion, window));
        else
            _Error(window, kMarkingNoPosition);
        return;
    }
    // Man Overboard needs a real fix: unlike the Home question it does not accept the map cursor,
    // since it marks where the unit is and not where the user is looking.
    if (!position.fixValid) {
        _Error(window, kMarkingNoPosition);
        return;
    }
    int16_t index = -1;
    tWaypoint waypoint;
    const int32_t result = UserDataFunctions().CreateWaypointRecord(
        &window.mOwner, window.mLanguage, position.fixX, position.fixY, position.fixAltitude,
        &index, &waypoint);
    // Stop here on failure, because index and waypoint describe a stored record only after
    // success.
    if (result != kWaypointCreated) {
        _StoreResultError(window, result);
        return;
    }
    // The record already exists under a default name and symbol, so both are changed in the copy
    // and written back to the same index before navigation to it starts.
    waypoint.mName = _Text(kManOverboardName, window);
    waypoint.mSymbol = kManOverboardSymbol;
    tDataStorageClient().StoreWaypoint(index, waypoint);
    MarkingLinks().GoToManOverboardWaypoint(index);
    tGroupManagerClient(window.mOwner)
        .PostSelectGroup(MainGroupOf(product), kNavigationGroup);
    ShowBox(window, tMarkingBox::kNotice, _Text(kManOverboardActivated, window));
}

void tPositionMarking::OnHomeAnswer(tWindow& window, int16_t answer) {
    // Only answer 1 saves; every other answer leaves the stored Home untouched.
    if (answer != 1) return;
    // Read again instead of carried over from the question, because the box may have stood open
    // while the unit moved or lost its position.
    const tMarkingPosition position = MarkingLinks().ReadPosition();
    if (!position.HavePosition()) {
        _Error(window, kMarkingNoPosition);
        return;
    }
    tWaypoint home;
    home.mPosition = tMercatorPoint(position.Y(), position.X());
    home.mAltitude = position.Altitude();
    home.mTime = MarkingLinks().CurrentTimeSeconds();
    home.mName = _Text(kHomeName, window);
    home.mSymbol = kHomeSymbol;
    // Kind 0 marks a waypoint that is kept: deleting an old trail route removes the waypoints it
    // used unless their kind is 0.
    home.mKind = 0;
    uint16_t index = 0;
    const int32_t result = tDataStorageClient().StoreHomeWaypoint(window.mLanguage, home, &index);
    if (result != kWaypointCreated) {
        _StoreResultError(window, result);
        return;
    }
    MarkingLinks().PostEvent(kUserDataChangedEvent);
    // Navigation to Home starts at once on product kinds other than 0; on kind 0 the waypoint is
    // just stored.
    if (ProductFlags().kind != 0) MarkingLinks().GoToWaypoint(static_cast<int16_t>(index));
}

void tPositionMarking::QuickSaveWaypoint(tWindow& window) {
    const tMarkingPosition position = MarkingLinks().ReadPosition();
    // Tested before Demo Mode, so without a position the user gets the position error even in Demo
    // Mode.
    if (!position.HavePosition()) {
        _Error(window, kMarkingNoPosition);
        return;
    }
    if (MarkingLinks().DemoMode()) {
        tString text = _Text(kDemoRefusal, window);
        text += tString("\n\n");
        text += _Text(kDemoExit, window);
        ShowBox(window, tMarkingBox::kError, text);
        return;
    }
    int16_t index = -1;
    tWaypoint waypoint;
    // X(), Y() and Altitude() come from the same reading that FromCursor() describes, so the
    // notice below names the source that was really used.
    const int32_t result = UserDataFunctions().CreateWaypointRecord(
        &window.mOwner, window.mLanguage, position.X(), position.Y(), position.Altitude(), &index,
        &waypoint);
    if (result != kWaypointCreated) {
        _StoreResultError(window, result);
        return;
    }
    MarkingLinks().PostEvent(kUserDataChangedEvent);
    ShowBox(window, tMarkingBox::kNotice,
            QuickSaveNotice(position.FromCursor(), waypoint.mName, window.mLanguage));
}

// ---- Resize mode ----------------------------------------------------------------------------

bool tPositionMarking::ResizeScreenWindows(tWindow& window, int16_t delta, int16_t minimum,
                                           uint8_t axis) {
    const int32_t mode = GroupManager().CurrentMode();
    const int32_t group = GroupManager().CurrentGroup();
    tDataStorageClient store;
    // False means that the slot was not resized, and the group is then not selected again. After a
    // change the current mode and group are reselected, so the user stays on the same screen.
    if (!ResizeGroupSlot(store, mode, group, delta, minimum, axis)) return false;
    tGroupManagerClient(window.mOwner).PostSelectGroup(mode, group);
    return true;
}

void tPositionMarking::DrawResizeArrows(tWindow& window) {
    // The arrows need an active window and resize mode, and they are drawn only in the lit phase
    // of the blink, so flashing depends on repeated repaints.
    if (!window.mActive || !ResizeWindowMode() || !MarkingLinks().BlinkOn()) return;
    const int32_t mainMode = MainGroupOf(ProductFlags());
    DrawSplitArrows(window, GroupManager().CurrentMode() == mainMode);
}

// ---- Message boxes --------------------------------------------------------------------------

void tPositionMarking::ShowBox(tWindow& window, tMarkingBox box, const tString& text) {
    // Every box becomes a child of the window and takes its language. Only the notice passes a
    // time-out; the question passes button texts, and its answer is handled by OnHomeAnswer.
    const tRefPtr<tWindow> parent(&window);
    const int32_t language = window.mLanguage;
    switch (box) {
        case tMarkingBox::kNotice:
            ShowMessageBox(parent, UiText(kMarkingNoticeTitle, language), text, 70,
                           kNoticeTimeoutMs, 1, 0, tString());
            return;
        case tMarkingBox::kError:
            ShowMessageBox(parent, UiText(kMarkingErrorTitle, language), text, 71, 0, 1, 0,
                           tString());
            return;
        case tMarkingBox::kHomeQuestion:
            ShowMessageBox(parent, UiText(kQuestionTitle, language), text, 72, 0, 1, 1,
                           UiText(kYes, language), UiText(kNo, language));
            return;
    }
}

void tPositionMarking::_Error(tWindow& window, const tUiText& text) {
    ShowBox(window, tMarkingBox::kError, _Text(text, window));
}

void tPositionMarking::_StoreResultError(tWindow& window, int32_t result) {
    // Results other than these two show no box, so a caller that gets one simply stops without a
    // message.
    if (result == kWaypointStoreFull)
        _Error(window, kStoreFull);
    else if (result == kWaypointLimit)
        _Error(window, kWaypointLimitText);
}
