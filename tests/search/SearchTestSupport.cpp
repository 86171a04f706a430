/*
 * Turns calls of the DataSearch works into lines of text and runs a DataSearch task for a test
 * body. The _Field overloads give each argument type its text, _Record joins them behind the
 * work's name, and RecordingWork() is a table whose entries do nothing but record. The lines
 * gather in the one list behind Calls(), which nothing here empties, so a test that compares the
 * whole list has to clear it first. RunWithDataSearch is independent of the table: it serves with
 * whichever works are set at the time.
 */
#include "search/SearchTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

#include "kernel/memory/Heap.h"
#include "kernel/servers/ServerIds.h"
#include "kernel/servers/ServerInfo.h"
#include "kernel/servers/ServerRegistry.h"
#include "kernel/tasks/Scheduler.h"
#include "search/server/DataSearchTask.h"

namespace searchtest {

namespace {

// The integer and bool overloads are picked by exact type. A uint32_t would convert equally well
// to all three and not compile, so a new integer type needs its own overload.
std::string _Field(uint16_t value) { return std::to_string(value); }
std::string _Field(int32_t value) { return std::to_string(value); }
std::string _Field(bool value) { return value ? "true" : "false"; }
std::string _Field(const tString& text) { return Text(text); }
std::string _Field(const tMailboxAddress& address) { return Address(address); }
// Y comes first here, while tPoint16 below prints X first in angle brackets: mX 5 and mY 7 give
// "(7,5)" here and "<5,7>" there.
std::string _Field(const tMercatorPoint& point) {
    return "(" + std::to_string(point.mY) + "," + std::to_string(point.mX) + ")";
}
std::string _Field(const tPosition& position) {
    std::ostringstream text;
    text << "(" << position.mLatitude << "," << position.mLongitude << ")";
    return text.str();
}
std::string _Field(const tPoint16& point) {
    return "<" + std::to_string(point.mX) + "," + std::to_string(point.mY) + ">";
}
std::string _Field(const tMapViewBytes& view) {
    // Only bytes 0 and 103 are shown, so views that differ in between give the same text. Bytes of
    // 1 and 9 in those places give "view1.9".
    return "view" + std::to_string(view.mBytes[0]) + "." + std::to_string(view.mBytes[103]);
}
std::string _Field(const tStreetName& street) {
    return "{" + Text(street.mName) + " " + Text(street.mType) + " " +
           std::to_string(street.mPrefix) + " " + std::to_string(street.mSuffix) + "}";
}
std::string _Field(const tSearchName& place) {
    return "{" + Text(place.mCity) + "/" + Text(place.mCounty) + "/" + Text(place.mState) + "/" +
           Text(place.mCountry) + "}";
}
std::string _Field(const tStreetQuery& query) {
    return "{" + _Field(query.mAnyPlace) + " " + _Field(query.mPlace) + " " +
           _Field(query.mAnyPostalCode) + " " + Text(query.mPostalCode) + "}";
}
std::string _Field(const tExitKey& exit) {
    return "{" + std::to_string(exit.mMap) + " " + std::to_string(exit.mHighway) + " " +
           std::to_string(exit.mExit) + "}";
}
// A handle shows how many handles share it while the work runs.
std::string _Field(const tCountedHandle& handle) {
    return "handle" + std::to_string(handle.Users());
}
// A block shows its length, sections, first byte and the references to its buffer.
std::string _Field(const tByteBlock& block) {
    // A buffer that is set must hold at least one byte, since the first one is read without a look
    // at mLength.
    if (!block.mBuffer) return "block-empty";
    // A reference word of -3 gives 3 - 1 = 2 references, and the starting word of -1 gives 0.
    return "block" + std::to_string(block.mLength) + "/" + std::to_string(block.mTag) + "/" +
           std::to_string(block.mBuffer[0]) + " refs" +
           std::to_string(-RefWord(block.mBuffer.Get()) - 1);  // the word counts down from -1
}

// Overloads of _Field have to stand above this template: later ones are not seen by the lookup at
// its definition, and argument-dependent lookup does not search this namespace for types declared
// elsewhere.
template <class... tArgs>
void _Record(const char* work, const tArgs&... args) {
    // The fold runs over the comma operator, which goes left to right, so the fields stand in
    // argument order with one space before each. A uint16_t 4 and a true after the work "x" give
    // "x 4 true".
    std::string line = work;
    ((line += " " + _Field(args)), ...);
    Calls().push_back(line);
}

tDataSearchWork _MakeRecordingWork() {
    // Starting from a copy of the built table keeps an entry that is not replaced below working as
    // built. The recorders send nothing to their reply address, so a test body must not wait for
    // an answer from them.
    tDataSearchWork work = BuiltDataSearchWork();
    work.objectInfoAt = [](uint16_t a, const tMailboxAddress& b, uint16_t c,
                           const tMercatorPoint& d, const tMapViewBytes& e, const tPoint16& f,
                           uint16_t g, uint16_t h,
                           tReplyTo r) { _Record("objectInfoAt", a, b, c, d, e, f, g, h, r); };
    work.findWaypointAtPoint = [](uint16_t a, const tMailboxAddress& b, uint16_t c,
                                  const tMercatorPoint& d, const tMapViewBytes& e, uint16_t f,
                                  tReplyTo r) {
        _Record("findWaypointAtPoint", a, b, c, d, e, f, r);
    };
    work.findIconAtPoint = [](uint16_t a, const tMailboxAddress& b, uint16_t c,
                              const tMercatorPoint& d, const tMapViewBytes& e, uint16_t f,
                              tReplyTo r) { _Record("findIconAtPoint", a, b, c, d, e, f, r); };
    work.findTrailAtPoint = [](uint16_t a, const tMailboxAddress& b, uint16_t c,
                               const tMercatorPoint& d, const tMapViewBytes& e, uint16_t f,
                               tReplyTo r) { _Record("findTrailAtPoint", a, b, c, d, e, f, r); };
    work.computeRouteLength = [](uint16_t a, uint16_t b, tReplyTo r) {
        _Record("computeRouteLength", a, b, r);
    };
    work.computeLegLength = [](uint16_t a, uint16_t b, uint16_t c, tReplyTo r) {
        _Record("computeLegLength", a, b, c, r);
    };
    work.saveUserData = [](uint16_t a, uint16_t b, const tString& c, int32_t d, tReplyTo r) {
        _Record("saveUserData", a, b, c, d, r);
    };
    work.loadUserData = [](uint16_t a, uint16_t b, const tString& c, tReplyTo r) {
        _Record("loadUserData", a, b, c, r);
    };
    // The block is a by-value parameter that holds the buffer while the line is made. _Record
    // takes it by reference and so adds nothing to the count shown.
    work.sendUserDataBlock = [](tByteBlock a, tReplyTo r) { _Record("sendUserDataBlock", a, r); };
    work.loadUserDataBlock = [](tByteBlock a, tReplyTo r) { _Record("loadUserDataBlock", a, r); };
    work.makeRouteFromTrail = [](uint16_t a, uint16_t b, tReplyTo r) {
        _Record("makeRouteFromTrail", a, b, r);
    };
    work.findNearestWaypoints = [](uint16_t a, const tPosition& b, uint16_t c, tReplyTo r) {
        _Record("findNearestWaypoints", a, b, c, r);
    };
    // The parameter types choose the _Field overload, so f and h appear as true or false and not
    // as 1 or 0.
    work.searchNearest = [](int32_t a, uint16_t b, int32_t c, const tString& d, const tString& e,
                            bool f, const tString& g, bool h, const tPosition& i, uint16_t j,
                            tReplyTo r) {
        _Record("searchNearest", a, b, c, d, e, f, g, h, i, j, r);
    };
    work.searchNearestByText = [](int32_t a, uint16_t b, int32_t c, const tString& d,
                                  const tString& e, bool f, const tString& g, const tPosition& h,
                                  uint16_t i, int32_t j, tReplyTo r) {
        _Record("searchNearestByText", a, b, c, d, e, f, g, h, i, j, r);
    };
    work.searchIntersections = [](uint16_t a, const tString& b, const tString& c,
                                  const tStreetQuery& d,
                                  tReplyTo r) { _Record("searchIntersections", a, b, c, d, r); };
    work.searchStreets = [](uint16_t a, const tStreetName& b, const tStreetQuery& c, tReplyTo r) {
        _Record("searchStreets", a, b, c, r);
    };
    work.searchAddress = [](uint16_t a, int32_t b, const tStreetName& c, const tSearchName& d,
                            tReplyTo r) { _Record("searchAddress", a, b, c, d, r); };
    work.describeExit = [](uint16_t a, const tExitKey& b, tReplyTo r) {
        _Record("describeExit", a, b, r);
    };
    // The handle comes by reference and goes on by reference, so recording it does not raise the
    // user count it prints.
    work.locateExit = [](uint16_t a, const tCountedHandle& b, tReplyTo r) {
        _Record("locateExit", a, b, r);
    };
    work.searchNames = [](int32_t a, int32_t b, const tString& c, const tString& d, bool e,
                          const tString& f, uint16_t g, uint16_t h,
                          tReplyTo r) { _Record("searchNames", a, b, c, d, e, f, g, h, r); };
    work.loadTideStation = [](const tCountedHandle& a, int32_t b, uint16_t c, uint16_t d,
                              tReplyTo r) { _Record("loadTideStation", a, b, c, d, r); };
    work.loadCurrentStation = [](const tCountedHandle& a, int32_t b, uint16_t c, uint16_t d,
                                 tReplyTo r) { _Record("loadCurrentStation", a, b, c, d, r); };
    return work;
}

}  // namespace

std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// Built on the first call and kept until the program ends, so its address stays valid for as long
// as a test has it set as the work table.
const tDataSearchWork& RecordingWork() {
    static const tDataSearchWork work = _MakeRecordingWork();
    return work;
}

std::string Text(const tString& text) {
    // The pointer can still be null after the call. It is then shown as an empty text, because a
    // std::string must not be built from a null pointer.
    tRefPtr<char> markup;
    text.ToMarkupText(&markup);
    return markup ? markup.Get() : "";
}

std::string Address(const tMailboxAddress& address) {
    return "@" + std::to_string(address.mSlot) + "." + std::to_string(address.mSequence);
}

void RunWithDataSearch(int32_t messages, const std::function<void()>& body) {
    // Servers left registered by an earlier test would otherwise be found by this one.
    ServerRegistry().Clear();
    {
        tKernelHarness harness;
        // The harness is captured by reference, which holds because Finish() is called inside its
        // scope; body is copied into the task.
        harness.Start(40, "DataSearch", [&harness, messages, body] {
            // The endpoint lives on the task's stack, so its mailbox exists only until the serving
            // below ends.
            tMailboxEndpoint endpoint;
            const tServerInfo info{3, 0};
            // Registering comes before the body's task is made ready, so the body finds the server
            // from its first post on.
            RegisterServer(kDataSearchId, kServerPriority, &endpoint.mAddress, &info);
            MakeTaskReady(harness.Create(30, "SearchTest", body));
            // The count has to match the posts the body makes, as the task leaves the loop after
            // that many messages.
            ServeDataSearch(endpoint.mMailbox, messages);
        });
        harness.Finish();
    }
    // The entry still names the endpoint of the ended task, so it must not outlive this run.
    ServerRegistry().Clear();
}

}  // namespace searchtest
