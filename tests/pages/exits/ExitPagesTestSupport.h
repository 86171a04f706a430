// The exit pages on the window base with the record store, the real query broker fed by a
// recording DataSearch link, fake synchronous exit searches, and fakes of the map view state
// and the map marks.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/streams/ByteStream.h"
#include "base/text/Char16.h"
#include "events/generator/EventGenerator.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"
#include "events/requests/DataSearchLinks.h"
#include "events/requests/MapPlotterLinks.h"
#include "events/startup/StartupSequenceHooks.h"
#include "pages/waypoints/WaypointInfoServices.h"
#include "search/messages/DataSearchReplies.h"
#include "search/records/CountedResult.h"
#include "search/server/DataSearchWork.h"
#include "storage/store/DataStorageClient.h"
#include "support/NumberedHandle.h"
#include "windows/base/WindowHandle.h"
#include "windows/base/WindowTestSupport.h"
#include "windows/registry/WindowManagerClient.h"
#include "windows/registry/WindowManagerStoreFixture.h"

namespace exittest {

// Keeps one byte of each character code, which suits the ASCII texts used by the exit tests.
inline std::string Plain(const tString& text) {
    std::string out;
    for (int32_t i = 0; i < text.Length(); ++i) out += static_cast<char>(tChar16::Code(text.At(i)));
    return out;
}

// The kind of highway can be given in two ways: in the name, as in "44 (Interstate)", shown as
// "I-44", or by the prefix number beside a bare name, as in Highway("95", 9), shown as "I-95".
// With prefix 0 a bare "5" stays "5".
inline tStreetName Highway(const char* name, int32_t prefix = 0) {
    tStreetName street;
    street.mName = tString(name);
    street.mPrefix = prefix;
    return street;
}

// The first two parts of the key are fixed, so index alone tells the exits apart, and it is the
// number seen in the recorded calls. A filled label is listed as "Exit 2A Oak Rd"; an empty one
// falls back to the mile, as in "Mile 305 Rest Area".
inline tHighwayResult Exit(int32_t index, const char* label, const char* second,
                           const char* mile) {
    tHighwayResult exit;
    exit.mExit = tExitKey{1, 7, index};
    exit.mFirstText = tString(label);
    exit.mSecondText = tString(second);
    exit.mNumberText = tString(mile);
    return exit;
}

// What the fake searches answer, and the calls they saw.
struct tExitData {
    // When false, the lookup at a point returns 1 and leaves its output untouched, which sends the
    // page on to the first highway.
    bool highwayAtPoint = true;
    tStreetName atPoint = Highway("10 (Interstate)");
    bool firstHighway = true;
    tStreetName first = Highway("5 (Interstate)");
    // Zero means success. Another value is returned as it is, before the outputs are written;
    // aroundResult works the same way for the list.
    int32_t nextResult = 0;
    tExitKey nearest{1, 7, 3};
    // Set to 1, it makes the Find Exit page show the list in reverse order.
    uint8_t behind = 0;
    int32_t aroundResult = 0;
    std::vector<tHighwayResult> exits;
    // A row in exits as stored, not as displayed; for a reversed list the page has to convert it.
    int16_t nearestRow = 0;
    // One text per search in the order of the calls, failed ones included, because each fake
    // records before it decides its result.
    std::vector<std::string> calls;
};
// The fakes are plain functions without a context argument, so they share this one object. It is
// inline so that the test files including this header refer to the same instance. SetUp resets it.
inline tExitData gData;

inline int32_t FakeHighwayAtPoint(const tMercatorPoint& point, tStreetName* highway) {
    gData.calls.push_back("at " + std::to_string(point.mY) + "," + std::to_string(point.mX));
    if (!gData.highwayAtPoint) return 1;
    *highway = gData.atPoint;
    return 0;
}

// The reference {0, 4} can be recognised later: the name lookup that follows it is recorded as
// "names 0,4".
inline int32_t FakeFirstHighway(tIndexRef* first) {
    gData.calls.push_back("first");
    if (!gData.firstHighway) return 1;
    *first = tIndexRef{0, 4};
    return 0;
}

// Answers with a single entry, gData.first, whatever number of rows is asked for; the requested
// numbers are just recorded.
inline int32_t FakeListHighwayNames(int16_t map, int32_t entry, int16_t rows, int16_t before,
                                    tNameIndexEntryList* list, int16_t* rowCount,
                                    int16_t* anchorRow) {
    gData.calls.push_back("names " + std::to_string(map) + "," + std::to_string(entry) + " " +
                          std::to_string(rows) + " " + std::to_string(before));
    list->mCount = 1;
    list->mItems = tRefArray<tNameIndexEntry>::Make(1);
    list->mItems[0].mName = gData.first;
    *rowCount = 1;
    *anchorRow = 0;
    return 0;
}

// The heading is recorded as a whole number of hundredths, so 1.5 reads 150 and the text does not
// depend on how a double is printed. The exit number comes back as "unused", a text that no test
// expects, and the two unnamed strings are not written.
inline int32_t FakeFindNextExit(const tMercatorPoint& position, uint8_t useDirection,
                                double heading, const tStreetName& highway, tExitKey* exit,
                                tString* number, tString*, tString*, uint8_t* behind) {
    gData.calls.push_back("next " + std::to_string(position.mY) + "," +
                          std::to_string(position.mX) + " direction " +
                          std::to_string(useDirection) + " heading " +
                          std::to_string(static_cast<int>(heading * 100)) + " " +
                          Plain(highway.mName));
    if (gData.nextResult != 0) return gData.nextResult;
    *exit = gData.nearest;
    *number = tString("unused");
    *behind = gData.behind;
    return 0;
}

// Returns the whole of gData.exits without cutting it to before and after; those two are checked
// through the recorded call.
inline int32_t FakeListExitsAround(const tExitKey& exit, int16_t before, int16_t after,
                                   tHighwayResultList* list, int16_t* referenceRow,
                                   int32_t* total) {
    gData.calls.push_back("around " + std::to_string(exit.mExit) + " " + std::to_string(before) +
                          " " + std::to_string(after));
    if (gData.aroundResult != 0) return gData.aroundResult;
    const int32_t count = static_cast<int32_t>(gData.exits.size());
    list->mCount = count;
    // The array has at least one element even when there are no exits; mCount stays 0 in that
    // case, and it is the count that tells how many are valid.
    list->mItems = tRefArray<tHighwayResult>::Make(count > 0 ? count : 1);
    for (int32_t i = 0; i < count; ++i) list->mItems[i] = gData.exits[i];
    *referenceRow = gData.nearestRow;
    *total = count;
    return 0;
}

// The exit requests the broker sends.
class tRecordingSearchLinks : public tDataSearchLinks {
public:
    // Records the request in place of sending it, so no answer arrives until a test builds a reply
    // and hands it to the broker.
    void PostSearch(int16_t requestId, int16_t number, const tSearchQuery& query,
                    const tMailboxAddress&) override {
        posted.push_back(std::to_string(requestId) + " #" + std::to_string(number) + " exit " +
                         std::to_string(query.mExit.mExit));
        // The number given by the broker. A reply must carry the same one to be taken as the
        // answer to this request.
        lastNumber = number;
    }
    std::vector<std::string> posted;
    int16_t lastNumber = 0;
};

// Load hands out state and Save overwrites it, so a test sets state beforehand and reads from it
// afterwards what the page saved. The notes keep the order of the two calls.
class tFakeViewServices : public tWaypointInfoServices {
public:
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

class tFakeMarks : public tMapPlotterLinks {
public:
    // Turns the handles back into their numbers, so marking item 58 reads "marked 58"; an empty
    // set would read just "marked".
    void SetMarkedItems(const tCountedHandle* items, int16_t count) override {
        std::string text = "marked";
        for (int16_t i = 0; i < count; ++i) text += " " + std::to_string(HandleNumber(items[i]));
        notes.push_back(text);
    }
    std::vector<std::string> notes;
};

// Base of the exit page tests. SetUp replaces five searches and the outside links with fakes and
// sets a neutral start: no map cursor, position 0,0, heading 0 and no waypoints. A test then
// changes gData, the cursor or the position, opens a page, and reads gData.calls, Commands() and
// the notes of the fakes.
class tExitPagesTest : public windowtest::tWindowTest {
protected:
    void SetUp() override {
        tWindowTest::SetUp();
        ASSERT_TRUE(wmtest::StartScratchStore());
        gData = tExitData();
        // Starts from the built table, so searches not replaced below keep their normal functions.
        // The table is a member because its address is registered and has to stay valid until
        // TearDown passes null.
        mWork = BuiltDataSearchWork();
        mWork.findHighwayAtPoint = &FakeHighwayAtPoint;
        mWork.firstHighway = &FakeFirstHighway;
        mWork.listHighwayNames = &FakeListHighwayNames;
        mWork.findNextExit = &FakeFindNextExit;
        mWork.listExitsAround = &FakeListExitsAround;
        SetDataSearchWork(&mWork);
        RegisterDataSearchLinks(&mLinks);
        RegisterWaypointInfoServices(&mView);
        RegisterMapPlotterLinks(&mMarks);
        SetCursor(false, tMercatorPoint());
        SetPresent(tPosition(0.0, 0.0), 0.0);
        SetVariant(0);
        // Start from an empty list, so that the limit test can create the full number of
        // waypoints.
        mStore.DeleteAllWaypoints();
        // The key 1/2055 is what the tests look for when a page is expected to close its parent as
        // well.
        mParent = MakeRef<tWindow>(tWindowKey{kCategoryPage, 2055}, tWindowRect{0, 0, 180, 240},
                                   0, kNoMailbox, &mMutex, mContext, nullptr, 0);
    }
    // Windows and held messages go first, while the fakes are still registered, in case a window
    // uses them as it is destroyed. The links are then set to null because they point to members
    // of this fixture.
    void TearDown() override {
        mPages.clear();
        mParent = nullptr;
        mHeld.clear();
        SetCursor(false, tMercatorPoint());
        SetDataSearchWork(nullptr);
        RegisterDataSearchLinks(nullptr);
        RegisterWaypointInfoServices(nullptr);
        RegisterMapPlotterLinks(nullptr);
        mStore.DeleteAllWaypoints();
        // Removes the record written by SetVariant, so it does not reach later tests that use the
        // store.
        mStore.DeleteSettingsRecord(kInterfaceModesRecord);
        tWindowTest::TearDown();
    }

