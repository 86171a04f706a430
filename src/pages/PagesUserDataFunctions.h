// The user-data functions that the window system reaches through tUserDataFunctions, made by
// the pages: new waypoint records, route waypoint numbering and the Select Symbol dialog.
#pragma once

#include "windows/actions/UserDataFunctions.h"

class tPagesUserDataFunctions : public tUserDataFunctions {
public:
    int32_t CreateWaypointRecord(const tMailboxAddress* owner, int32_t language, int32_t x,
                                 int32_t y, int32_t altitude, int16_t* index,
                                 tWaypoint* waypoint) override;
    void UpdateRouteWaypointNames(int16_t route, const tMailboxAddress* owner) override;
    bool OpenSymbolPicker(const tRefPtr<tWindow>& parent, int32_t symbol,
                          tSymbolChosenFn chosen) override;
};

// Registers the pages' user-data functions and the pages the window factory builds.
void RegisterPages();
