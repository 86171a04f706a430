// The street and address pages on the window base with the record store, the landed query
// broker sending to a recording DataSearch link, and fakes of the map view state (record 29)
// and the message box timer.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/streams/ByteStream.h"
#include "events/generator/EventGenerator.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "events/requests/DataSearchLinks.h"
#include "events/requests/QueryBroker.h"
#include "events/startup/StartupSequenceHooks.h"
#include "graphics/controls/TextEntryControl.h"
#include "graphics/text/TextProbe.h"
#include "pages/waypoints/WaypointInfoServices.h"
#include "search/records/CountedResult.h"
#include "storage/store/DataStorageClient.h"
#include "support/PlainText.h"
#include "windows/base/MessageBox.h"
#include "windows/base/MessageBoxTimerLink.h"
#include "windows/base/WindowHandle.h"
#include "windows/base/WindowTestSupport.h"
#include "windows/registry/WindowFactory.h"
#include "windows/registry/WindowManagerStoreFixture.h"

namespace addresstest {

// Gives the address page tests a fixture in which pages run against a scratch record store and
// recording fakes. A page's search goes through the broker to the recording link, and a test
// answers it with Reply(), which hands the broker a reply carrying the last number sent. Window
// commands wait in the group manager's queue until Commands() drains them into text and keeps the
// pushed windows. Pushed() and BoxText() drain the same queue, so a test that checks the command
// text must call Commands() before them.
inline tStreetName Street(const char* name, const char* type = "", int32_t prefix = 0) {
    tStreetName street;
    street.mName = tString(name);
    street.mType = tString(type);
    street.mPrefix = prefix;
    return street;
}

inline tSearchName Place(const char* city, const char* county, const char* state,
                         const char* country) {
    return tSearchName{tString(city), tString(county), tString(state), tString(country)};
}

// The searches the broker sends.
class tRecordingSearch : public tDataSearchLinks {
public:
    // Requests and queries pile up in order, but only the latest number is kept, as Reply() stamps
    // it on its answer. After two searches a test can therefore answer just the second.
    void PostSearch(int16_t requestId, int16_t number, const tSearchQuery& query,
                    const tMailboxAddress&) override {
        requests.push_back(requestId);
        queries.push_back(query);
        lastNumber = number;
    }
    std::vector<int16_t> requests;
    std::vector<tSearchQuery> queries;
    int16_t lastNumber = 0;
};

class tFakeViewServices : public tWaypointInfoServices {
public:
    // One state serves whatever window number is passed. The note keeps the number, so a test can
    // check both the window and the order, as in "load 1, save 1".
    bool LoadMapViewState(int32_t window, tMapViewState* out) override {
        notes.push_back("load " + std::to_string(window));
        *out = state;
        return true;
    }
    void SaveMapViewState(int32_t window, const tMapViewState& in) override {
        notes.push_back("save " + std::to_string(window));
        state = in;
    }
    tMapViewState state;
    std::vector<std::string> notes;
};

class tFakeTimer : public tMessageBoxTimerLink {
public:
    // The delay is recorded and no timer runs, so a test sends the event itself when the time
    // should be up.
    void RequestEventZero(int32_t delayMs) override { delays.push_back(delayMs); }
    std::vector<int32_t> delays;
};

class tAddressPagesTest : public windowtest::tWindowTest {
protected:
    void SetUp() override {
        tWindowTest::SetUp();
        ASSERT_TRUE(wmtest::StartScratchStore());
        RegisterDataSearchLinks(&mSearch);
        RegisterWaypointInfoServices(&mView);
        RegisterMessageBoxTimerLink(&mTimer);
        mView.state.range = 5000.0;
        SetActiveMapWindow(0);
        SetPresent(tPosition(0.0, 0.0));
        // The broker is not a member of this fixture, so a result left by one test could reach the
        // next. Each kind is cleared here and again in TearDown().
        for (int32_t kind = 0; kind < tQueryBroker::kSingleKinds; ++kind)
            Broker().ClearSingleResult(static_cast<tQueryBroker::tSingleKind>(kind));
        NavigationMonitor().CancelNavigation();
    }
    void TearDown() override {
        // Windows and messages are released first, while the links and the window base they were
        // made with are still in place.
        mPages.clear();
        mHeld.clear();
        NavigationMonitor().CancelNavigation();
        for (int32_t kind = 0; kind < tQueryBroker::kSingleKinds; ++kind)
            Broker().ClearSingleResult(static_cast<tQueryBroker::tSingleKind>(kind));
        RegisterMessageBoxTimerLink(nullptr);
        RegisterWaypointInfoServices(nullptr);
        RegisterDataSearchLinks(nullptr);
        SetActiveMapWindow(0);
        tWindowTest::TearDown();
    }

    tQueryBroker& Broker() { return StartupSequenceHooks().QueryBroker(); }

    void SetActiveMapWindow(int16_t window) {
        tMutexLock lock(EventGenerator().Mutex());
        EventGenerator().mActiveMapWindow = window;
    }
    // The position is written under the monitor's own mutex. Call this before opening a page that
    // sorts by distance, as the sort is done by the time the page is open.
    void SetPresent(const tPosition& position) {
        tMutexLock lock(NavigationMonitor().Mutex());
        NavigationMonitor().mValues.mPosition = position;
    }

