// What marking a position needs of the event and navigation side: the map cursor and the
// navigation values, read together under the EventGenerator mutex and then the navigation
// monitor's mutex; the delayed event 0, event broadcasts, demo mode, go-to of a waypoint, the
// current time and the blink phase. The events library registers the implementation; the
// default reports no position and does nothing.
#pragma once

#include <cstdint>

struct tMarkingPosition {
    uint8_t cursorValid = 0;  // the map page shows a cursor
    int32_t cursorX = 0, cursorY = 0;
    uint8_t fixValid = 0;          // the navigation values hold a fix
    int32_t fixX = 0, fixY = 0;    // the fix in Mercator units, valid or not
    int32_t fixAltitude = 0;       // feet, rounded
    double fixAltitudeFeet = 0.0;  // the same unrounded, as the receiver gave it

    // The cursor when shown, else the fix.
    bool HavePosition() const { return cursorValid || fixValid; }
    bool FromCursor() const { return cursorValid != 0; }
    int32_t X() const { return cursorValid ? cursorX : fixX; }
    int32_t Y() const { return cursorValid ? cursorY : fixY; }
    int32_t Altitude() const { return cursorValid ? 0 : fixAltitude; }
};

class tMarkingLinks {
public:
    virtual ~tMarkingLinks() = default;

    virtual tMarkingPosition ReadPosition() { return {}; }
    virtual void RequestEventZero(int32_t /*delayMs*/) {}
    virtual void PostEvent(int32_t /*event*/) {}
    virtual bool DemoMode() { return false; }
    virtual void GoToWaypoint(int16_t /*number*/) {}
    virtual void GoToManOverboardWaypoint(int16_t /*number*/) {}
    // The navigation monitor's local date and time in seconds since 2000.
    virtual int32_t CurrentTimeSeconds() { return 0; }
    virtual bool BlinkOn() { return false; }
};

tMarkingLinks& MarkingLinks();
// Null restores the default. The object must outlive its registration.
void RegisterMarkingLinks(tMarkingLinks* links);
