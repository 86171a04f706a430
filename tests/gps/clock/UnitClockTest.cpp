// The unit clock: the start from the PC's time and zone, the quarter-hour offsets, the
// receiver discipline, the user's date entry and daylight saving from record 88.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "base/settings/BaseSettings.h"
#include "base/streams/ByteStream.h"
#include "gps/clock/UnitClock.h"
#include "gps/server/GpsSettings.h"
#include "support/KernelHarness.h"
#include "support/MemorySettings.h"

namespace {

// Seconds from 1970-01-01 to 2000-01-01 (UTC).
constexpr int64_t kUnix2000 = 946684800;

// The values go into tHostLocalTime in its field order, unchecked. The offset is in seconds,
// positive east of UTC, and the other fields are local time, so UTC is the local time minus the
// offset.
tHostLocalTime Host(int year, int month, int day, int hour, int minute, int second, int offset) {
    return {year, month, day, hour, minute, second, offset};
}

// Nothing is range-checked here, so a test can pass a month of 13 through to the clock and watch
// it being refused.
tDateTime Utc(int year, int month, int day, int hour, int minute, int second) {
    tDateTime t;
    t.mYear = static_cast<int16_t>(year);
    t.mMonth = static_cast<int16_t>(month);
    t.mDay = static_cast<int16_t>(day);
    t.mHour = static_cast<int16_t>(hour);
    t.mMinute = static_cast<int16_t>(minute);
    t.mSecond = static_cast<int16_t>(second);
    return t;
}

TEST(UnitClock, OffsetsRoundToTheNearestQuarterHourWithinFifteenHours) {
    struct {
        int32_t offset;
        int32_t rounded;
    } const cases[] = {
        {7590, 7200}, {-50900, -51300}, {55000, -31500}, {449, 0},        {450, 900},
        {-450, -900}, {-449, 0},        {86400, 0},      {-55000, 31500}, {54000, 54000},
    };
    for (const auto& c : cases) EXPECT_EQ(tUnitClock::RoundOffset(c.offset), c.rounded) << c.offset;
}

// 08:00 local at -14400 s is 12:00 UTC. The local hour reads 8 again because Local() adds the
// offset back to the UTC count.
TEST(UnitClock, StartsAtUtcFromThePcsLocalTimeAndItsOffset) {
    tUnitClock clock(Host(2026, 7, 1, 8, 0, 0, -4 * 3600));
    EXPECT_EQ(clock.UtcOffset(), -14400);
    EXPECT_EQ(clock.Seconds(), Utc(2026, 7, 1, 12, 0, 0).ToSeconds());
    EXPECT_EQ(clock.Local().mHour, 8);
    // A PC clock before 2000 starts in 2000.
    tUnitClock old(Host(1995, 0, 1, 0, 0, 0, 0));
    EXPECT_EQ(old.Local().mYear, 2000);
    EXPECT_EQ(old.Local().mMonth, 1);
}

// The zone's offset in force at each moment, as date(1) gives it: "+hhmm".
int32_t DateOffset(const char* zone, int64_t unixSeconds) {
    // TZ is set for this one command only, so the answer does not depend on the environment of the
    // test process. A failure gives -1, which no offset in whole minutes can equal, so a
    // comparison with it cannot pass by chance.
    const std::string command =
        std::string("TZ=") + zone + " date -d @" + std::to_string(unixSeconds) + " +%z";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    char text[16] = {};
    const bool read = std::fgets(text, sizeof text, pipe) != nullptr;
    pclose(pipe);
    if (!read || (text[0] != '+' && text[0] != '-')) return -1;
    // The digits are hhmm, not a count of minutes: "+0530" reads as 530, which gives 5 * 3600 + 30
    // * 60 = 19800 s. The sign is applied at the end.
    const int32_t value = std::atoi(text + 1);
    const int32_t seconds = value / 100 * 3600 + value % 100 * 60;
    return text[0] == '-' ? -seconds : seconds;
}

TEST(UnitClock, StartOffsetIsTheHostZonesOffsetInForceInEverySeason) {
    if (std::system("test -e /usr/share/zoneinfo/America/New_York") != 0)
        GTEST_SKIP() << "no TZ database";
    const char* saved = std::getenv("TZ");
    // The text is copied because setenv may invalidate what getenv returned. After that the
    // pointer serves only to tell an unset TZ from an empty one.
    const std::string previous = saved ? saved : "";
    struct {
        const char* zone;
        int64_t unixSeconds;
    } const cases[] = {
        {"America/New_York", 1768478400},  // 2026-01-15 12:00 UTC
        {"America/New_York", 1784116800},  // 2026-07-15 12:00 UTC
        {"Asia/Kolkata", 1784116800},      // no daylight saving, +05:30
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.unixSeconds));
        setenv("TZ", c.zone, 1);
        const tUnitClock clock(HostLocalTime(c.unixSeconds));
        EXPECT_EQ(clock.UtcOffset(), DateOffset(c.zone, c.unixSeconds));
        // The clock counts seconds of UTC from 2000-01-01, so the zone must not show in this
        // value.
        EXPECT_EQ(clock.Seconds(), c.unixSeconds - kUnix2000);
    }
    // The environment belongs to the whole process, and tests that run later would otherwise
    // inherit the last zone of the table.
    if (saved)
        setenv("TZ", previous.c_str(), 1);
    else
        unsetenv("TZ");
}

