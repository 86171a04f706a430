/*
 * Checks what InstallEmulatorWiring connects, from both ends. Keys and power off enter through
 * EmulatorHooks inside an interrupt entry and are read back from a mailbox or the exit flag; a
 * drawn surface is presented and read back from the LCD's frame buffer. The server registry and
 * the hooks outlive a test, so the fixture resets them around each one.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/EmulatorWiring.h"
#include "base/servers/KeyMessages.h"
#include "base/servers/KeyServer.h"
#include "base/servers/KeyServerClient.h"
#include "graphics/engine/DrawingSurface.h"
#include "graphics/engine/Graphics.h"
#include "host/EmulatorHooks.h"
#include "host/LcdDisplay.h"
#include "kernel/messages/Mailbox.h"
#include "kernel/servers/ServerRegistry.h"
#include "support/KernelHarness.h"

namespace {

class EmulatorWiringTest : public testing::Test {
protected:
    void SetUp() override {
        // A server left registered by an earlier test would still be found; the last test needs a
        // registry without GroupManager.
        ServerRegistry().Clear();
        InstallEmulatorWiring();
    }
    void TearDown() override {
        SetEmulatorHooks(tEmulatorHooks{});
        ServerRegistry().Clear();
    }
};

TEST_F(EmulatorWiringTest, WindowKeysReachKeyServerSubscribers) {
    tStacklessServerRecord record;
    record.mSharedMailbox = MakeRef<tMailbox>();
    tMailbox subscriber;
    const tMailboxAddress address = subscriber.Address();
    {
        tKernelHarness harness;
        harness.Start(250, "Initialization", [&] { KeyServerEntry(&record); });
        harness.Finish();
    }
    tKeyServerClient().Subscribe(4, &address);

    // The window calls the hooks inside an interrupt entry.
    IrqEnter();
    EmulatorHooks().keyPress(6);
    EmulatorHooks().keyRelease(6);
    IrqLeave();

    // Each message adds "id:subscriber key:key code ", so pressing key 6 gives "0:4:6 " and
    // releasing it "1:4:6 ". Comparing the whole string also checks the order and that nothing
    // else was delivered.
    std::string received;
    tRefPtr<tMessage> message;
    while (subscriber.Get(&message) == kMailboxOk) {
        auto* key = static_cast<tKeyMessage*>(message.Get());
        received += std::to_string(key->mId) + ":" + std::to_string(key->mSubscriberKey) + ":" +
                    std::to_string(key->mKeyCode) + " ";
    }
    EXPECT_EQ(received, "0:4:6 1:4:6 ");
    tKeyServerClient().Unsubscribe(4, &address);
}

TEST_F(EmulatorWiringTest, PowerOffIsPostedToGroupManager) {
    tMailbox groupManager;
    const tMailboxAddress address = groupManager.Address();
    const tServerInfo info{1, 0};
    {
        tKernelHarness harness;
        harness.Start(100, "GroupManager",
                      [&] { RegisterServer(kGroupManagerId, kServerPriority, &address, &info); });
        harness.Finish();
    }
    IrqEnter();
    EmulatorHooks().postPowerOff();
    IrqLeave();
    tRefPtr<tMessage> message;
    ASSERT_EQ(groupManager.Get(&message), kMailboxOk);
    EXPECT_EQ(message->mFamily, kGroupManagerId);
    EXPECT_EQ(message->mId, 18);
    // With a GroupManager registered, the power off is left to it, so the exit flag must stay
    // down.
    EXPECT_FALSE(EmulatorExitRequested());
}

TEST_F(EmulatorWiringTest, DrawingEnginesFramesReachTheHostLcd) {
    LcdCreate();
    {
        tSurfaceHandle handle;
        ASSERT_EQ(GraphicsCreateSurface({180, 240}, false, kSurfaceStartup, &handle), 0);
        tDrawingSurface* surface = handle.Get();
        // Pixels are addressed by screen row first, turned by ToU, then by column:
        // PutPixel(ToU(0), 179, 9) must arrive at pixels[179], and row 239, column 0 at pixels[239
        // * kHostLcdWidth].
        surface->FillStored(0, 0, 239, 179, 0);
        // Screen corners: top-left, top-right, bottom-left.
        surface->PutPixel(surface->ToU(0), 0, 5);
        surface->PutPixel(surface->ToU(0), 179, 9);
        surface->PutPixel(surface->ToU(239), 0, 12);
        GraphicsPresent(handle);
    }
    const uint8_t* pixels = LcdFrameBuffer();
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(pixels[0], 5);
    EXPECT_EQ(pixels[179], 9);
    EXPECT_EQ(pixels[239 * kHostLcdWidth], 12);
    EXPECT_EQ(pixels[120 * kHostLcdWidth + 90], 0);
    LcdDestroy();
}

// Runs last in this program: the exit flag cannot be cleared.
TEST_F(EmulatorWiringTest, PowerOffWithoutGroupManagerExitsAtOnce) {
    IrqEnter();
    EmulatorHooks().postPowerOff();
    IrqLeave();
    EXPECT_TRUE(EmulatorExitRequested());
}

}  // namespace
