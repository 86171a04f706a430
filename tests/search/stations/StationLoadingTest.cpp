// Requests 69 and 72 over a fixture map with a station section, the predictors and the chart
// host replaced by a recording fake.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../indexes/IndexMaps.h"
#include "../stored/StoredQueryFixture.h"
#include "base/text/Char16.h"
#include "events/requests/CurrentStation.h"
#include "events/requests/TideStation.h"
#include "kernel/memory/HandlePool.h"
#include "kernel/messages/Mailbox.h"
#include "map/search/CurrentStationItem.h"
#include "map/search/TideStationItem.h"
#include "map/stations/CurrentHeaderRecord.h"
#include "map/stations/TideHeaderRecord.h"
#include "map/stations/YearFactorsRecord.h"
#include "search/server/SearchCancelState.h"
#include "search/stations/StationLoading.h"
#include "support/KernelHarness.h"

using namespace indextest;

namespace {

// 2005-04-11 and 2011-05-31, seconds since 2000.
constexpr int32_t k2005 = 1927 * 86400;
// Days count from 2000-01-01: 4018 days reach the start of 2011 and 150 more reach May 31, giving
// 4168. The fixture has a factors row for 2011 but none for 2005, so the two times cover both
// outcomes of the year lookup.
constexpr int32_t k2011 = 4168 * 86400;

// Each call becomes one string, so a test compares order and arguments in a single vector check.
// The fake posts no reply, so a reply found in a test's mailbox did not come from a predictor.
class tRecordingLinks : public tStationLoadLinks {
public:
    void PredictTideStation(const tTideHeaderRecord& header, const tTideConstantsRecord&,
                            const tYearFactorsRecord* yearRow, const tString& name,
                            const tDateTime& start, int32_t, uint16_t span, uint16_t number,
                            const tMailboxAddress&) override {
        // The header's constants index and the row's year are written out because they show which
        // table rows the loader picked.
        calls.push_back("tide " + Name(name) + " constants " + std::to_string(header.mConstants) +
                        " year " + Year(yearRow) + " start " + std::to_string(start.mYear) +
                        " span " + std::to_string(span) + " number " + std::to_string(number));
    }
    void PredictCurrentStation(const tCurrentHeaderRecord& header, const tCurrentConstantsRecord&,
                               const tYearFactorsRecord* yearRow, const tString& name,
                               const tDateTime&, int32_t, uint16_t, uint16_t number,
                               const tMailboxAddress&) override {
        calls.push_back("current " + Name(name) + " constants " +
                        std::to_string(header.mConstants) + " year " + Year(yearRow) + " number " +
                        std::to_string(number));
    }
    void PredictChartTide(const tCountedHandle&, int32_t, uint16_t, uint16_t number,
                          const tMailboxAddress&) override {
        calls.push_back("chart tide " + std::to_string(number));
    }
    void PredictChartCurrent(const tCountedHandle&, int32_t, uint16_t, uint16_t number,
                             const tMailboxAddress&) override {
        calls.push_back("chart current " + std::to_string(number));
    }
    int32_t DaylightOffset() override { return 0; }

    // Each character code is narrowed to one char, which is enough for the plain ASCII names used
    // here.
    static std::string Name(const tString& text) {
        std::string out;
        for (int32_t i = 0; i < text.Length(); ++i)
            out += static_cast<char>(tChar16::Code(text.At(i)));
        return out;
    }
    // A null row is a valid argument, meaning that the map has no factors for the requested year;
    // it is recorded as "none".
    static std::string Year(const tYearFactorsRecord* row) {
        return row ? std::to_string(row->mYear) : "none";
    }

