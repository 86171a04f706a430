// Context 1 shared by two tasks: the Database task's port list (request 10009) and DataSearch's
// chart tide prediction each hold the context from their first engine call until the read slot
// is closed, so run together they give what each gives alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../stations/FourConstituentFixture.h"
#include "charts/engine/ChartReader.h"
#include "charts/host/ChartHost.h"
#include "charts/host/queries/ChartObjectItem.h"
#include "events/requests/TideStation.h"
#include "kernel/memory/HandlePool.h"
#include "kernel/messages/Mailbox.h"
#include "support/KernelHarness.h"
#include "support/charts/ChartRig.h"
#include "support/charts/ChartStationWriter.h"

namespace {

constexpr int32_t kDay = 637545600;  // 15 March 2020, seconds since 2000
constexpr int32_t kPort = 2;         // 1-based

// Station 2 of the fixture becomes a port. Its labels count items from 1, so 3, 4 and 5 are
// diesel, petrol and hull; an item's number picks its group the same way, which puts diesel and
// petrol under fuel and hull under repairs.
std::vector<uint8_t> PortCartridge() {
    tStationDbSpec db = fourtest::FourDb();
    db.stations[kPort - 1] = tStationSpec{};
    db.stations[kPort - 1].name = "harbour";
    db.stations[kPort - 1].kind = 1;
    db.stations[kPort - 1].labels = {3, 4, 5};
    db.groups = {{"fuel", 0}, {"repairs", 0}};
    db.items = {{"tides", 0}, {"streams", 0}, {"diesel", 1}, {"petrol", 1}, {"hull", 2}};
    return WriteStationCartridge(db);
}

struct tResults {
    std::string ports;
    std::vector<int32_t> tide;
};

std::string Text(const tString& s) {
    std::string out;
    // The character code sits in the high byte of each unit, so it is shifted down before the
    // cast.
    for (int32_t i = 0; i < s.Length(); ++i) out += static_cast<char>(s.At(i) >> 8);
    return out;
}

// Flattens the list into one string, with a bar before each heading and a comma before each line,
// so a single comparison covers order and grouping. A refused query gives "none".
std::string PortText(tChartHost& host, const tCountedHandle& item) {
    tStationInfo info;
    if (!host.GetStationInfo(item, &info)) return "none";
    std::string out = Text(info.mTitle);
    for (int32_t g = 0; g < info.mValues[2]; ++g) {
        out += "|" + Text(info.mGroups[g].mHeading);
        for (int32_t k = 0; k < info.mGroups[g].mLineCount; ++k)
            out += "," + Text(info.mGroups[g].mLines[k]);
    }
    return out;
}

// The sample count comes first and the event times follow, so a reply without events has size 1
// and a missing reply size 0.
std::vector<int32_t> TideDay(tChartHost& host, tMailbox& box) {
    tChartStationRequest request{ChartHandle(1, 0), fourtest::kStandard, kDay, 98, 1,
                                 box.Address()};
    host.PredictChartTide(request);
    tRefPtr<tMessage> message;
    if (box.Get(&message) != kMailboxOk) return {};
    const auto* reply = static_cast<const tTideStation*>(message.Get());
    std::vector<int32_t> out{reply->mPrediction.mSampleCount};
    for (const tTideEvent& e : reply->mPrediction.mEvents) out.push_back(e.mTime);
    return out;
}

TEST(ChartContextSharing, PortListAndTideDayTogetherAsAlone) {
    tChartRig rig;
    rig.LoadChart("PORTS.001", PortCartridge());
    tChartHost& host = rig.Host();
    tCountedHandle item;
    HandlePool().CreateHandle(MakeRef<tChartPortItem>(ChartHandle(1, 0), kPort), &item);

    tResults alone;
    // The baseline runs both queries in one task, one after the other, so they cannot overlap on
    // context 1.
    RunInTask([&] {
        tMailbox box;
        alone.ports = PortText(host, item);
        alone.tide = TideDay(host, box);
    });
    // Groups and their lines come out in reverse label order: hull (5), petrol (4), diesel (3).
    ASSERT_EQ(alone.ports, "Harbour|Repairs,Hull|Fuel,Petrol,Diesel");
    ASSERT_GT(alone.tide.size(), 1u);

    tResults together;
    tKernelHarness harness;
    for (int32_t round = 0; round < 3; ++round) {
        // Each task writes its own member of together, and both are read only after WaitQuiet, so
        // no lock is needed.
        harness.Start(100, "Database", [&] { together.ports = PortText(host, item); });
        harness.Start(100, "DataSearch", [&] {
            tMailbox box;
            together.tide = TideDay(host, box);
        });
        harness.WaitQuiet();
        EXPECT_EQ(together.ports, alone.ports) << round;
        EXPECT_EQ(together.tide, alone.tide) << round;
    }
    harness.Finish();
    EXPECT_FALSE(host.ReadSlot(1).IsOpen());
}

}  // namespace
