// The Timers menu's pages and the Trip Calculator on the real window base with a fake
// GroupManager mailbox: the records go through the real event generator client into settings
// kept in memory, saves are applied to the real navigation monitor through its hooks.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "base/settings/BaseSettings.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "graphics/controls/CharacterEntryControl.h"
#include "storage/store/StoreSettingsAccess.h"
#include "support/MemorySettings.h"
#include "windows/base/WindowTestSupport.h"
#include "windows/registry/WindowFactory.h"

namespace toolstest {

inline std::string Text(const tString& text) {
    tRefPtr<char> markup;
    text.ToMarkupText(&markup);
    return markup ? markup.Get() : "";
}

class tToolsPageTest : public windowtest::tWindowTest {
protected:
    void SetUp() override {
        tWindowTest::SetUp();
        ConnectSettingsStore(&mSettings);
        RegisterNavigationMonitorHooks();
        tMutexLock lock(NavigationMonitor().Mutex());
        NavigationMonitor().mTimers = tUnitTimers();
        NavigationMonitor().mTrip = tTripComputer();
        NavigationMonitor().mValues = tNavigationValues();
    }
    void TearDown() override {
        if (mPage) mPage->Detach();
        mPage = nullptr;
        UnregisterNavigationMonitorHooks();
        ConnectStoreSettingsAccess();
        tWindowTest::TearDown();
    }
    template <class Page>
    void Open() {
        if (mPage) mPage->Detach();
        tWindowArgs args;
        args.key = Page::kKey;
        args.mutex = &mMutex;
        args.context = mContext;
        mPage = Page::Make(args);
        ASSERT_TRUE(mPage);
        mPage->HandleEvent(kEventOpen);
        mGroupManager->Take();
    }
    // Each key pressed and released on the page.
    void Keys(std::initializer_list<int32_t> keys) {
        for (int32_t key : keys) {
            mPage->HandleEvent(key);
            mPage->HandleEvent(ReleaseEvent(key));
        }
    }
    // Puts text into an entry as typing would leave it, then confirms it with ENTER twice
    // (into edit mode and out of it).
    void Type(int16_t slot, const char* text) {
        mPage->mFocus = slot;
        auto* entry = dynamic_cast<tCharacterEntryControl*>(mPage->ControlAt(slot));
        ASSERT_TRUE(entry);
        Keys({kEventEnter});
        ASSERT_TRUE(entry->mEditing);
        entry->SetText(tString(text));
        Keys({kEventEnter});
        ASSERT_FALSE(entry->mEditing);
    }
    std::string EntryText(int16_t slot) {
        auto* entry = dynamic_cast<tCharacterEntryControl*>(mPage->ControlAt(slot));
        if (!entry) return "<none>";
        tString text;
        entry->GetText(&text);
        return Text(text);
    }

    testsupport::tMemorySettings mSettings;
    tRefPtr<tWindow> mPage;
};

}  // namespace toolstest
