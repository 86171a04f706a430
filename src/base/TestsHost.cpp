#include "base/TestsHost.h"

namespace {

// Stand-ins until the host layer offers the backlight, the exit flag and the executable's
// name: the backlight and exit do nothing and the name is empty.
void _HostBacklightOff() {}
void _HostRequestExit() {}
const char* _HostUnitName() { return ""; }

tTestsHost gHost;

}  // namespace

void SetTestsHost(const tTestsHost& host) { gHost = host; }

void TestsHostBacklightOff() { (gHost.backlightOff ? gHost.backlightOff : &_HostBacklightOff)(); }

void TestsHostRequestExit() { (gHost.requestExit ? gHost.requestExit : &_HostRequestExit)(); }

const char* TestsHostUnitName() { return (gHost.unitName ? gHost.unitName : &_HostUnitName)(); }
