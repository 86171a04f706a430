#include "windows/actions/DestinationInformation.h"

#include "base/text/TextCatalogue.h"
#include "storage/store/DataStorageClient.h"
#include "windows/actions/ItemInformation.h"
#include "windows/actions/MenuActionLinks.h"
#include "windows/actions/MenuActionLinksServices.h"
#include "windows/actions/MenuActions.h"
#include "windows/menus/MenuItemWindow.h"
#include "windows/registry/PageRegistry.h"

namespace {

constexpr tUiText kTextAnchor = TranslatedText("Anchor");
constexpr int32_t kTemporarySymbol = 10000;
constexpr int32_t kTemporaryKind = 1;

void _OpenStoredWaypoint(tWindow& parent, int16_t number, int32_t pageValue) {
    const tPageRegistry::tMakers makers = PageRegistry().Makers();
    if (makers.waypointInfo)
        makers.waypointInfo(tRefPtr<tWindow>(&parent), true, number, tCountedHandle(), pageValue,
                            true);
}

}  // namespace

int32_t ShowDestinationInfo(const tMailboxAddress& owner, tWindow& parent,
                            const tMercatorPoint& position, bool anchor, const tString& name,
                            int32_t pageValue) {
    tWaypoint waypoint;
    waypoint.mPosition = position;
    waypoint.mName = anchor ? UiText(kTextAnchor, parent.mLanguage) : name;
    waypoint.mTime = 0;
    waypoint.mSymbol = kTemporarySymbol;
    waypoint.mKind = kTemporaryKind;
    uint16_t slot = 0;
    const int32_t result = tDataStorageClient(&owner).CreateWaypoint(waypoint, &slot);
    // A refused store leaves slot 0, which names some other waypoint: never open it.
    if (result != 0) {
        ShowWaypointStoreError(parent, result);
        return result;
    }
    _OpenStoredWaypoint(parent, static_cast<int16_t>(slot), pageValue);
    return 0;
}

void Destination(tMenuItemWindow& row, int32_t) {
    tMenuActionLinks& links = MenuActionLinks();
    if (!links.NavigationRunning()) return;
    tDestinationTarget target;
    if (!links.LoadDestination(&target)) return;
    tDataStorageClient store(&row.mOwner);
    if (target.route) {
        uint16_t number = 0;
        tWaypoint waypoint;
        if (store.GetRouteWaypoint(target.routeIndex, target.routePosition, &number) == 0 &&
            store.ReadWaypoint(static_cast<int16_t>(number), &waypoint) == 0)
            return _OpenStoredWaypoint(row, static_cast<int16_t>(number), 0);
    } else if ((target.targetKind == 0 || target.targetKind == 1) && target.singleTarget) {
        return _OpenStoredWaypoint(row, target.waypointNumber, 0);
    }
    tCountedHandle item;
    if (MenuActionLinksServices().FindMapItemsAt(
            target.destination, NameForSearch(target.destinationName), &item) == 0) {
        const tPageRegistry::tMakers makers = PageRegistry().Makers();
        if (makers.waypointInfo)
            makers.waypointInfo(tRefPtr<tWindow>(&row), false, 0, item, 0, true);
        return;
    }
    ShowDestinationInfo(row.mOwner, row, target.destination, target.anchor != 0,
                        target.destinationName, 0);
}
