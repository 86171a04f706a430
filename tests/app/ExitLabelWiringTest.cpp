// The map page's highway exit label in the application: the exit list that the query broker keeps
// for a map window (reply 58, DataSearch's exit record) reaches the page through the map page
// ports, with the exit's texts, the value that tells a described exit and the services' map
// symbols.
#include <gtest/gtest.h>

#include <vector>

#include "app/DataSearchWiring.h"
#include "events/requests/QueryBroker.h"
#include "events/startup/StartupSequenceHooks.h"
#include "kernel/tasks/KernelMutex.h"
#include "map/file/MapSymbolStore.h"
#include "plotter/pages/MapPagePorts.h"
#include "search/messages/DataSearchReplies.h"
#include "search/records/CountedResult.h"
#include "search/records/SearchResults.h"
#include "support/KernelHarness.h"

namespace {

// Builds an exit record. The count is passed apart from the symbols so that a case can make the
// two disagree; without symbols the services array stays as constructed. The second text is the
// same for every exit, and no test here compares it.
tObjectInfoResult _Exit(const char* number, const char* mile, int32_t kind,
                        const std::vector<int32_t>& symbols, int32_t count) {
    tObjectInfoResult exit;
    exit.mFirstText = tString(number);
    exit.mSecondText = tString("Main St");
    exit.mThirdText = tString(mile);
    exit.mKind = kind;
    exit.mServiceCount = count;
    if (!symbols.empty()) {
        exit.mServices = tRefArray<tExitResult>::Make(static_cast<int32_t>(symbols.size()));
        for (size_t i = 0; i < symbols.size(); ++i)
            exit.mServices[static_cast<int32_t>(i)].mDefinition = symbols[i];
    }
    return exit;
}

tRefPtr<tDataSearchReply> _ExitList(const tObjectInfoResult& exit) {
    // The temporary reference lives to the end of this statement, so the reply still exists when
    // the base class reference takes hold of it.
    tRefPtr<tDataSearchReply> reply(MakeRef<tHighwayExitsReply>().Get());
    SetResult(reply.Get(), exit);
    return reply;
}

TEST(ExitLabelWiring, ReadsTheExitRecordOfAnExitList) {
    struct tCase {
        const char* label;
        tObjectInfoResult exit;
        std::vector<int32_t> symbols;
        int32_t seventh;
    };
    // The label's symbols are bounded both by the record's count and by the services it holds: a
    // count of 6 with one service gives one symbol, and a count of -2 gives none. Repeated symbols
    // stay, in list order, as 40, 41, 40 shows.
    const tCase cases[] = {
        {"numbered exit, services in list order",
         _Exit("12B", "305", 7, {40, 41, 40}, 3),
         {40, 41, 40},
         7},
        {"a count beyond the services held", _Exit("", "88", 7, {12}, 6), {12}, 7},
        {"a negative count", _Exit("3", "4", 7, {12}, -2), {}, 7},
        {"an exit that could not be described", _Exit("", "", 0, {}, 0), {}, 0},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.label);
        tMapExitLabel label;
        // A symbol left over from an earlier exit: the reader must replace the list, also when the
        // new exit has no services.
        label.serviceSymbols = {99};
        ASSERT_TRUE(ReadExitLabelRecord(*_ExitList(c.exit), &label));
        EXPECT_TRUE(label.exitNumber == c.exit.mFirstText);
        EXPECT_TRUE(label.mileText == c.exit.mThirdText);
        EXPECT_EQ(label.seventhValue, c.seventh);
        EXPECT_EQ(label.serviceSymbols, c.symbols);
        EXPECT_EQ(label.symbolSet, tMapSymbolStore::kSymbolSet);
    }
    tMapExitLabel label;
    tRefPtr<tDataSearchReply> details(MakeRef<tExitDetailsReply>().Get());
    SetResult(details.Get(), tStreetName());
    // Two replies are refused: one of another type, though it carries a result, and an exit list
    // that never got one.
    EXPECT_FALSE(ReadExitLabelRecord(*details, &label));
    EXPECT_FALSE(ReadExitLabelRecord(*MakeRef<tHighwayExitsReply>().Get(), &label));
}

TEST(ExitLabelWiring, TheMapPageReadsTheExitListKeptForItsWindow) {
    RegisterExitLabelReader(ReadExitLabelRecord);
    RunInTask([] {
        tQueryBroker& broker = StartupSequenceHooks().QueryBroker();
        {
            tMutexLock lock(broker.Mutex());
            // Window 0 gets an empty entry and window 1 an exit, so the reads below show that the
            // list is picked by window number.
            broker.ExitList(0) = {};
            broker.ExitList(1) = {1, 0, 0, _ExitList(_Exit("12B", "305", 7, {40}, 1))};
        }
        tMapExitLabel label;
        EXPECT_FALSE(MapPagePorts().ReadExitLabel(0, &label));
        ASSERT_TRUE(MapPagePorts().ReadExitLabel(1, &label));
        EXPECT_TRUE(label.exitNumber == tString("12B"));
        EXPECT_EQ(label.serviceSymbols, std::vector<int32_t>{40});
        // A list not ready (a new query under way) is not read.
        {
            tMutexLock lock(broker.Mutex());
            // Only the flag changes. The reply with exit 12B is still in the entry, so the refusal
            // below comes from the flag alone.
            broker.ExitList(1).ready = 0;
        }
        EXPECT_FALSE(MapPagePorts().ReadExitLabel(1, &label));
        {
            tMutexLock lock(broker.Mutex());
            // The broker outlives this task, so the entry is emptied to let go of the test's
            // reply.
            broker.ExitList(1) = {};
        }
    });
    // Without a registered reader the port has to answer false instead of calling through the null
    // pointer.
    RegisterExitLabelReader(nullptr);
    RunInTask([] {
        tMapExitLabel label;
        EXPECT_FALSE(MapPagePorts().ReadExitLabel(1, &label));
    });
}

}  // namespace
