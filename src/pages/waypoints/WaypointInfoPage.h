// The information page of one point: a stored waypoint (by slot) or a map object (by map item
// number). Shows its name, notes, position and symbol, altitude or elevation, time, address and
// the distance and bearing from the present position, and offers the actions on it: go to it
// (or hand it to the page that asked for a point), find it on the map, edit, delete. Opened as a
// child of Selected Item, Destination, the find pages and the waypoint pages; refreshes on user
// data changes (event 34) and navigation updates (event 8).
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "base/geo/MercatorPoint.h"
#include "base/text/String.h"
#include "gps/coords/CoordinateFormat.h"
#include "kernel/memory/CountedHandle.h"
#include "kernel/memory/RefPtr.h"
#include "map/catalogue/MapObjectInfo.h"
#include "storage/userdata/Waypoint.h"
#include "windows/base/Window.h"
#include "windows/registry/PointRequest.h"

class tWaypointInfoPage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2040};
    enum tSlot : int16_t { kActions = 0, kText = 1, kTitle = 2 };
    static constexpr int16_t kSlotCount = 3;
    // Item kinds.
    enum tItemKind : uint8_t { kMapObject = 0, kStoredWaypoint = 1 };
    // Action codes of the selector's choices.
    enum tAction : int32_t {
        kFirstAction = 0,
        kFindOnMap = 1,
        kEditName = 2,
        kEditSymbol = 3,
        kEditPosition = 4,
        kEditAltitude = 5,
        kDelete = 6,
    };
    static constexpr int16_t kMaxActions = 7;
    static constexpr int32_t kNoAltitude = -10000;
    static constexpr int32_t kMapPlaceSymbol = 10042;
    static constexpr uint32_t kBatteryRefreshMs = 5000;

    // With the default request (a first action that navigates).
    tWaypointInfoPage(const tRefPtr<tWindow>& parent, uint8_t itemKind, uint16_t slot,
                      const tCountedHandle& mapItem, uint8_t recentDestination, uint8_t closeChain);
    static std::span<const tWindowLayoutRecord> LayoutTable();
    // With a copy of the opener's request.
    tWaypointInfoPage(const tRefPtr<tWindow>& parent, uint8_t itemKind, uint16_t slot,
                      const tCountedHandle& mapItem, uint8_t recentDestination,
                      const tPointRequest& request, uint8_t closeChain);

    // The page registry's maker: a stored waypoint by number or a map item; pageValue is the
    // recent-destination flag, closeChain closes the pages that led here when acting.
    static void Make(const tRefPtr<tWindow>& parent, bool stored, int16_t number,
                     const tCountedHandle& item, int32_t pageValue, bool closeChain);

    void OnMessageBoxAnswer(int16_t answer) override;
    void OnUpKey(bool pressed) override;
    void OnDownKey(bool pressed) override;
    void OnExitKey(bool pressed) override;
    void CreateControls() override;
    void InitControls() override;
    void AfterOpen() override;
    void OnFieldEnter(int16_t slot) override;
    void OnEvent(int32_t event) override;

    // Rebuilds the action list and the text from storage and the map data.
    void Refresh();
    // Runs the action of the selector's current choice.
    void RunAction();
    void RunFirstAction();
    void FindOnMap();
    void ConfirmDelete();
    void ComputeDistanceAndBearing();

    // The edits of the dialogs: each reads the slot again, changes that record and stores it;
    // nothing is stored when the slot holds no waypoint.
    void ApplyName(const tString& name);
    void ApplySymbol(int32_t symbol);
    void ApplyPosition(const tMercatorPoint& position);
    void ApplyAltitude(int32_t shownAltitude);

    // The street, then the place parts on a second line.
    static tString FormatAddressLine(const tMapObjectInfo& info);
    // City (or county in the USA), state, country outside the USA, postal code.
    static tString FormatPlaceLine(const tMapObjectInfo& info);

    // The action code of each selector choice, in choice order.
    int16_t ActionCount() const { return mActionCount; }
    int32_t ActionAt(int16_t index) const { return mActions[index]; }
    const tWaypoint& Waypoint() const { return mWaypoint; }
    const tString& DistanceText() const { return mDistanceText; }
    const tString& BearingText() const { return mBearingText; }

private:
    void _AddLine(const tString& text, int32_t font);
    void _AddEmptyLine();
    void _AddPositionLines(const tMercatorPoint& position, int32_t symbolSet, int32_t symbol);
    void _AddLabelled(const tString& label, const tString& value);
    bool _BuildStoredText();
    bool _BuildMapObjectText(bool* addressShown);
    void _OpenEditor(int32_t action);
    void _DeleteWaypoint();
    void _RemoveRecentDestination();
    double _AltitudeFactor() const;
    tString _AltitudeUnitName() const;

    std::unique_ptr<tControl> mSlots[kSlotCount];
    tFocusNeighbours mRows[kSlotCount];
    uint8_t mItemKind = kStoredWaypoint;
    uint16_t mSlot = 0;
    tCountedHandle mMapItem;  // empty for a stored waypoint
    tPointRequest mRequest;
    tWaypoint mWaypoint;
    tMapObjectInfo mDetails;
    tString mDistanceText;
    tString mBearingText;
    int32_t mTimeFormat = 0;
    int32_t mDateFormat = 0;
    int32_t mUnits[6] = {};
    tCoordinateFormat mFormat;
    uint8_t mCloseChain = 0;
    int32_t mActions[kMaxActions] = {};
    int16_t mActionCount = 0;
    uint8_t mRecentDestination = 0;
    uint32_t mLastRefresh = 0;
};
