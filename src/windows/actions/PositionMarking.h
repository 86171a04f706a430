// Marking where the unit is from the application windows: ENTER opens the Create Waypoint page
// (short press) or the symbol picker for a new icon (held past the delayed event 0), both zoom
// keys mark a Man Overboard waypoint and navigate to it (product kind 0) or offer to save Home,
// quick save stores a waypoint at once with a notice, and the "Save as Home waypoint?" answer
// stores Home. Positions come from the map cursor when the map page shows one, else from the
// navigation fix. Also routes the resize-mode keys and arrows to the window resize code.
#pragma once

#include <cstdint>

#include "base/text/String.h"
#include "kernel/memory/RefPtr.h"
#include "windows/base/WindowMarkingLink.h"
#include "windows/registry/WindowManagerTexts.h"

class tWindow;

// The message boxes of marking, each in the window's language.
enum class tMarkingBox : uint8_t {
    kNotice,        // icon 70, "Notice", closes itself after 3000 ms
    kError,         // icon 71, "Error"
    kHomeQuestion,  // icon 72, "Question", "Yes" (default) and "No"
};

class tPositionMarking : public tWindowMarkingLink {
public:
    static constexpr int32_t kHomeSymbol = 10003;
    static constexpr int32_t kManOverboardSymbol = 10019;
    static constexpr int32_t kUserDataChangedEvent = 34;

    void OnMainEnterKey(tWindow& window, bool pressed) override;
    void OnBothZoomKeys(tWindow& window, bool pressed) override;
    void OnHomeAnswer(tWindow& window, int16_t answer) override;
    void QuickSaveWaypoint(tWindow& window) override;
    void DrawNotice(tWindow& window) override;
    bool ResizeScreenWindows(tWindow& window, int16_t delta, int16_t minimum,
                             uint8_t axis) override;
    void DrawResizeArrows(tWindow& window) override;

    // Stores an icon at the window's icon position; the store-full and icon-limit errors.
    void SaveIconAt(tWindow& window, int32_t symbol);
    // The map views back to mode 0, then every menu and popup closed.
    void ResetMapViewsAndCloseAll(tWindow& window);

protected:
    // Shows one of the boxes as a child of the window.
    virtual void ShowBox(tWindow& window, tMarkingBox box, const tString& text);

private:
    void _Error(tWindow& window, const tUiText& text);
    void _StoreResultError(tWindow& window, int32_t result);
};

// The registered marking (the one object the symbol picker's answer reaches).
tPositionMarking& PositionMarking();
// Registers marking with the window base; null marking uses the built-in object.
void RegisterPositionMarking(tPositionMarking* marking = nullptr);

// The symbol last chosen for a new icon: the picker's starting symbol.
int32_t RememberedIconSymbol();
void SetRememberedIconSymbol(int32_t symbol);
// The picker's answer: remembers the symbol and saves the icon under the window's mutex.
void OnIconSymbolChosen(const tRefPtr<tWindow>& window, int32_t symbol);
