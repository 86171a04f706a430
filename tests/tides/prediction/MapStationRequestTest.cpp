// A tide station of a map file from the page's request to the broker's kept reply. Until
// DataSearch is built, a fake one answers request 69 the way it will: it reads the station's
// records from the map file, passes them to the registered predictor, and the reply goes to
// the broker's address.
#include <gtest/gtest.h>

#include <vector>

#include "events/requests/QueryBroker.h"
#include "map/file/QV7Header.h"
#include "map/stations/StationPredictorLinks.h"
#include "map/stations/StationSection.h"
#include "storage/flash/FileStream.h"
#include "support/MapFileWriter.h"
#include "support/NumberedHandle.h"
#include "support/map/MapFileRig.h"
#include "tides/prediction/TideRig.h"

namespace {

namespace ref = harmonic_reference;

constexpr int16_t kTideRequest = 69;

std::vector<int32_t> gEvents;
void RecordEvent(int32_t event) { gEvents.push_back(event); }

// The query of request 69: the station (an item numbered by its place in the map file here),
// the day (seconds) and the samples wanted.
tSearchQuery _Query(int32_t station, int32_t day, int32_t samples) {
    tSearchQuery query;
    query.mItem = MakeNumberedHandle(station);
    query.mStartTime = day;
    query.mSpan = static_cast<uint16_t>(samples);
    return query;
}

class tFakeDataSearch : public tDataSearchLinks {
public:
    void PostSearch(int16_t requestId, int16_t number, const tSearchQuery& query,
                    const tMailboxAddress& replyTo) override {
        if (requestId != kTideRequest) return;
        tFileStream stream;
        tStationSection section;
        tTideHeaderRecord header;
        tTideConstantsRecord constants;
        if (!stream.OpenById(fileId, true) || !section.Locate(stream, stationsAt) ||
            !section.ReadTideStation(stream, HandleNumber(query.mItem), &header, &constants)) {
            PostEmptyTideStation(static_cast<uint16_t>(number), replyTo);
            return;
        }
        const tDateTime day(query.mStartTime);
        tYearFactorsRecord row;
        const bool hasRow = section.ReadYearFactors(stream, day.mYear, &row);
        StationPredictorLinks().PredictTideStation(
            header, constants, hasRow ? &row : nullptr, tString("STATION"), day, dstOffset,
            static_cast<int16_t>(query.mSpan), static_cast<uint16_t>(number), replyTo);
    }

    int32_t fileId = -1;
    int64_t stationsAt = 0;
    int32_t dstOffset = 0;  // the unit clock's, as DataSearch takes it
};

tTideHeaderSpec _Header(const tTideHeaderRecord& record, uint16_t constants) {
    tTideHeaderSpec spec;
    spec.valid = record.mFlag;
    spec.firstHours = record.mHighHours;
    spec.firstMinutes = record.mHighMinutes;
    spec.secondHours = record.mLowHours;
    spec.secondMinutes = record.mLowMinutes;
    for (int32_t i = 0; i < 4; ++i) spec.heights[i] = record.mValues[i];
    spec.constants = constants;
    return spec;
}

class MapStationRequestTest : public testing::Test {
protected:
    void SetUp() override {
        gEvents.clear();
        // Three reference stations and a subordinate one of the second; the year rows of
        // 2023 to 2025.
        tMapFileSpec spec = SampleMapSpec(7);
        spec.stations = tStationSectionSpec{};
        for (uint16_t s = 0; s < 3; ++s) {
            spec.stations->tideHeaders.push_back(_Header(tide_rig::ReferenceHeader(), s).Encode());
            const tTideConstantsRecord record = tide_rig::Constants(s);
            tTideConstantsSpec constants;
            constants.datum = record.mDatum;
            for (int32_t j = 0; j < record.mPairs.Count(); ++j)
                constants.pairs.push_back({record.mPairs[j].mFirst, record.mPairs[j].mSecond});
            spec.stations->tideConstants.push_back(constants.Encode());
        }
        spec.stations->tideHeaders.push_back(_Header(tide_rig::SubordinateHeader(), 1).Encode());
        for (const ref::tYearRow& r : ref::kYearRows) {
            tYearFactorsSpec row;
            row.year = static_cast<uint16_t>(r.year);
            const tYearFactorsRecord record = tide_rig::YearRow(r.year);
            for (int32_t j = 0; j < record.mPairs.Count(); ++j)
                row.pairs.push_back({record.mPairs[j].mFirst, record.mPairs[j].mSecond});
            spec.stations->yearFactors.push_back(row.Encode());
        }
        tRefPtr<tQV7Library> library = mRig.Open(WriteMapFile(spec));
        ASSERT_TRUE(library && library->IsUsable());
        mSearch.fileId = library->FileId();
        mSearch.stationsAt = library->MapHeader().Field(tQV7MapHeader::kStations);
        RegisterDataSearchLinks(&mSearch);
        RegisterMapStationPredictor();
        mBroker.SetReplyAddress(mReplies.Address());
    }
    void TearDown() override {
        RegisterDataSearchLinks(nullptr);
        RegisterStationPredictorLinks(nullptr);
    }

