#include "events/generator/MarkingLinksEvents.h"

#include "base/geo/MercatorPoint.h"
#include "base/numeric/NumericHelpers.h"
#include "events/generator/EventGenerator.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "windows/actions/PositionMarking.h"

tMarkingPosition tMarkingLinksEvents::ReadPosition() {
    tMarkingPosition position;
    tEventGenerator& generator = EventGenerator();
    tNavigationMonitor& monitor = NavigationMonitor();
    tMutexLock generatorLock(generator.Mutex());
    tMutexLock monitorLock(monitor.Mutex());
    position.cursorValid = generator.mMapCursorFlag != 0;
    position.cursorY = generator.mMapCursor[0];
    position.cursorX = generator.mMapCursor[1];
    const tMercatorPoint fix(monitor.mValues.mPosition);
    position.fixValid = monitor.mValues.mValid != 0;
    position.fixX = fix.mX;
    position.fixY = fix.mY;
    position.fixAltitude = RoundDoubleToInt(monitor.mValues.mAltitude);
    position.fixAltitudeFeet = monitor.mValues.mAltitude;
    return position;
}

void tMarkingLinksEvents::RequestEventZero(int32_t delayMs) {
    EventGenerator().RequestEventZero(delayMs);
}

void tMarkingLinksEvents::PostEvent(int32_t event) { EventGenerator().PostEvent(event); }

bool tMarkingLinksEvents::DemoMode() { return EventGenerator().DemoMode(); }

void tMarkingLinksEvents::GoToWaypoint(int16_t number) { NavigationMonitor().GoToWaypoint(number); }

void tMarkingLinksEvents::GoToManOverboardWaypoint(int16_t number) {
    NavigationMonitor().GoToManOverboardWaypoint(number);
}

int32_t tMarkingLinksEvents::CurrentTimeSeconds() {
    tMutexLock generatorLock(EventGenerator().Mutex());
    tMutexLock monitorLock(NavigationMonitor().Mutex());
    return NavigationMonitor().mLocalTime.ToSeconds();
}

bool tMarkingLinksEvents::BlinkOn() { return EventGenerator().BlinkPhase() != 0; }

void RegisterMarkingLinksEvents() {
    static tMarkingLinksEvents links;
    RegisterMarkingLinks(&links);
    RegisterPositionMarking();
}
