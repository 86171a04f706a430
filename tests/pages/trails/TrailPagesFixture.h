// The trail pages on the window base with the scratch record store, the real query broker fed
// by a recording DataSearch link, and stand-ins for the trail recorder and the GPS simulator.
// GroupManager's commands are drained; the windows pushed meanwhile are kept.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/text/Char16.h"
#include "events/requests/DataSearchLinks.h"
#include "events/requests/QueryBroker.h"
#include "events/startup/StartupSequenceHooks.h"
#include "pages/gps/GpsPageServices.h"
#include "pages/trails/TrailPageLinks.h"
#include "storage/store/DataStorageClient.h"
#include "storage/userdata/TrailPoints.h"
#include "support/PlainText.h"
#include "windows/base/MessageBox.h"
#include "windows/base/WindowHandle.h"
#include "windows/base/WindowTestSupport.h"
#include "windows/registry/PageRegistry.h"
#include "windows/registry/WindowManagerStoreFixture.h"

namespace trailtest {

// The recorder: which trail records, and every change asked of it.
class tFakeTrailLinks : public tTrailPageLinks {
public:
    uint16_t ActiveTrail() override { return active; }
    // Logs the number as signed and then stores it unsigned, so -1 is logged as "active -1" and
    // becomes 0xFFFF, the value the field starts with when no trail records.
    void SaveActiveTrail(const tMailboxAddress*, int16_t trail) override {
        calls.push_back("active " + std::to_string(trail));
        active = static_cast<uint16_t>(trail);
    }
    void LoadTrailOptions(const tMailboxAddress*, tTrailOptions* out) override { *out = options; }
    // Only the word is logged; a test reads the saved values from the options member, which later
    // loads return as well.
    void SaveTrailOptions(const tMailboxAddress*, const tTrailOptions& in) override {
        calls.push_back("options");
        options = in;
    }
    // Logged and nothing more: the active trail and the options stay as they were.
    void StartTrailReplay(const tMailboxAddress*, int16_t trail) override {
        calls.push_back("replay " + std::to_string(trail));
    }
    uint16_t active = 0xFFFF;
    tTrailOptions options;
    std::vector<std::string> calls;
};

// Keeps the settings in memory and counts the writes, so a test can tell a write of unchanged
// values from no write at all.
class tFakeSimulator : public tGpsPageServices {
public:
    void GetSimulatorSettings(tGpsSimulatorSettings* out) override { *out = settings; }
    void SetSimulatorSettings(const tGpsSimulatorSettings& in) override {
        settings = in;
        ++sets;
    }
    tGpsSimulatorSettings settings;
    int sets = 0;
};

struct tPost {
    int16_t request = 0;
    tSearchQuery query;
};

// Keeps the request id and query of each search in order of arrival, but only the latest number.
// Nothing is answered from here, so a page that waits for a result goes on waiting until the test
// supplies one.
class tRecordingSearch : public tDataSearchLinks {
public:
    void PostSearch(int16_t requestId, int16_t number, const tSearchQuery& query,
                    const tMailboxAddress&) override {
        posts.push_back({requestId, query});
        lastNumber = number;
    }
    std::vector<tPost> posts;
    int16_t lastNumber = 0;
};

class tTrailPagesTest : public windowtest::tWindowTest {
protected:
    void SetUp() override {
        tWindowTest::SetUp();
        // The store must run before ClearUserData() deletes through it. A failure here ends
        // SetUp(), and the test body is then not run.
        ASSERT_TRUE(wmtest::StartScratchStore());
        // Cleared here and again in TearDown(), so records left by an earlier test can't change
        // the counts or the rows.
        ClearUserData();
        // The three links are registered as plain pointers to members of this fixture, so
        // TearDown() has to take them back before the members are destroyed.
        SetTrailPageLinks(&mTrails);
        SetGpsPageServices(&mSimulator);
        RegisterDataSearchLinks(&mSearch);
        PageRegistry().Clear();
        mParent = MakeRef<tWindow>(tWindowKey{kCategoryPage, 2019}, tWindowRect{0, 0, 180, 240}, 1,
                                   kNoMailbox, &mMutex, mContext, nullptr, 0);
    }
    void TearDown() override {
        // Windows and messages go first, while the links and the store they may still use are in
        // place.
        mPushed.clear();
        mHeld.clear();
        mParent = nullptr;
        // The broker belongs to the startup hooks and outlives the fixture, so a result left in it
        // would meet the next test.
        Broker().ClearSingleResult(tQueryBroker::kRouteFromTrail);
        RegisterDataSearchLinks(nullptr);
        SetGpsPageServices(nullptr);
        SetTrailPageLinks(nullptr);
        PageRegistry().Clear();
        ClearUserData();
        tWindowTest::TearDown();
    }
    void ClearUserData() {
        mStore.DeleteAllTrails();
        mStore.DeleteAllRoutes();
        mStore.DeleteAllWaypoints();
        // Two settings records go as well as the user data, so what one test saves in them isn't
        // read by the next.
        mStore.DeleteSettingsRecord(4);
        mStore.DeleteSettingsRecord(31);
    }
    tQueryBroker& Broker() { return StartupSequenceHooks().QueryBroker(); }

