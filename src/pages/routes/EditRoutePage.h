// The Edit Route page: one stored route as a list of its points, with the leg data the user
// chose for the selected point (total or leg distance and bearing, travel time, arrival time)
// below it. The per-point distances are computed in the background by the WindowCalculation
// worker, one point per step, so that keys never wait for a long route. Creates a new route
// (route 0xFFFF), renames, reverses, previews, follows or deletes the route. Opened from the
// Routes page, by "Current Route" and by the Edit Trail page (the page registry's editRoute).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "base/geo/MagneticModel.h"
#include "base/text/String.h"
#include "base/time/DateTime.h"
#include "events/navigation/NavigationState.h"
#include "kernel/memory/CountedHandle.h"
#include "kernel/memory/RefPtr.h"
#include "map/catalogue/MapObjectInfo.h"
#include "storage/userdata/Waypoint.h"
#include "windows/base/Window.h"
#include "windows/base/WindowCalculation.h"

class tColumnList;

// One list row: a point of the route, or one of the two end rows (position -1).
struct tRouteLegEntry {
    int16_t position = -1;
    uint16_t waypointIndex = 0xFFFF;
    tWaypoint waypoint;
    uint8_t isMapPlace = 0;
    tCountedHandle mapPlace;
    tMapObjectInfo mapPlaceDetails;
    double cumulativeDistance = 0.0;  // nautical miles from the first point (ETE, ETA)
    tString distanceText;             // "Dist: " and the distance (distance modes)
    tString bearingText;              // "Brg: " and the bearing (distance modes)
};

class tEditRoutePage : public tWindow, public tWindowCalculationItem {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2006};
    enum tSlot : int16_t {
        kActions = 0,
        kList = 1,
        kTitle = 2,
        kDistance = 3,
        kBearing = 4,
        kTime = 5,
    };
    static constexpr int16_t kSlotCount = 6;
    enum tChoice : int16_t {
        kNavigate = 0,
        kPreview = 1,
        kEditName = 2,
        kReverse = 3,
        kDelete = 4,
        kShowData = 5,
    };
    static constexpr uint16_t kNoRoute = 0xFFFF;
    static constexpr int32_t kNavigationEvent = 8;
    static constexpr int32_t kTimeEvent = 10;
    static constexpr int32_t kFollowedMarker = 167;
    static constexpr int32_t kMaxTravelSeconds = 360000;  // 100 hours
    static constexpr int32_t kDaySeconds = 86400;
    static constexpr int32_t kMaxNameLength = 20;

    // route kNoRoute creates a new route when the page opens.
    tEditRoutePage(const tRefPtr<tWindow>& parent, uint16_t route);
    // The page registry's maker.
    static void Make(const tRefPtr<tWindow>& parent, int16_t route);
    static std::span<const tWindowLayoutRecord> LayoutTable();

    void Close() override;
    void OnMessageBoxAnswer(int16_t answer) override;
    void OnUpKey(bool pressed) override;
    void OnDownKey(bool pressed) override;
    void OnExitKey(bool pressed) override;
    void ReloadSettings() override;
    void OnFieldEnter(int16_t slot) override;
    void CreateControls() override;
    void InitControls() override;
    void OnClose() override;
    void OnEvent(int32_t event) override;
    // One step of the leg calculation, on the WindowCalculation worker.
    void RunCalculation() override;
    void CalculateLegs() { RunCalculation(); }

    // Rebuilds the rows from the store and restarts the leg calculation.
    void FillList(bool navigated, int16_t navigatedPoint);
    // The selected row's leg data in the bottom labels, by the stored choice.
    void UpdateLabels();
    // The row's travel time and arrival time ("ETE: ", "ETA: " and the value); false when the
    // row has none (an end row, or a row not yet computed).
    bool EteText(int32_t row, tString* text) const;
    bool EtaText(int32_t row, tString* text) const;
    // The Edit Name dialog's answer: the name written when the page closes.
    void ApplyName(const tString& name);
    // Whether the row is the followed route's current point.
    bool RowActive(int32_t row) const;

    uint16_t RouteIndex() const { return mRoute; }
    const tString& RouteName() const { return mRouteName; }
    const std::vector<tRouteLegEntry>& Legs() const { return mLegs; }
    int16_t NextLeg() const { return mNextLeg; }
    int16_t PointCount() const { return mPointCount; }
    tColumnList* List() const;
    tString LabelText(int16_t slot) const;
    bool LabelShown(int16_t slot) const;

private:
    bool _Followed() const;
    // Seconds from now to the row: false for "--:--:--" (dash set) or no text at all.
    bool _TravelSeconds(int32_t row, bool forArrival, int32_t* seconds, bool* dashes) const;
    void _TakeNavigation();
    void _Navigate();
    void _Preview();
    void _Reverse();
    void _DeleteRoute();
    void _ShowLabel(int16_t slot, const tString& text);

    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    int16_t mPointCount = 0;
    std::vector<tRouteLegEntry> mLegs;
    int16_t mNextLeg = 0;
    double mRunningTotal = 0.0;
    uint8_t mTitleSet = 0;
    tString mRouteName;
    uint8_t mReversed = 0;
    uint16_t mRoute = kNoRoute;
    int32_t mUnits[6] = {};
    int32_t mTimeFormat = 0;
    uint8_t mDeletePending = 0;  // the next child result answers "Delete this route?"
    uint8_t mNavigated = 0;
    int16_t mNavigatedPoint = 0;
    tMagneticModel mMagnetic;
    uint8_t mRestart = 0;
    tNavigationState mNavigation;
    double mSpeed = 0.0;
    int32_t mEteToCurrent = 0;  // seconds
    int32_t mNow = 0;           // seconds since 2000-01-01, the unit's local time
    int32_t mLastNavigationUpdate = 0;
    int32_t mCalculationMode = 0;
};
