// Create Waypoint: where a new waypoint shall be made. "Quick Save" stores one at once where the
// unit is (the map cursor when it is shown) and names it in a short notice; "Current Pos",
// "Cursor Pos" and "Entered Pos" store one and open its information page; "Average Pos" and
// "Projected Pos" open the dialogs that make one from many fixes or from a distance and
// bearing. Opened by a short ENTER on a main page.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "base/geo/MercatorPoint.h"
#include "kernel/memory/RefPtr.h"
#include "windows/base/Window.h"
#include "windows/registry/PointRequest.h"
#include "windows/registry/WindowFactory.h"

class tCreateWaypointPage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2003};
    enum tSlot : int16_t {
        kCreate = 0,
        kQuickSave = 1,
        kCurrentPos = 2,
        kCursorPos = 3,
        kEnteredPos = 4,
        kAveragePos = 5,
        kProjectedPos = 6,
        kTitle = 7,
        kFrame = 8,
    };
    static constexpr int16_t kSlotCount = 9;
    // The creation choices.
    enum tChoice : int32_t {
        kChoiceCurrent = 0,
        kChoiceCursor = 1,
        kChoiceEntered = 2,
        kChoiceAverage = 3,
        kChoiceProjected = 4,
        kChoiceQuickSave = 5,
    };
    static constexpr int32_t kUserDataChangedEvent = 34;
    static constexpr int32_t kNoAltitude = -10000;

    explicit tCreateWaypointPage(const tWindowArgs& args);
    // The window factory's constructor of key {1, 2003}.
    static tRefPtr<tWindow> Make(const tWindowArgs& args);
    static std::span<const tWindowLayoutRecord> LayoutTable();

    // The creation choice shared by every instance, and the radio button of each choice.
    static int32_t CreationChoice();
    static int16_t ChoiceSlot(int32_t choice);

    void OnControlChanged(int16_t slot) override;
    void OnButtonPressed(int16_t slot) override;
    void CreateControls() override;
    void InitControls() override;

    // The Edit Position dialog's answer, under this page's window mutex.
    void CreateAtEnteredPosition(const tMercatorPoint& position);
    // The radio button selected, in the order the "Create" button tests them; -1 for none.
    int16_t SelectedSlot() const;

private:
    void _QuickSave();
    void _CreateFromFix();
    void _CreateAtCursor();
    // Stores a waypoint; on success posts event 34 and opens its information page.
    void _CreateAndShow(const tMercatorPoint& position, int32_t altitude);
    void _NoPositionError();
    void _MoveFocus(int16_t slot);

    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    tPointRequest mRequest;
    uint8_t mProjectionAllowed = 1;
};