    // A factory-built page, opened.
    template <class T>
    tRefPtr<T> OpenFactoryPage(const tWindowKey& key) {
        tWindowArgs args;
        args.key = key;
        args.rect = {0, 0, 180, 240};
        args.mutex = &mMutex;
        args.context = mContext;
        tRefPtr<tWindow> made = T::Make(args);
        // The cast gives null when Make() returns nothing or another type, so the caller has to
        // check the page.
        tRefPtr<T> page(dynamic_cast<T*>(made.Get()));
        if (page) page->HandleEvent(kEventOpen);
        // Drops the text of the commands from opening, so the next Commands() shows only what the
        // test causes. Windows pushed meanwhile stay in mPages.
        Commands();
        return page;
    }

    // The GroupManager commands since the last call, without redraws and key repeats; the
    // windows pushed are kept alive and listed in mPages.
    std::string Commands() {
        std::vector<std::string> lines;
        for (tRefPtr<tMessage> message = mGroupManager->Next(); message;
             message = mGroupManager->Next()) {
            if (message->mId == kGmPushWindow) {
                const auto& push = static_cast<const tGmPushWindowMessage&>(*message);
                if (tRefPtr<tWindow> window = WindowOfHandle(push.mRegistration.mHandle))
                    mPages.push_back(window);
            }
            if (message->mId != kGmInvalidateWindow && message->mId != kGmRequestRedraw &&
                message->mId != kGmSetKeyRepeat)
                lines.push_back(windowtest::CommandText(*message));
            // Messages left out of the text are held as well, so what a message owns lives until
            // TearDown().
            mHeld.push_back(message);
        }
        return windowtest::Join(lines);
    }
    // The last window of that type pushed.
    template <class T>
    T* Pushed() {
        // Draining first makes windows pushed since the last call count. mPages does not shrink
        // during a test, so the result may be a window that was asked to close long ago; compare
        // pointers when a new one is expected.
        Commands();
        for (auto it = mPages.rbegin(); it != mPages.rend(); ++it)
            if (auto* window = dynamic_cast<T*>(it->Get())) return window;
        return nullptr;
    }
    // The last message box, opened: "title: text".
    std::string BoxText() {
        tMessageBox* box = Pushed<tMessageBox>();
        if (!box) return "";
        // The text is read from the layout once the box is open, and its line breaks become spaces
        // so that a test can compare plain sentences.
        box->HandleEvent(kEventOpen);
        std::string text = PlainText(box->Layout().text);
        std::replace(text.begin(), text.end(), '\n', ' ');
        return PlainText(box->mTitle) + ": " + text;
    }
    static void Key(tWindow& window, int32_t press) {
        window.HandleEvent(press);
        window.HandleEvent(ReleaseEvent(press));
    }
    static std::string FieldText(tWindow& page, int16_t slot) {
        auto* entry = dynamic_cast<tCharacterEntryControl*>(page.ControlAt(slot));
        if (!entry) return "<none>";
        tString text;
        entry->GetText(&text);
        std::string plain = PlainText(text);
        // For "  12  " the last kept index is 3, so the erase starts at 4 and the next line
        // removes the two leading blanks. With blanks only, npos + 1 wraps to 0 and the string
        // becomes empty.
        plain.erase(plain.find_last_not_of(' ') + 1);  // the field pads to its length
        plain.erase(0, plain.find_first_not_of(' '));
        return plain;
    }
    // Answers the broker's last request as DataSearch would.
    template <class tReply, class tList>
    void Reply(const tList& list) {
        tRefPtr<tReply> reply = MakeRef<tReply>();
        // The link receives the number signed and the reply takes it unsigned, so -1 would go back
        // as 65535, the same 16 bits.
        reply->mNumber = static_cast<uint16_t>(mSearch.lastNumber);
        SetResult(reply.Get(), list);
        Broker().OnReply(*reply);
    }

    tRecordingSearch mSearch;
    tFakeViewServices mView;
    tFakeTimer mTimer;
    tDataStorageClient mStore;
    std::vector<tRefPtr<tWindow>> mPages;
    std::vector<tRefPtr<tMessage>> mHeld;
};

// The top of the clip in which a painted page draws its list's first row text, as the page draws
// it; -1 when the list draws no row text.
inline int FirstRowTop(tWindow& page, int16_t listSlot) {
    class tFirstRow : public tTextObserver {
    public:
        explicit tFirstRow(int16_t slot) : mSlot(slot) {}
        void PaintBegins(const tTextScope&) override {}
        void TextDrawn(const tDrawnText& text) override {
            // A negative top means that nothing was found yet. Once a clip top of 0 or more is
            // taken, later rows leave it alone.
            if (top < 0 && text.scope.part == mSlot && !text.text.IsEmpty()) top = text.clip.top;
        }
        int top = -1;

    private:
        int16_t mSlot;
    } first(listSlot);
    // The observer is a local object, so it is registered for this one paint and removed before
    // the function returns.
    SetTextObserver(&first);
    page.HandleEvent(kEventPaintActive);
    SetTextObserver(nullptr);
    return first.top;
}

}  // namespace addresstest