TEST(UnitClock, ReceiverTimeSetsStepsAndSlewsTheClock) {
    // The records are connected so that the last check of the test can show that setting, stepping
    // and slewing the clock write none.
    testsupport::tConnectedMemorySettings settings;
    tUnitClock clock(Host(2026, 3, 1, 12, 0, 0, 0));
    const int32_t pc = clock.Seconds();
    // Times of 2001 or earlier never set the clock.
    clock.Discipline(Utc(2001, 6, 1, 0, 0, 0), true, false);
    EXPECT_EQ(clock.Seconds(), pc);
    EXPECT_FALSE(clock.SetFromReceiver());
    // Invalid times and times outside the calendar are ignored.
    clock.Discipline(Utc(2026, 3, 1, 13, 0, 0), false, false);
    clock.Discipline(Utc(2026, 13, 1, 13, 0, 0), true, false);
    EXPECT_EQ(clock.Seconds(), pc);

    const tDateTime receiver = Utc(2026, 3, 1, 12, 30, 0);
    clock.Discipline(receiver, true, false);
    EXPECT_TRUE(clock.SetFromReceiver());
    EXPECT_EQ(clock.Seconds(), receiver.ToSeconds());
    EXPECT_EQ(clock.Milliseconds(), 0);
    // 2 s ahead: 50 ms per receiver time; 2 s behind: back by 50 ms.
    const tDateTime ahead(receiver.ToSeconds() + 2);
    clock.Discipline(ahead, true, false);
    clock.Discipline(ahead, true, false);
    EXPECT_EQ(clock.Milliseconds(), 100);
    clock.Discipline(tDateTime(receiver.ToSeconds() - 2), true, false);
    EXPECT_EQ(clock.Milliseconds(), 50);
    // The host tick sleeps until the next whole second, which a slew moves.
    EXPECT_EQ(clock.MillisecondsToNextSecond(), 951);
    int32_t seconds = 0;
    EXPECT_FALSE(clock.Advance(950, &seconds));
    EXPECT_EQ(clock.MillisecondsToNextSecond(), 1);
    EXPECT_TRUE(clock.Advance(1, &seconds));
    EXPECT_EQ(clock.MillisecondsToNextSecond(), 1000);
    clock.Discipline(tDateTime(receiver.ToSeconds() + 1), true, false);
    // The no-step flag leaves it alone; 3 s ahead steps at once.
    clock.Discipline(tDateTime(receiver.ToSeconds() + 3), true, true);
    EXPECT_EQ(clock.Seconds(), receiver.ToSeconds() + 1);
    // The clock stands at receiver + 1, so this time is 3 s ahead and is taken at once, while the
    // 2 s differences above were only slewed.
    clock.Discipline(tDateTime(receiver.ToSeconds() + 4), true, false);
    EXPECT_EQ(clock.Seconds(), receiver.ToSeconds() + 4);
    EXPECT_EQ(clock.Milliseconds(), 0);
    EXPECT_TRUE(settings.records.empty());
}