    // Hands every reply that arrived to the broker, as EventGenerator does.
    void DeliverReplies() {
        tRefPtr<tMessage> message;
        while (mReplies.Get(&message) == kMailboxOk && message)
            mBroker.OnReply(*static_cast<tDataSearchReply*>(message.Get()));
    }

    // The page's copy of the kept reply.
    void CopyKeptReply(tTideStation* page) {
        tMutexLock lock(mBroker.Mutex());
        const auto* kept = dynamic_cast<const tTideStation*>(mBroker.TideResult().reply.Get());
        ASSERT_NE(kept, nullptr);
        *page = *kept;
    }

    tMapFileRig mRig;
    tFakeDataSearch mSearch;
    tMailbox mReplies;
    tQueryBroker mBroker{RecordEvent};
};

}  // namespace

TEST_F(MapStationRequestTest, StationDayArrivesAtTheBrokerAsPredicted) {
    const int32_t day = ref::kDays[40].dayStart;
    const tYearFactorsRecord row = tide_rig::YearRow(ref::kYear);
    struct tCase {
        int32_t station;
        tTideHeaderRecord header;
        int32_t constants;
    };
    const tCase kCases[] = {
        {0, tide_rig::ReferenceHeader(), 0},
        {2, tide_rig::ReferenceHeader(), 2},
        {3, tide_rig::SubordinateHeader(), 1},
    };
    for (const tCase& c : kCases) {
        gEvents.clear();
        mSearch.dstOffset = 3600;
        mBroker.RequestTideStation(_Query(c.station, day, 98));
        DeliverReplies();
        EXPECT_EQ(gEvents, std::vector<int32_t>{37});
        tTideStation kept;
        CopyKeptReply(&kept);
        const auto direct =
            tide_rig::PredictDay(c.header, tide_rig::Constants(c.constants), &row, day, 3600, 98);
        const tTidePrediction& a = kept.mPrediction;
        const tTidePrediction& b = direct->mPrediction;
        SCOPED_TRACE(c.station);
        EXPECT_TRUE(a.mName == tString("Station"));
        ASSERT_EQ(a.mEventCount, b.mEventCount);
        ASSERT_GE(a.mEventCount, 2);
        for (int32_t i = 0; i < a.mEventCount; ++i) EXPECT_EQ(a.mEvents[i], b.mEvents[i]);
        ASSERT_EQ(a.mSampleCount, 98);
        for (int32_t i = 0; i < 98; ++i) EXPECT_EQ(a.mSamples[i], b.mSamples[i]);
    }
}

// A year the file holds no row for gives the empty day; so does a station number past the
// table.
TEST_F(MapStationRequestTest, MissingYearOrStationGivesNoData) {
    tDateTime date;
    date.mYear = 2026;
    date.mMonth = 6;
    for (int32_t station : {0, 4, 1000}) {
        const int32_t day = station == 0 ? date.ToSeconds() : ref::kDays[3].dayStart;
        gEvents.clear();
        mBroker.RequestTideStation(_Query(station, day, 98));
        DeliverReplies();
        EXPECT_EQ(gEvents, std::vector<int32_t>{37});
        tTideStation kept;
        CopyKeptReply(&kept);
        EXPECT_EQ(kept.mPrediction.mSampleCount, 0) << station;
        EXPECT_EQ(kept.mPrediction.mEventCount, station == 0 ? 0 : 5) << station;
    }
}
