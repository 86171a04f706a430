/*
 * Installs the callbacks through which the host and the unit software reach each other. Keys,
 * redraw requests and power-off come in from the host through tEmulatorHooks, while frames and LCD
 * settings go out through the tDisplayHost given to the drawing engine. Serial polling and supply
 * samples have hooks of their own.
 */
#include "app/EmulatorWiring.h"

#include "base/servers/KeyServer.h"
#include "base/servers/TestsServer.h"
#include "graphics/engine/Graphics.h"
#include "host/ComPortTable.h"
#include "host/EmulatorHooks.h"
#include "host/LcdDisplay.h"
#include "kernel/messages/Mailbox.h"
#include "kernel/messages/Message.h"
#include "kernel/servers/ServerIds.h"
#include "kernel/servers/ServerRegistry.h"
#include "kernel/tasks/HostTick.h"
#include "windows/groups/GroupManagerMessages.h"
#include "windows/groups/GroupManagerTask.h"

namespace {

// KeyServer() is asked for at every key press, not when the hook is installed.
void _KeyPress(int32_t key) { KeyServer().KeyPress(key); }
void _KeyRelease(int32_t key) { KeyServer().KeyRelease(key); }

// Frames of the LCD's own layout go to the host LCD; anything else is dropped.
void _ShowFrame(void*, const tLcdFrame& frame) {
    // A frame's lines run along the LCD's width, so lines is compared with the width and
    // linePixels with the height. Half a byte per pixel gives kHostLcdHeight / 2 bytes per line.
    // The buffer may be larger than a frame but not smaller, as LcdUpdate gets no size.
    if (frame.pixels == nullptr || frame.lines != kHostLcdWidth ||
        frame.linePixels != kHostLcdHeight || frame.bytesPerLine != kHostLcdHeight / 2 ||
        frame.bytes < kHostLcdFrameBytes)
        return;
    LcdUpdate(frame.pixels);
}

// None of these callbacks uses its void* argument, since the LCD is reached through free
// functions; no context is set for them.
tDisplayHost _DisplayHost() {
    tDisplayHost host;
    host.update = _ShowFrame;
    host.setContrast = [](void*, int16_t level) { LcdSetContrast(level); };
    host.setBacklightLevel = [](void*, int16_t level) { LcdSetBacklightLevel(level); };
    host.setBacklightOn = [](void*, bool on) { LcdSetBacklightOn(on); };
    host.backlightHook = [](void*, bool) { LcdBacklightHook(); };
    host.refreshHook = [](void*) { LcdRefreshHook(); };
    return host;
}

}  // namespace

void PostPowerOff() {
    const tMailboxAddress groupManager = ServerRegistry().FirstMailbox(kGroupManagerId);
    tRefPtr<tMessage> message = MakeRef<tGroupManagerMessage>(kGmPowerOff);
    // The test for a null message comes first, so Post is not tried without one. A Post that fails
    // within kPostTimeout takes the same way out.
    if (!message || tMailbox::Post(&groupManager, &message, kPostTimeout) != kMailboxOk) {
        // Nobody can power the unit off: leave rather than ignore the user.
        RequestEmulatorExit();
    }
}

void InstallEmulatorWiring() {
    tEmulatorHooks hooks;
    hooks.keyPress = _KeyPress;
    hooks.keyRelease = _KeyRelease;
    hooks.requestRedraw = GroupManagerRequestRedraw;
    hooks.postPowerOff = PostPowerOff;
    SetEmulatorHooks(hooks);
    SetSerialPollHook(tComPortTable::Poll);
    SetSerialPendingHook(tComPortTable::PausePending);
    SetSupplySampleHook(
        [](int32_t level, int32_t source) { TestsServer().OnSupplySample(level, source); });
    GraphicsSetDisplayHost(_DisplayHost());
}
