// The SunMoon server as the Initialization task starts it: its mailbox, its registration, the
// sun/moon link it installs and the replies it sends.
#include <gtest/gtest.h>

#include "base/geo/MercatorPoint.h"
#include "base/geo/Position.h"
#include "events/requests/SunMoonLinks.h"
#include "kernel/messages/Mailbox.h"
#include "kernel/servers/ServerRegistry.h"
#include "support/KernelHarness.h"
#include "tides/sunmoon/SunMoon.h"
#include "tides/sunmoon/SunMoonAlgorithms.h"
#include "tides/sunmoon/SunMoonRequestMessage.h"

namespace {

constexpr double kRadians = 3.14159265358979323846 / 180.0;

// Takes degrees and converts them, since tPosition works in radians. The offset goes into
// mParameter in seconds: 3600 is one hour ahead of UTC, 19800 five and a half.
tSunMoonQuery _Query(double latitude, double longitude, int16_t year, int16_t month, int16_t day,
                     int32_t offset) {
    tSunMoonQuery query;
    query.mPosition = tMercatorPoint(tPosition(latitude * kRadians, longitude * kRadians));
    query.mDate.mYear = year;
    query.mDate.mMonth = month;
    query.mDate.mDay = day;
    query.mDate.mHour = 12;
    query.mParameter = offset;
    return query;
}

class SunMoonServerTest : public testing::Test {
protected:
    void SetUp() override {
        ServerRegistry().Clear();
        // Must be set before the entry runs, which gets nothing but this record; Serve() later
        // reads from the same mailbox.
        mRecord.mSharedMailbox = MakeRef<tMailbox>();
        tKernelHarness harness;
        harness.Start(250, "Initialization", [this] { SunMoonEntry(&mRecord); });
        // The harness is local, so the start-up task has to end before SetUp() returns. The tests
        // then use the slot and handler found in mRecord.
        harness.Finish();
    }
    void TearDown() override {
        // The link and the registry are reached through global functions, so what stays in them
        // would outlive the fixture.
        RegisterSunMoonLinks(nullptr);
        ServerRegistry().Clear();
    }

    // Serves the shared mailbox as the Initialization task does.
    void Serve() {
        tRefPtr<tMessage> message;
        // Runs on the test's own thread until Get() returns anything but kMailboxOk. A failed
        // ASSERT in here ends this function, not the calling test.
        while (mRecord.mSharedMailbox->Get(&message) == kMailboxOk) {
            ASSERT_EQ(message->mDestinationSlot, mRecord.mSlot);
            mRecord.mHandler(&message);
        }
    }

    tStacklessServerRecord mRecord;
    tMailbox mReplies;
};

}  // namespace

TEST_F(SunMoonServerTest, EntryRegistersServer21AndTheSunMoonLink) {
    tMailboxAddress found;
    tServerInfo info;
    ASSERT_EQ(ServerRegistry().FindServer(kSunMoonId, &found, &info), 0);
    EXPECT_EQ(found, SunMoonMailboxAddress());
    EXPECT_EQ(mRecord.mSlot, found.mSlot);

    const tMailboxAddress replyTo = mReplies.Address();
    // Both requests are queued before Serve() runs; the numbers 7 and 8 come back in mNumber and
    // tie each reply to its request.
    SunMoonLinks().RequestSunTimes(7, _Query(45.0, 0.0, 2024, 3, 20, 3600), replyTo);
    SunMoonLinks().RequestMoonTimes(8, _Query(45.0, 0.0, 2024, 3, 20, 3600), replyTo);
    Serve();

    tRefPtr<tMessage> reply;
    ASSERT_EQ(mReplies.Get(&reply), kMailboxOk);
    ASSERT_EQ(reply->mFamily, kSunMoonId);
    ASSERT_EQ(reply->mId, kSunTimesMessage);
    // The cast relies on the family and id asserted above. The reference points into the message
    // that reply holds, so its checks come before the next Get() replaces it.
    const auto& sun = static_cast<const tSunTimesMessage&>(*reply);
    EXPECT_EQ(sun.mNumber, 7);
    EXPECT_EQ(sun.mValue, 0);
    // Equinox at 45 N on the meridian: about 06:03 and 18:13 UTC, one hour later locally.
    EXPECT_EQ(sun.mRise.mDay, 20);
    EXPECT_EQ(sun.mRise.mHour, 7);
    EXPECT_NEAR(sun.mRise.mMinute, 3, 3);
    EXPECT_EQ(sun.mSet.mHour, 19);
    EXPECT_NEAR(sun.mSet.mMinute, 13, 3);

    ASSERT_EQ(mReplies.Get(&reply), kMailboxOk);
    ASSERT_EQ(reply->mId, kMoonTimesMessage);
    const auto& moon = static_cast<const tMoonTimesMessage&>(*reply);
    EXPECT_EQ(moon.mNumber, 8);
    EXPECT_GE(moon.mPhase, 0.0);
    EXPECT_LE(moon.mPhase, 1.0);
    EXPECT_EQ(mReplies.Get(&reply), kMailboxEmpty);
}

