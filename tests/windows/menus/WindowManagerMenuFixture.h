// A unit with its record store, the default menus written, interface symbol set 0, a
// 180 x 240 screen surface and a fake GroupManager mailbox that collects the commands the
// windows post. Windows are made through the window manager and driven with window events.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/streams/ByteStream.h"
#include "graphics/engine/DrawingSurface.h"
#include "graphics/engine/Graphics.h"
#include "kernel/messages/MailboxEndpoint.h"
#include "kernel/servers/ServerIds.h"
#include "kernel/servers/ServerRegistry.h"
#include "windows/base/WindowHandle.h"
#include "windows/groups/GroupManagerMessages.h"
#include "windows/menus/MenuItem.h"
#include "windows/menus/MenuServer.h"
#include "windows/menus/MenuServerClient.h"
#include "windows/registry/WindowManager.h"
#include "windows/registry/WindowManagerStoreFixture.h"

namespace wmtest {

struct tPosted {
    int16_t command;
    tWindowKey key;  // OpenWindow, CloseWindow; {mode, group} for SelectGroup
};

class tMenuTest : public tStoreTest {
protected:
    void SetUp() override {
        tStoreTest::SetUp();
        UseProduct(tProductFlags{});
        StoreModes({0, 0, 0, 0, 0, 0, 0, 0});
        TheWindowManager().BuildDefaultGroups(false);
        // Other fixtures of this program register their own registry link and drop it after.
        RegisterWindowRegistryLink(&TheWindowManager());
        static const bool symbols = TheWindowManager().FillUiSymbolSet() == 0;
        ASSERT_TRUE(symbols);
        ASSERT_EQ(GraphicsCreateSurface({180, 240}, false, kSurfaceWindow, &mSurface), 0);
        LoadScreenRegisters();
        ClearScreen();
        const tServerInfo info{1, 0};
        RegisterServer(kGroupManagerId, kServerPriority, &mGroupManager.mAddress, &info);
        ClearMenuItemActions();
    }
    void TearDown() override {
        tMenuServerClient().CloseAllMenus();
        tMenuServerClient().ClearRegisteredMenus();
        ClearMenuItemActions();
        mHandles.clear();
        mSurface = tSurfaceHandle();
        ServerRegistry().Clear();
        tStoreTest::TearDown();
    }

    void StoreModes(std::initializer_list<uint8_t> bytes) {
        tByteStream stream;
        for (uint8_t b : bytes) stream.WriteUInt8(b);
        mStore.WriteSettingsRecord(26, 0, stream);
    }

    // A menu of group 0 with rows {category, id}.
    void StoreMenu(int32_t menu, const char* name, const std::vector<tWindowKey>& rows) {
        mStore.RemoveGroupSlot(0, menu);
        mStore.AddGroupSlot(0, menu, tString(name), 0);
        for (const tWindowKey& key : rows) {
            uint16_t index = 0;
            mStore.AddGroupSlotItem(0, menu, key, 0, 0, 0, 0, 0, &index);
        }
    }

    // The window of the key made on the screen surface, or null.
    tWindow* Make(const tWindowKey& key, tWindowRect rect = {0, 0, 180, 240}) {
        tCountedHandle handle;
        uint8_t selectable, customisable, fullScreen;
        if (TheWindowManager().CreateWindowById(mSurface, key, rect, 0, kNoMailbox, &handle,
                                                &selectable, &customisable, &fullScreen) != 0)
            return nullptr;
        mHandles.push_back(handle);
        return WindowOfHandle(handle).Get();
    }
    void Send(int32_t event) { TheWindowManager().SendWindowEvent(mHandles.back(), event); }
    void Press(int32_t keyEvent) {
        Send(keyEvent);
        Send(keyEvent + 1);
    }

    // The commands posted to GroupManager since the last call.
    std::vector<tPosted> Posted() {
        std::vector<tPosted> out;
        tRefPtr<tMessage> message;
        while (mGroupManager.mMailbox.Get(&message) == kMailboxOk) {
            tPosted posted{message->mId, {-1, -1}};
            if (message->mId == kGmOpenWindow || message->mId == kGmCloseWindow)
                posted.key = static_cast<tGmWindowKeyMessage*>(message.Get())->mKey;
            if (message->mId == kGmSelectGroup) {
                auto* select = static_cast<tGmSelectGroupMessage*>(message.Get());
                posted.key = {select->mMode, select->mGroup};
            }
            OnPosted(*message);
            out.push_back(posted);
        }
        return out;
    }
    // Each command as Posted drains it.
    virtual void OnPosted(const tMessage&) {}
    int CountPosted(const std::vector<tPosted>& posted, int16_t command) {
        int n = 0;
        for (const tPosted& p : posted) n += p.command == command;
        return n;
    }

    // The colour registers GroupManager loads on its screen, then symbol set 0.
    void LoadScreenRegisters() {
        static constexpr int32_t kRegisters[][2] = {
            {7, 1}, {6, 2},  {9, 3},  {8, 4},   {5, 6},   {11, 10}, {10, 9}, {1, 7},
            {2, 5}, {3, 15}, {4, 16}, {12, 13}, {13, 14}, {14, 17}, {15, 18}};
        tDrawingContext context;
        context.AttachSurface(mSurface);
        for (const auto& reg : kRegisters) context.SetPaletteColor(reg[0], reg[1]);
        context.SelectSymbolSet(0);
    }
    void ClearScreen() {
        tDrawingSurface* s = mSurface.Get();
        s->FillStored(0, 0, s->Image().Width() - 1, s->Image().Height() - 1, 15);
    }
    int Pixel(int x, int y) { return mSurface.Get()->GetPixel(mSurface.Get()->ToU(y), x); }
    // The screen rectangle as text: '.' for white, a hex digit for other grey levels.
    std::string Grid(int x0, int y0, int x1, int y1) {
        std::string text;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const int g = Pixel(x, y);
                text += g == 15 ? '.' : "0123456789ABCDEF"[g];
            }
            text += '\n';
        }
        return text;
    }
    // Compares with the golden picture tests/windows/goldens/<name>.txt; with
    // UPDATE_GOLDENS set in the environment the picture is written instead.
    void ExpectGolden(const std::string& name, const std::string& picture) {
        const std::string path = std::string(WINDOWS_GOLDEN_DIR) + "/" + name + ".txt";
        if (std::getenv("UPDATE_GOLDENS")) {
            std::ofstream(path) << picture;
            return;
        }
        std::ifstream in(path);
        ASSERT_TRUE(in.good()) << "missing golden " << path;
        std::stringstream expected;
        expected << in.rdbuf();
        EXPECT_EQ(picture, expected.str()) << "golden " << name;
    }

    tSurfaceHandle mSurface;
    tMailboxEndpoint mGroupManager;
    std::vector<tCountedHandle> mHandles;
};

}  // namespace wmtest
