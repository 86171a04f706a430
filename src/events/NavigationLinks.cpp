#include "events/NavigationLinks.h"

#include <chrono>

#include "events/Alarms.h"

namespace {

tNavigationLinks gDefaultLinks;
tNavigationLinks* gLinks = &gDefaultLinks;

}  // namespace

void tNavigationLinks::RaiseAlarm(int32_t alarmId) { RaiseAlarmPlain(alarmId); }

void tNavigationLinks::ClearAlarm(int32_t alarmId) { Alarms().Clear(alarmId); }

uint32_t tNavigationLinks::Milliseconds() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

tNavigationLinks& NavigationLinks() { return *gLinks; }

void RegisterNavigationLinks(tNavigationLinks* links) { gLinks = links ? links : &gDefaultLinks; }
