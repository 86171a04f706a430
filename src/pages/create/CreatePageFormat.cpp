/*
 * Gives the waypoint-making pages their coordinate format and units, a checked altitude conversion
 * and the call that stores a waypoint. The three functions share no state and write through the
 * caller's pointers.
 */
#include "pages/create/CreatePageFormat.h"

#include <cmath>

#include "base/settings/BaseSettings.h"
#include "gps/coords/CoordinateSettings.h"
#include "windows/actions/UserDataFunctions.h"

void LoadCreatePageFormat(const tMailboxAddress* owner, int32_t language, int32_t units[6],
                          tCoordinateFormat* format) {
    tCoordinateSettings settings;
    LoadCoordinateFormat(owner, &settings);
    LoadUnitsSettings(owner, units);
    format->Configure(settings, settings.mPrimaryFormat, language);
    GridFormatIndex(settings.mPrimaryFormat, &format->mGridIndex);
    format->mMapUnits = units[3];
    format->mLanguage = language;
}

// Truncation goes towards zero: 12.9 gives 12 and -3.7 gives -3. On NaN, infinity or a value out
// of range, out is left untouched.
bool WholeFeet(double feet, int32_t* out) {
    const double whole = std::trunc(feet);
    if (!std::isfinite(whole) || whole < INT32_MIN || whole > INT32_MAX) return false;
    *out = static_cast<int32_t>(whole);
    return true;
}

int32_t CreateNewWaypoint(const tMailboxAddress* owner, int32_t language,
                          const tMercatorPoint& point, int32_t altitude, uint16_t* slot,
                          tWaypoint* waypoint) {
    int16_t index = -1;
    const int32_t result = UserDataFunctions().CreateWaypointRecord(
        owner, language, point.mX, point.mY, altitude, &index, waypoint);
    // On failure the caller's slot keeps its value, so the result has to be checked before the
    // slot is used.
    if (result == kWaypointCreated) *slot = static_cast<uint16_t>(index);
    return result;
}
