// The waypoint-making pages on the window base with the real record store, the navigation
// monitor and EventGenerator's map cursor as the fix and cursor, the event side's position read,
// and recordings of the events posted, the message box timers and the user-data results.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/geo/Position.h"
#include "base/settings/BaseSettings.h"
#include "base/streams/ByteStream.h"
#include "base/text/Char16.h"
#include "events/generator/EventGenerator.h"
#include "events/generator/MarkingLinksEvents.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "gps/server/GpsClient.h"
#include "pages/PagesUserDataFunctions.h"
#include "storage/store/DataStorageClient.h"
#include "support/PlainText.h"
#include "windows/base/MessageBox.h"
#include "windows/base/MessageBoxTimerLink.h"
#include "windows/base/WindowHandle.h"
#include "windows/base/WindowTestSupport.h"
#include "windows/registry/WindowManagerClient.h"
#include "windows/registry/WindowManagerProduct.h"
#include "windows/registry/WindowManagerStoreFixture.h"

namespace createtest {

// The event side's position read, with the posted events recorded.
class tRecordingMarkingLinks : public tMarkingLinksEvents {
public:
    // Recording stands in for posting: the base's PostEvent is not called, so an event lands only
    // in this list. Order and repeats are kept, which lets a test compare the whole vector and so
    // catch a second post of the same event.
    void PostEvent(int32_t event) override { events.push_back(event); }
    void RequestEventZero(int32_t delayMs) override { eventZero.push_back(delayMs); }
    std::vector<int32_t> events;
    std::vector<int32_t> eventZero;
};

// Notes the delay a message box asks for without starting a timer, so tests check the requested
// time and need not wait for it.
class tRecordingTimer : public tMessageBoxTimerLink {
public:
    void RequestEventZero(int32_t delayMs) override { delays.push_back(delayMs); }
    std::vector<int32_t> delays;
};

// The pages' own creation, or a forced store refusal.
class tUserData : public tPagesUserDataFunctions {
public:
    // A refusal is answered before the base is reached: nothing is stored, the index becomes -1,
    // the waypoint is left as it was, and the code goes back to the page. The index pointer must
    // not be null on that path. With refusal 0 the real creation runs on the real store.
    int32_t CreateWaypointRecord(const tMailboxAddress* owner, int32_t language, int32_t x,
                                 int32_t y, int32_t altitude, int16_t* index,
                                 tWaypoint* waypoint) override {
        if (refusal != 0) {
            *index = -1;
            return refusal;
        }
        return tPagesUserDataFunctions::CreateWaypointRecord(owner, language, x, y, altitude, index,
                                                             waypoint);
    }
    // Stays in force for later calls until the test changes it. GoogleTest builds a new fixture
    // object per test, so a test starts with 0.
    int32_t refusal = 0;
};

// Much of the state used here lives outside the fixture, in the store, EventGenerator,
// NavigationMonitor and the registered hooks. Whatever a test changes there must be put back in
// TearDown, or it reaches the next test.
class tCreatePagesTest : public windowtest::tWindowTest {
protected:
    // If the scratch store fails to start, the assertion leaves SetUp at once. GoogleTest then
    // skips the test body but still runs TearDown, so TearDown has to cope with a null mParent.
    void SetUp() override {
        tWindowTest::SetUp();
        ASSERT_TRUE(wmtest::StartScratchStore());
        mStore.DeleteAllRoutes();
        mStore.DeleteAllWaypoints();
        RegisterMarkingLinks(&mMarking);
        RegisterMessageBoxTimerLink(&mTimer);
        RegisterUserDataFunctions(&mUserData);
        SetCursor(false, tMercatorPoint());
        SetFix(tPosition(), 0.0, false, false);
        SetUnits({1, 0, 0, 0, 0, 0});
        tGpsClient().SetPositionPinning(true);
        mParent = MakeRef<tWindow>(tWindowKey{kCategoryPage, 2037}, tWindowRect{0, 0, 180, 240}, 0,
                                   kNoMailbox, &mMutex, mContext, nullptr, 0);
    }
    // The windows and messages go first, while the hooks are still registered. The hooks point at
    // members of this fixture and are therefore cleared before it is destroyed.
    void TearDown() override {
        mPushed.clear();
        mHeld.clear();
        mParent = nullptr;
        SetCursor(false, tMercatorPoint());
        SetFix(tPosition(), 0.0, false, false);
        RegisterMarkingLinks(nullptr);
        RegisterMessageBoxTimerLink(nullptr);
        RegisterUserDataFunctions(nullptr);
        SetProductFlags(nullptr);
        mStore.DeleteAllWaypoints();
        mStore.DeleteSettingsRecord(4);
        mStore.DeleteSettingsRecord(kInterfaceModesRecord);
        tGpsClient().SetPositionPinning(false);
        tWindowTest::TearDown();
    }

