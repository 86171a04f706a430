// The point request's constructors: what a showing page is offered, and the requester kept
// alive by every copy.
#include <gtest/gtest.h>

#include <cstdlib>

#include "kernel/memory/Heap.h"
#include "windows/base/WindowTestSupport.h"
#include "windows/registry/PointRequest.h"

using namespace windowtest;

namespace {

void OnWaypoint(tRefPtr<tWindow>, uint16_t) {}
void OnPosition(tRefPtr<tWindow>, tMercatorPoint, tString) {}

class PointRequestTest : public tWindowTest {};

TEST_F(PointRequestTest, DefaultAndKindFormsHandNothingBack) {
    const tPointRequest plain;
    EXPECT_EQ(plain.kind, 1);
    EXPECT_EQ(plain.handBack, 0);
    EXPECT_TRUE(plain.actionLabel.IsEmpty());
    EXPECT_EQ(plain.waypointCallback, nullptr);
    EXPECT_EQ(plain.positionCallback, nullptr);
    EXPECT_FALSE(plain.requester);

    const tPointRequest showOnly(uint8_t{0});
    EXPECT_EQ(showOnly.kind, 0);
    EXPECT_EQ(showOnly.handBack, 0);
}

TEST_F(PointRequestTest, FullFormAndCopiesHoldTheRequester) {
    tRefPtr<tWindow> requester =
        MakeRef<tWindow>(tWindowKey{kCategoryPage, 7}, tWindowRect{0, 0, 50, 50}, 0, kNoMailbox,
                         &mMutex, mContext, nullptr, 0);
    tWindow* raw = requester.Get();
    const int32_t base = RefWord(raw);
    {
        const tPointRequest request(tString("Set Reference"), tString("Selects it."), requester,
                                    &OnWaypoint, &OnPosition);
        EXPECT_EQ(request.kind, 1);
        EXPECT_EQ(request.handBack, 1);
        EXPECT_TRUE(request.actionLabel == tString("Set Reference"));
        EXPECT_TRUE(request.description == tString("Selects it."));
        EXPECT_EQ(request.waypointCallback, &OnWaypoint);
        EXPECT_EQ(request.positionCallback, &OnPosition);
        // One reference more (the word counts in steps of one, in either direction).
        const int32_t step = RefWord(raw) - base;
        EXPECT_EQ(std::abs(step), 1);
        const tPointRequest copy(request);
        EXPECT_EQ(copy.requester.Get(), raw);
        EXPECT_EQ(copy.handBack, 1);
        EXPECT_EQ(RefWord(raw), base + 2 * step);
    }
    EXPECT_EQ(RefWord(raw), base);
}

}  // namespace