    // Changes flag and point under the generator's mutex, so a reader holding it sees both from
    // the same call. Element 0 is mY and element 1 is mX.
    void SetCursor(bool shown, const tMercatorPoint& at) {
        tMutexLock lock(EventGenerator().Mutex());
        EventGenerator().mMapCursorFlag = shown ? 1 : 0;
        EventGenerator().mMapCursor[0] = at.mY;
        EventGenerator().mMapCursor[1] = at.mX;
    }
    // Position and course change together under the monitor's mutex. The course reappears as the
    // heading of the next search: 3.0 is recorded as 300.
    void SetPresent(const tPosition& position, double course) {
        tMutexLock lock(NavigationMonitor().Mutex());
        NavigationMonitor().mValues.mPosition = position;
        NavigationMonitor().mValues.mCourse = course;
    }
    // The record is five values in a fixed order; the third is the variant and the flags around it
    // are false.
    void SetVariant(int32_t variant) {
        tByteStream out;
        out.WriteBool(false);
        out.WriteBool(false);
        out.WriteInt32(variant);
        out.WriteBool(false);
        out.WriteBool(false);
        mStore.WriteSettingsRecord(kInterfaceModesRecord, 0, out);
    }

    // The GroupManager commands since the last call; the windows pushed are kept alive (their
    // handles keep them subscribed) and listed in mPages.
    std::string Commands() {
        // Reading empties the queue, so a second call returns just what was sent in between. A
        // test that needs the text for several checks has to keep the returned string.
        std::vector<std::string> lines;
        for (tRefPtr<tMessage> message = mGroupManager->Next(); message;
             message = mGroupManager->Next()) {
            lines.push_back(windowtest::CommandText(*message));
            if (message->mId == kGmPushWindow) {
                const auto& push = static_cast<const tGmPushWindowMessage&>(*message);
                // A handle may no longer lead to a window; then there is nothing to keep.
                if (tRefPtr<tWindow> window = WindowOfHandle(push.mRegistration.mHandle))
                    mPages.push_back(window);
            }
            mHeld.push_back(message);
        }
        return windowtest::Join(lines);
    }
    // The last window pushed with that key.
    template <class T>
    T* Pushed(const tWindowKey& key) {
        // Collects what is still queued and drops the text, so a test that also wants the commands
        // must call Commands() first. The search still finds windows gathered by earlier calls,
        // because mPages grows until it is cleared.
        Commands();
        // Goes from the newest to the oldest. The result is null both when no window has the key
        // and when the one found is not a T.
        for (auto it = mPages.rbegin(); it != mPages.rend(); ++it)
            if (SameWindowKey((*it)->mKey, key)) return dynamic_cast<T*>(it->Get());
        return nullptr;
    }
    // Leaves the commands of opening in the queue, so that tests can check a page that closes
    // itself while it opens.
    void Open(tWindow& window) {
        window.HandleEvent(kEventOpen);
    }
    // Press and matching release, since a page may act on either half.
    void Key(tWindow& window, int32_t press) {
        window.HandleEvent(press);
        window.HandleEvent(ReleaseEvent(press));
    }

    tDataSearchWork mWork{};
    tRecordingSearchLinks mLinks;
    tFakeViewServices mView;
    tFakeMarks mMarks;
    tDataStorageClient mStore;
    tRefPtr<tWindow> mParent;
    std::vector<tRefPtr<tWindow>> mPages;
    // Keeps the messages already read, and what they hold, until TearDown.
    std::vector<tRefPtr<tMessage>> mHeld;
};

}  // namespace exittest