TEST_F(SunMoonServerTest, OtherMessagesAreIgnored) {
    const tMailboxAddress server = SunMoonMailboxAddress();
    const tMailboxAddress replyTo = mReplies.Address();
    tRefPtr<tMessage> message = MakeRef<tSunMoonRequestMessage>(
        int16_t{1}, uint16_t{1}, _Query(0.0, 0.0, 2024, 1, 1, 0), replyTo);
    // Posted straight to the server's address, past the link, so that the test can choose the
    // message id, here 1. The empty reply mailbox shows that nothing was sent back.
    tMailbox::Post(&server, &message, 12000);
    Serve();
    tRefPtr<tMessage> reply;
    EXPECT_EQ(mReplies.Get(&reply), kMailboxEmpty);
}

// Calls the algorithm directly, without the mailbox. At 70 N the sun does not set on 21 June nor
// rise on 21 December. mValue is compared whole, so no other bit may stand beside the flag.
TEST_F(SunMoonServerTest, PolarDaysGiveTheirFlagsAndNoTimes) {
    const tMailboxAddress replyTo = mReplies.Address();
    tSunMoonRequestMessage summer(tSunMoonRequestMessage::kSunId, 1,
                                  _Query(70.0, 20.0, 2024, 6, 21, 0), replyTo);
    const auto up = ComputeSunTimes(summer);
    EXPECT_EQ(up->mValue, kSunAlwaysUp);
    EXPECT_EQ(up->mRise.ToSeconds(), tDateTime().ToSeconds());
    EXPECT_EQ(up->mSet.ToSeconds(), tDateTime().ToSeconds());
    tSunMoonRequestMessage winter(tSunMoonRequestMessage::kSunId, 2,
                                  _Query(70.0, 20.0, 2024, 12, 21, 0), replyTo);
    EXPECT_EQ(ComputeSunTimes(winter)->mValue, kSunAlwaysDown);
}

TEST_F(SunMoonServerTest, TheHalfHourOffsetMovesTheTimesByItsSeconds) {
    const tMailboxAddress replyTo = mReplies.Address();
    tSunMoonRequestMessage half(tSunMoonRequestMessage::kMoonId, 1,
                                _Query(28.6, 77.2, 2024, 3, 10, 19800), replyTo);
    tSunMoonRequestMessage whole(tSunMoonRequestMessage::kMoonId, 2,
                                 _Query(28.6, 77.2, 2024, 3, 10, 18000), replyTo);
    const auto a = ComputeMoonTimes(half);
    const auto b = ComputeMoonTimes(whole);
    // A missing rise or set would leave no real time to compare below.
    ASSERT_EQ(a->mValue & (kMoonNoRise | kMoonNoSet), 0);
    // The zone of the day is 5 whole hours in both; the times differ by the 1800 s alone
    // (within the minute rounding).
    EXPECT_NEAR(a->mRise.ToSeconds() - b->mRise.ToSeconds(), 1800, 60);
    EXPECT_NEAR(a->mSet.ToSeconds() - b->mSet.ToSeconds(), 1800, 60);
    EXPECT_EQ(a->mRise.mSecond, 0);
    EXPECT_EQ(a->mSet.mSecond, 0);
}

TEST_F(SunMoonServerTest, ADayWithoutMoonriseSetsItsFlag) {
    const tMailboxAddress replyTo = mReplies.Address();
    // Find a day in a month at 45 N without a moonrise (one occurs about every 29 days).
    int32_t without = 0;
    // The moon rises some 50 minutes later from day to day, so about once a lunar month a date
    // passes without a rise. A 31-day month is longer than that gap and could hold two such dates;
    // the count of 1 belongs to this month and place.
    for (int16_t day = 1; day <= 31; ++day) {
        tSunMoonRequestMessage request(tSunMoonRequestMessage::kMoonId, 1,
                                       _Query(45.0, 0.0, 2024, 1, day, 0), replyTo);
        const auto reply = ComputeMoonTimes(request);
        if (reply->mValue & kMoonNoRise) {
            ++without;
            EXPECT_EQ(reply->mRise.ToSeconds(), tDateTime().ToSeconds());
        }
    }
    EXPECT_EQ(without, 1);
}