    std::vector<std::string> calls;
};

// The table sizes set the limits the tests probe: two tide headers, two tide constants rows, one
// current header, one current constants row, and years 2010 to 2012.
tIndexMapSpec StationMap() {
    tIndexMapSpec spec;
    spec.version = 7;
    spec.streets = {{"Main", "St", 0, 0}};
    tStationSectionSpec s;
    tTideHeaderSpec tide;
    // Station 0 uses constants row 1, so a loader that confused the station index with the
    // constants index would record 0 and fail.
    tide.constants = 1;
    tTideHeaderSpec beyond;
    beyond.constants = 9;  // past the constants table
    s.tideHeaders = {tide.Encode(), beyond.Encode()};
    s.tideConstants = {tTideConstantsSpec{}.Encode(), tTideConstantsSpec{}.Encode()};
    tCurrentHeaderSpec current;
    current.constants = 0;
    s.currentHeaders = {current.Encode()};
    s.currentConstants = {tCurrentConstantsSpec{}.Encode()};
    // 2011 is the middle row, so taking the first or last row instead of matching the year would
    // show in the recorded call.
    for (uint16_t year : {2010, 2011, 2012}) {
        tYearFactorsSpec row;
        row.year = year;
        s.yearFactors.push_back(row.Encode());
    }
    spec.stations = s;
    return spec;
}

tCountedHandle Handle(const tRefPtr<tObject>& object) {
    tCountedHandle handle;
    HandlePool().CreateHandle(object, &handle);
    return handle;
}

// The station index is stored unchecked, which lets tests pass -1 or an index past the table. Map
// index 0 is the single map that WithStations installs.
tCountedHandle TideItem(int32_t station) {
    tRefPtr<tTideStationItem> item = MakeRef<tTideStationItem>();
    item->mName = tString("Harbor");
    item->mMapIndex = 0;
    item->mStation = station;
    return Handle(tRefPtr<tObject>(item.Get()));
}

tCountedHandle CurrentItem(int32_t station) {
    tRefPtr<tCurrentStationItem> item = MakeRef<tCurrentStationItem>();
    item->mName = tString("Narrows");
    item->mMapIndex = 0;
    item->mStation = station;
    return Handle(tRefPtr<tObject>(item.Get()));
}

// Runs body in a kernel task with the fake links and the station map in place.
void WithStations(tRecordingLinks& links, const std::function<void()>& body) {
    tIndexMaps maps;
    maps.Install({StationMap()});
    RegisterStationLoadLinks(&links);
    ResetSearchCancelState();
    tKernelHarness harness;
    harness.Start(100, "Stations", body);
    // Finish comes before the links are withdrawn, because the body's load calls still need them.
    harness.Finish();
    // The registered pointer refers to the caller's local object, so it must be withdrawn before
    // that object is destroyed.
    RegisterStationLoadLinks(nullptr);
    // Cancel marks are shared state; without this reset, marks a body sets could drop requests in
    // a later test.
    ResetSearchCancelState();
}

}  // namespace

// A request is dropped when it equals the mark or precedes it in wrapping 16-bit order. Number 0
// follows 65535 and is kept, while 65534 is dropped. 32774 is 32767 ahead of 7, the farthest that
// still counts as later. With mark 0, even an equal number is kept.
TEST(StationLoading, CancelMarksCompareInSerialNumberOrder) {
    struct {
        uint16_t number, mark;
        bool dropped;
    } cases[] = {{7, 7, true},      {8, 7, false},     {6, 7, true},         {0, 0, false},
                 {5, 0, false},     {0, 65535, false}, {65535, 65535, true}, {65534, 65535, true},
                 {32774, 7, false}, {7, 32774, true}};
    for (const auto& c : cases)
        EXPECT_EQ(DroppedByCancelMark(c.number, c.mark), c.dropped) << c.number << " " << c.mark;
}