    // Slot 0 takes the northing and slot 1 the easting, so tMercatorPoint(4000, -7000) becomes
    // 4000, -7000. The flag and both coordinates change under one lock, so a reader holding the
    // mutex sees no half-set cursor.
    void SetCursor(bool shown, const tMercatorPoint& at) {
        tMutexLock lock(EventGenerator().Mutex());
        EventGenerator().mMapCursorFlag = shown ? 1 : 0;
        EventGenerator().mMapCursor[0] = at.mY;
        EventGenerator().mMapCursor[1] = at.mX;
    }
    // The position and the altitude have separate validity flags, so a test can give an altitude
    // marked valid beside a position that is not.
    void SetFix(const tPosition& position, double altitude, bool valid, bool altitudeValid) {
        tMutexLock lock(NavigationMonitor().Mutex());
        NavigationMonitor().mValues.mPosition = position;
        NavigationMonitor().mValues.mAltitude = altitude;
        NavigationMonitor().mValues.mValid = valid ? 1 : 0;
        NavigationMonitor().mValues.mThreeD = altitudeValid ? 1 : 0;
    }
    // Only a bare pointer is passed, without a length, so the list must keep its six entries.
    void SetUnits(std::vector<int32_t> units) { SaveUnitsSettings(nullptr, units.data()); }
    // The record is a plain sequence without field names, so the order and width of these writes
    // must match what its reader expects. Only the leading flag varies.
    void SetEasyMode(bool easy) {
        tByteStream out;
        out.WriteBool(easy);
        out.WriteBool(false);
        out.WriteInt32(0);
        out.WriteBool(false);
        out.WriteBool(false);
        mStore.WriteSettingsRecord(kInterfaceModesRecord, 0, out);
    }
    bool Pinning() {
        bool on = false;
        tGpsClient().GetPositionPinning(&on);
        return on;
    }

    // GroupManager's commands since the last call, without redraws; pushed windows are kept.
    std::vector<std::string> Drain() {
        // Empties the queue. Pushed windows are held by reference so that pointers handed to tests
        // stay valid, and a handle that no longer resolves is skipped. Redraw messages are left
        // out of the text but still held.
        std::vector<std::string> lines;
        for (tRefPtr<tMessage> message = mGroupManager->Next(); message;
             message = mGroupManager->Next()) {
            if (message->mId == kGmPushWindow) {
                const auto& push = static_cast<const tGmPushWindowMessage&>(*message);
                if (tRefPtr<tWindow> window = WindowOfHandle(push.mRegistration.mHandle))
                    mPushed.push_back(window);
            }
            if (message->mId != kGmInvalidateWindow && message->mId != kGmRequestRedraw)
                lines.push_back(windowtest::CommandText(*message));
            mHeld.push_back(message);
        }
        return lines;
    }
    // Reading consumes the commands. LastPushed and BoxText drain the queue too and drop the text,
    // so a test that wants the commands asks for them first.
    std::string Commands() { return windowtest::Join(Drain()); }
    template <class tWindowType>
    tWindowType* LastPushed() {
        // Searches from the newest window back through those kept since mPushed was last cleared,
        // so a window from an earlier step can be found. The pointer is owned by mPushed.
        Drain();
        for (auto it = mPushed.rbegin(); it != mPushed.rend(); ++it)
            if (auto* window = dynamic_cast<tWindowType*>(it->Get())) return window;
        return nullptr;
    }
    // The last box's title and text (wrapped lines joined by blanks), once opened.
    std::string BoxText() {
        tMessageBox* box = LastPushed<tMessageBox>();
        if (!box) return "";
        // Draining only collects the push command, so the box gets its open event from here before
        // its layout is read.
        box->HandleEvent(kEventOpen);
        std::string text = PlainText(box->Layout().text);
        std::replace(text.begin(), text.end(), '\n', ' ');
        return PlainText(box->mTitle) + ": " + text;
    }
    void Key(tWindow& window, int32_t press) {
        window.HandleEvent(press);
        window.HandleEvent(ReleaseEvent(press));
    }
    int32_t WaypointCount() {
        uint16_t count = 0;
        mStore.GetWaypointCount(&count);
        return count;
    }
    tWaypoint Stored(uint16_t slot) {
        tWaypoint waypoint;
        // A failed read is reported without stopping the test, because GoogleTest's fatal
        // assertions cannot be used in a function that returns a value. The caller then gets a
        // default waypoint.
        EXPECT_EQ(mStore.ReadWaypoint(static_cast<int16_t>(slot), &waypoint), 0);
        return waypoint;
    }

    tDataStorageClient mStore;
    tRecordingMarkingLinks mMarking;
    tRecordingTimer mTimer;
    tUserData mUserData;
    tRefPtr<tWindow> mParent;
    std::vector<tRefPtr<tWindow>> mPushed;
    std::vector<tRefPtr<tMessage>> mHeld;
};

}  // namespace createtest