TEST(UnitClock, UserEntryDefinesTheOffsetRoundedOnceTheReceiverGivesUtc) {
    RunInTask([] {
        testsupport::tConnectedMemorySettings settings;
        tUnitClock clock(Host(2026, 3, 1, 9, 0, 0, 0));
        // Before any receiver time the entry's offset stays exact and pending.
        clock.SetDateTime(Utc(2026, 3, 1, 10, 0, 10));
        EXPECT_EQ(clock.UtcOffset(), 3610);
        EXPECT_TRUE(clock.OffsetPending());
        EXPECT_TRUE(clock.UserDateSet());
        tGpsUserDate stored;
        ASSERT_TRUE(ReadUserDate(&stored));
        EXPECT_EQ(stored.mUtcOffset, 3610);
        EXPECT_TRUE(stored.mOffsetPending);
        // An invalid receiver time derives nothing.
        clock.Discipline(Utc(2026, 3, 1, 12, 0, 30), false, false);
        EXPECT_TRUE(clock.OffsetPending());

        // A receiver's UTC 12:00:30 and an entry of 14:07:00 local: +7200 s.
        clock.Discipline(Utc(2026, 3, 1, 12, 0, 30), true, false);
        // 14:07:00 less 12:00:30 is 7590 s, which rounds to 7200. With UTC known from the receiver
        // the offset is final, so the pending mark goes from both the clock and the stored record.
        clock.SetDateTime(Utc(2026, 3, 1, 14, 7, 0));
        EXPECT_EQ(clock.UtcOffset(), 7200);
        EXPECT_FALSE(clock.OffsetPending());
        ASSERT_TRUE(ReadUserDate(&stored));
        EXPECT_EQ(stored.mUtcOffset, 7200);
        EXPECT_FALSE(stored.mOffsetPending);
        EXPECT_TRUE(clock.IsDateTimeSetByUser());
        // Clearing the records changes the answer, which shows that IsDateTimeSetByUser goes by
        // the stored record and not by the clock's memory.
        settings.records.clear();
        EXPECT_FALSE(clock.IsDateTimeSetByUser());
    });
}

// The record holds the selection first and the rule after it, and the order must match what the
// clock reads. The callers follow each write with ReloadTimeZone and a Tick before they look at
// the offset.
void WriteTimeZone(testsupport::tMemorySettings& settings, int32_t selection,
                   const tDstRule& rule) {
    tByteStream stream;
    stream.WriteInt32(selection);
    SerializeDstRule(stream, rule);
    settings.WriteSettingsRecord(kTimeZoneRecord, 0, stream);
}

TEST(UnitClock, DaylightOffsetFollowsTheRuleOfRecord88) {
    testsupport::tConnectedMemorySettings settings;
    // Second Sunday of March to the first Sunday of November, at 2:00.
    tDstRule rule;
    // The first value counts the weeks from zero, so 1 is the second Sunday and 0 the first. The
    // last value is the month, counted from one.
    rule.mStart = {1, 0, 1, 3};
    rule.mEnd = {0, 0, 1, 11};
    rule.mHour = 2;
    tUnitClock clock(Host(2026, 7, 1, 7, 0, 0, -5 * 3600));
    const int32_t july = clock.Seconds();
    clock.Tick(july);
    EXPECT_EQ(clock.DaylightOffset(), 0);  // no record: no daylight saving
    struct {
        int32_t selection;
        int32_t expected;
    } const cases[] = {{-2, 0}, {-1, 3600}, {25, 3600}, {1000, 3600}};
    // Of these selections only -2 switches daylight saving off. In July the others add 3600 s on
    // top of the zone's -18000 s.
    for (const auto& c : cases) {
        WriteTimeZone(settings, c.selection, rule);
        clock.ReloadTimeZone();
        clock.Tick(july);
        EXPECT_EQ(clock.DaylightOffset(), c.expected) << c.selection;
        EXPECT_EQ(clock.LocalSeconds(), july - 5 * 3600 + c.expected) << c.selection;
    }
    WriteTimeZone(settings, -1, rule);
    clock.ReloadTimeZone();
    clock.Tick(Utc(2026, 1, 15, 12, 0, 0).ToSeconds());
    EXPECT_EQ(clock.DaylightOffset(), 0);
}

}  // namespace