    // GroupManager's commands since the last call, without redraws; the pushed windows are
    // kept.
    std::vector<std::string> Drain() {
        std::vector<std::string> lines;
        // Runs until Next() hands back an empty reference, so the queue is empty afterwards and
        // each command is reported by one call only.
        for (tRefPtr<tMessage> message = mGroupManager->Next(); message;
             message = mGroupManager->Next()) {
            if (message->mId == kGmPushWindow) {
                const auto& push = static_cast<const tGmPushWindowMessage&>(*message);
                // A handle that no longer leads to a window is passed over; its command still
                // appears in the returned lines.
                if (tRefPtr<tWindow> window = WindowOfHandle(push.mRegistration.mHandle))
                    mPushed.push_back(window);
            }
            if (message->mId != kGmInvalidateWindow && message->mId != kGmRequestRedraw)
                lines.push_back(windowtest::CommandText(*message));
            // Redraw messages are held too, though they give no line, so every drained message
            // lives until TearDown().
            mHeld.push_back(message);
        }
        return lines;
    }
    std::string Commands() { return windowtest::Join(Drain()); }
    template <class tWindowType>
    tWindowType* LastPushed() {
        // Searches from the newest window back and returns the first of the wanted type. It sees
        // only windows that Drain() has already collected, and the plain pointer stays good as
        // long as mPushed holds the window.
        for (auto it = mPushed.rbegin(); it != mPushed.rend(); ++it)
            if (auto* window = dynamic_cast<tWindowType*>(it->Get())) return window;
        return nullptr;
    }
    // Counts over the whole test so far, since mPushed is not emptied between calls.
    int Pushed(const tWindowKey& key) {
        Drain();
        return static_cast<int>(std::count_if(mPushed.begin(), mPushed.end(), [&](const auto& w) {
            return SameWindowKey(w->mKey, key);
        }));
    }
    // The last box's title and text, once opened.
    std::string BoxText() {
        Drain();
        tMessageBox* box = LastPushed<tMessageBox>();
        if (!box) return "";
        // The box is opened first and its text is then taken from the layout. Line breaks in it
        // become spaces, so the expected text doesn't depend on where the lines wrap.
        box->HandleEvent(kEventOpen);
        std::string text = PlainText(box->Layout().text);
        std::replace(text.begin(), text.end(), '\n', ' ');
        return PlainText(box->mTitle) + ": " + text;
    }

    // Builds a trail in the store and returns its slot. The points are appended in batches of at
    // most tTrailPoints::kMaxPoints, and the trail is saved once all are in.
    uint16_t StoreTrail(const char* name, int32_t points, uint16_t maximum = 2000,
                        bool visible = true) {
        uint16_t slot = 0;
        EXPECT_EQ(mStore.CreateTrail(&slot), 0);
        const int16_t trail = static_cast<int16_t>(slot);
        EXPECT_EQ(mStore.RenameTrail(trail, tString(name)), 0);
        EXPECT_EQ(mStore.SetTrailMaxPoints(trail, maximum), 0);
        EXPECT_EQ(mStore.SetTrailVisible(trail, visible ? 1 : 0), 0);
        // With 0 points the loop is skipped and the trail is saved empty.
        for (int32_t done = 0; done < points;) {
            const int16_t batch =
                static_cast<int16_t>(std::min<int32_t>(points - done, tTrailPoints::kMaxPoints));
            tTrailPoints list;
            list.SetCount(batch);
            for (int16_t i = 0; i < batch; ++i) {
                // The position follows the running number, not the place in the batch: point 11
                // lies at 1011, 2011 whichever batch carries it.
                list.Points()[i] = tMercatorPoint(1000 + done + i, 2000 + done + i);
                list.SetPointFlag(i, true);
            }
            EXPECT_EQ(mStore.AppendTrailPoint(trail, list), 0);
            done += batch;
        }
        EXPECT_EQ(mStore.SaveTrail(trail), 0);
        return slot;
    }
    std::string TrailName(uint16_t slot) {
        tString name;
        mStore.ReadTrailName(static_cast<int16_t>(slot), &name);
        return PlainText(name);
    }
    uint16_t TrailCount() {
        uint16_t count = 0;
        mStore.GetTrailCount(&count);
        return count;
    }

    tDataStorageClient mStore;
    tFakeTrailLinks mTrails;
    tFakeSimulator mSimulator;
    tRecordingSearch mSearch;
    tRefPtr<tWindow> mParent;
    std::vector<tRefPtr<tWindow>> mPushed;
    std::vector<tRefPtr<tMessage>> mHeld;
};

}  // namespace trailtest
