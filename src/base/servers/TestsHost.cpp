/*
 * Routes each host request through a table of function pointers, choosing the built-in function at
 * call time when an entry is null.
 */
#include "base/servers/TestsHost.h"

#include "host/EmulatorHooks.h"
#include "host/LcdDisplay.h"
#include "host/ProductModel.h"

namespace {

void _HostBacklightOff() { LcdSetBacklightOn(false); }
void _HostRequestExit() { RequestEmulatorExit(); }
const char* _HostUnitName() { return ExecutableBaseName().c_str(); }

tTestsHost gHost;

}  // namespace

// Replaces the whole table, so an entry left null returns to its built-in function even if an
// earlier call had set it.
void SetTestsHost(const tTestsHost& host) { gHost = host; }

void TestsHostBacklightOff() { (gHost.backlightOff ? gHost.backlightOff : &_HostBacklightOff)(); }

void TestsHostRequestExit() { (gHost.requestExit ? gHost.requestExit : &_HostRequestExit)(); }

const char* TestsHostUnitName() { return (gHost.unitName ? gHost.unitName : &_HostUnitName)(); }
