// The set-up pages on the window base with the recording fakes and the real record store: a
// page is built by its factory constructor, opened, and driven by key events.
#pragma once

#include <gtest/gtest.h>

#include "storage/store/DataStorageClient.h"
#include "windows/base/WindowTestSupport.h"
#include "windows/registry/WindowFactory.h"
#include "windows/registry/WindowManagerProduct.h"
#include "windows/registry/WindowManagerStoreFixture.h"

namespace settingstest {

class tSettingsPageTest : public windowtest::tWindowTest {
protected:
    void SetUp() override {
        windowtest::tWindowTest::SetUp();
        ASSERT_TRUE(wmtest::StartScratchStore());
    }
    void TearDown() override {
        mPage = nullptr;
        SetProductFlags(nullptr);
        windowtest::tWindowTest::TearDown();
    }
    // Builds the page for its key and opens it; the commands of the opening are dropped.
    void Open(tWindowConstructor make, const tWindowKey& key, int32_t language = 0) {
        tWindowArgs args;
        args.key = key;
        args.language = language;
        args.mutex = &mMutex;
        args.context = mContext;
        mPage = make(args);
        ASSERT_TRUE(mPage);
        mPage->HandleEvent(kEventOpen);
        mGroupManager->Take();
    }
    // A key's press (pressed) or release event.
    void Key(int32_t pressEvent, bool pressed) {
        mPage->HandleEvent(pressed ? pressEvent : ReleaseEvent(pressEvent));
    }
    void Tap(int32_t pressEvent) {
        Key(pressEvent, true);
        Key(pressEvent, false);
    }
    void UseProduct(const tProductFlags& flags) { SetProductFlags(&flags); }
    void Paint() { mPage->HandleEvent(kEventPaintActive); }
    int Pixel(int x, int y) { return Get(mHandle.Get(), x, y); }
    // The number of "beep" commands among those posted since the last call.
    int Beeps() {
        const std::string commands = mGroupManager->Take();
        int count = 0;
        for (size_t at = commands.find("beep"); at != std::string::npos;
             at = commands.find("beep", at + 1))
            ++count;
        return count;
    }

    // The caption of a slot's control is the text.
    bool Shows(int16_t slot, const char* text) {
        tControl* control = mPage->ControlAt(slot);
        return control && control->mCaption == tString(text);
    }

    tDataStorageClient mStore;
    tRefPtr<tWindow> mPage;
};

}  // namespace settingstest
