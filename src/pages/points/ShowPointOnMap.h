// How the find pages show a point on the map: the map window's view state (record 29) gets the
// cursor at the point, centred, with the range at most 2000, and the main screens are shown.
// The view state goes through WaypointInfoServices, so tests run it on a fake.
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"
#include "kernel/messages/MailboxAddress.h"

inline constexpr double kShowPointMaxRange = 2000.0;

void ShowPointOnMap(const tMailboxAddress& owner, int32_t mapWindow, const tMercatorPoint& point);