TEST(StationLoading, MapStationsGoToThePredictorWithTheirYearRow) {
    tRecordingLinks links;
    WithStations(links, [&] {
        tMailbox replies;
        LoadTideStation(TideItem(0), k2011, 96, 3, replies.Address());
        // A year without a row does not stop the request: the predictor is still called, with a
        // null row.
        LoadTideStation(TideItem(0), k2005, 96, 4, replies.Address());
        LoadCurrentStation(CurrentItem(0), k2011, 96, 5, replies.Address());
        EXPECT_FALSE(storedtest::Take(replies));
    });
    EXPECT_EQ(links.calls, (std::vector<std::string>{
                               "tide Harbor constants 1 year 2011 start 2011 span 96 number 3",
                               "tide Harbor constants 1 year none start 2005 span 96 number 4",
                               "current Narrows constants 0 year 2011 number 5"}));
}

TEST(StationLoading, CancelledRequestsAreDroppedAndTheRestAnswered) {
    tRecordingLinks links;
    WithStations(links, [&] {
        tMailbox replies;
        // Marks are set inside the body because WithStations resets them before it runs.
        TideCancelMark() = 7;
        CurrentCancelMark() = 65535;
        LoadTideStation(TideItem(0), k2011, 96, 7, replies.Address());
        LoadTideStation(TideItem(0), k2011, 96, 8, replies.Address());
        LoadCurrentStation(CurrentItem(0), k2011, 96, 65535, replies.Address());
        // Number 0 comes just after mark 65535 once the counter wraps, so this request goes
        // through.
        LoadCurrentStation(CurrentItem(0), k2011, 96, 0, replies.Address());
    });
    EXPECT_EQ(links.calls, (std::vector<std::string>{
                               "tide Harbor constants 1 year 2011 start 2011 span 96 number 8",
                               "current Narrows constants 0 year 2011 number 0"}));
}

TEST(StationLoading, NoObjectOrAStationOutsideItsTablesGetsTheEmptyPrediction) {
    tRecordingLinks links;
    WithStations(links, [&] {
        tMailbox replies;
        // Takes one reply per call, so it must follow its request directly. Requests 69 and 72 are
        // answered with ids 70 and 73, carrying the request's own number.
        auto expectEmpty = [&](int16_t id, uint16_t number) {
            tRefPtr<tDataSearchReply> reply = storedtest::Take(replies);
            ASSERT_TRUE(reply);
            EXPECT_EQ(reply->mId, id);
            EXPECT_EQ(reply->mNumber, number);
        };
        LoadTideStation(tCountedHandle(), k2011, 96, 11, replies.Address());
        expectEmpty(70, 11);
        LoadTideStation(TideItem(2), k2011, 96, 12, replies.Address());  // station past table
        expectEmpty(70, 12);
        // Station 1 has a header, but that header names constants row 9 of a two-row table, so the
        // second lookup fails rather than the first.
        LoadTideStation(TideItem(1), k2011, 96, 13, replies.Address());  // constants past table
        expectEmpty(70, 13);
        LoadTideStation(TideItem(-1), k2011, 96, 14, replies.Address());
        expectEmpty(70, 14);
        LoadCurrentStation(tCountedHandle(), k2011, 96, 15, replies.Address());
        expectEmpty(73, 15);
        // With a single current header, index 1 is the first one outside the table.
        LoadCurrentStation(CurrentItem(1), k2011, 96, 16, replies.Address());
        expectEmpty(73, 16);
        EXPECT_FALSE(storedtest::Take(replies));
    });
    EXPECT_TRUE(links.calls.empty());
}

TEST(StationLoading, ChartStationsGoToTheChartHost) {
    tRecordingLinks links;
    WithStations(links, [&] {
        tMailbox replies;
        // This item is neither a tide nor a current station item, and the same handle serves both
        // requests, each reaching its own chart call.
        const tCountedHandle chart = Handle(tRefPtr<tObject>(MakeRef<tMapItem>(5).Get()));
        LoadTideStation(chart, k2011, 96, 21, replies.Address());
        LoadCurrentStation(chart, k2011, 96, 22, replies.Address());
    });
    EXPECT_EQ(links.calls, (std::vector<std::string>{"chart tide 21", "chart current 22"}));
}
