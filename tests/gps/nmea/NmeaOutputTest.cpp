// The NMEA output sentences: field formats, the sentences of each builder, the GSV split, the
// checksum and the order of an output round.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/streams/Checksum.h"
#include "base/text/Char16.h"
#include "gps/nmea/NmeaOutput.h"

namespace {

// Checks NMEA sentences as whole text: small helpers make navigation values, a satellite table and
// a fixed UTC, pass them to the static builders of tNmeaOutput and turn the result into a
// std::string for comparison. The builders' text has no checksum or line end, so the expected
// sentences stop at the last field, and AppendNmeaChecksum has a test of its own. The last two
// tests go through tNmeaOutput::Send instead, which hands its sentences one by one to a callback.
// Angles go in as radians, hence this factor on the degrees below.
constexpr double kDeg = 0.017453292519943295;

// Casts each character code to one char, which keeps ASCII whole; a wider code would be cut, so
// this suits only the plain text of these sentences.
std::string Text(const tString& text) {
    std::string s;
    for (int32_t i = 0; i < text.Length(); ++i) s += static_cast<char>(tChar16::Code(text.At(i)));
    return s;
}

// 14 December 2026, 09:05:07. The one-digit hour, minute and second prove the zero padding
// (090507), and day, month and year differ so that a swapped order shows in 141226.
tDateTime Utc() {
    tDateTime t(0);
    t.mYear = 2026;
    t.mMonth = 12;
    t.mDay = 14;
    t.mHour = 9;
    t.mMinute = 5;
    t.mSecond = 7;
    return t;
}

// A negative crossTrack comes out as R with its sign dropped, a positive one as L. Desired track
// and bearing differ (50.0 and 52.5) so that a mix-up of the two fields shows.
tNavigationValues Navigating(double crossTrack) {
    tNavigationValues v;
    v.mPresent = v.mValid = v.mThreeD = 1;
    v.mNavigating = 1;
    v.mCrossTrack = crossTrack;
    v.mDesiredTrack = 50.0 * kDeg;
    v.mBearingTo = 52.5 * kDeg;
    v.mDistance = 1.3;
    v.mVelocityMadeGood = -0.5;
    return v;
}

// Takes degrees, south and west negative: -33.5 gives 3330.0000,S. The navigating flag keeps its
// default, for which APB and RMB go out with empty fields.
tNavigationValues At(double latitude, double longitude) {
    tNavigationValues v;
    v.mPresent = v.mValid = v.mThreeD = 1;
    v.mPosition = tPosition(latitude * kDeg, longitude * kDeg);
    return v;
}

// A satellite table of n satellites (numbers 1..n), each on a used channel while channels last.
tGpsSatelliteData Sky(int32_t n) {
    tGpsSatelliteData sky;
    for (int32_t i = 0; i < n && i < tGpsSatelliteData::kCount; ++i) {
        // Azimuth comes before elevation here, the reverse of the GSV field order. Satellite 1 has
        // azimuth -90 degrees, which must be sent as 270; satellite 4 has exactly 0.
        sky.mSatellites[i] = {int16_t(i + 1), (30.0 * i - 90.0) * kDeg, (10.0 + i) * kDeg};
        sky.mChannels[i] = {1, 1, 0, int16_t(i + 1), int16_t(40 + i)};
    }
    // Not limited to the table size, unlike the loop above.
    sky.mInView = static_cast<int16_t>(n);
    // The second, third and fourth values end the GSA as 2.50,1.30,2.10, and the third is also the
    // GGA's 1.30. The first and last appear in no sentence expected here.
    sky.mDilution = {3.0f, 2.5f, 1.3f, 2.1f, 1.0f};
    return sky;
}

std::string Gll(const tNavigationValues& v) {
    tString s;
    tNmeaOutput::BuildGllSentence(v, Utc(), &s);
    return Text(s);
}

// The two flags false and true come out as V and A. The destination is an index from 0 and is sent
// plus one: 4 gives 5, and -1 gives an empty field.
std::string Apb(const tNavigationValues& v, int16_t destination) {
    tString s;
    tNmeaOutput::BuildApbSentence(v, false, true, destination, &s);
    return Text(s);
}

// Correction age 7 and station 12 are passed each time but show only when the values are
// differential; otherwise both fields stay empty.
std::string Gga(const tNavigationValues& v, int32_t satellites) {
    tString s;
    tNmeaOutput::BuildGgaSentence(v, Utc(), Sky(satellites), 7, 12, &s);
    return Text(s);
}

// Returns three strings whatever the satellite count; those not needed are empty.
std::vector<std::string> Gsv(const tGpsSatelliteData& sky) {
    tString out[3];
    tNmeaOutput::BuildGsvSentence(sky, out);
    return {Text(out[0]), Text(out[1]), Text(out[2])};
}

TEST(NmeaOutput, BuildersWriteTheFieldFormats) {
    // Values at the format's limits: speed 1234.5 is held at 999.9, and course 359.96 rounds to
    // 360.0 without wrapping to 0.0.
    tNavigationValues fast = At(-33.5, 151.25);
    fast.mSpeed = 1234.5;
    fast.mCourse = 359.96 * kDeg;
    tNavigationValues differential = At(-33.5, 151.25);
    differential.mDifferential = 1;
    // In feet, while the GGA gives whole metres: 1000 / 3.2808 = 304.8, sent as 305.
    differential.mAltitude = 1000.0;
    // Latitude 0 must read as N, and half a degree west as 00030.0000,W with three degree digits.
    tNavigationValues invalid = At(0.0, -0.5);
    invalid.mValid = 0;
    tString rmc;
    tNmeaOutput::BuildRmcSentence(fast, Utc(), -20.3 * kDeg, &rmc);
    tString rmb;
    // Origin -1 leaves its field empty and destination 0 is sent as 1. A cross-track of 0.004
    // rounds to 0.00 but still has its side, L.
    tNmeaOutput::BuildRmbSentence(Navigating(0.004), true, false, -1, 0, tPosition(0.5 * kDeg, 0),
                                  &rmb);
    tString gsa;
    tNavigationValues twoD = At(1, 1);
    twoD.mThreeD = 0;
    tNmeaOutput::BuildGsaSentence(twoD, Sky(3), &gsa);
    tString notNavigating[2];
    // Flags and destination are given, yet without navigation the fields stay empty and only the
    // commas remain.
    tNmeaOutput::BuildApbSentence(At(1, 1), true, true, 3, &notNavigating[0]);
    tNmeaOutput::BuildRmbSentence(At(1, 1), true, true, 2, 3, tPosition(), &notNavigating[1]);

    struct {
        std::string built;
        std::string expected;
    } const cases[] = {
        {Gll(At(-33.5, 151.25)), "$GPGLL,3330.0000,S,15115.0000,E,090507,A"},
        {Gll(invalid), "$GPGLL,0000.0000,N,00030.0000,W,090507,V"},
        {Apb(Navigating(-1.234), 4), "$GPAPB,A,A,1.23,R,N,V,A,50.0,T,5,52.5,T,,"},
        {Apb(Navigating(12.5), -1), "$GPAPB,A,A,9.99,L,N,V,A,50.0,T,,52.5,T,,"},
        {Text(notNavigating[0]), "$GPAPB,,,,,,,,,,,,,,"},
        {Text(notNavigating[1]), "$GPRMB,,,,,,,,,,,,,"},
        {Text(rmc), "$GPRMC,090507,A,3330.0000,S,15115.0000,E,999.9,360.0,141226,20.3,W"},
        {Text(rmb), "$GPRMB,A,0.00,L,,1,0030.0000,N,00000.0000,E,1.30,52.5,-0.5,A"},
        {Gga(At(-33.5, 151.25), 5), "$GPGGA,090507,3330.0000,S,15115.0000,E,1,5,1.30,0,M,,,,"},
        {Gga(differential, 12), "$GPGGA,090507,3330.0000,S,15115.0000,E,2,12,1.30,305,M,,,7,12"},
        {Gga(invalid, 0), "$GPGGA,090507,0000.0000,N,00030.0000,W,0,0,1.30,0,M,,,,"},
        {Text(gsa), "$GPGSA,A,2,1,2,3,,,,,,,,,,2.50,1.30,2.10"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.built, c.expected);
}

// What the unit does not know goes out as an empty field: the speed and course of a position
// that is no fix, and a correction age or station the receiver did not give.
TEST(NmeaOutput, FieldsNotKnownAreEmpty) {
    tNavigationValues lost = At(-33.5, 151.25);
    lost.mValid = 0;
    // Real numbers, so that the empty fields can only come from mValid being 0. Position, date and
    // variation are still sent, under status V.
    lost.mSpeed = 12.3;
    lost.mCourse = 45.0 * kDeg;
    tString rmc;
    tNmeaOutput::BuildRmcSentence(lost, Utc(), -20.3 * kDeg, &rmc);
    EXPECT_EQ(Text(rmc), "$GPRMC,090507,V,3330.0000,S,15115.0000,E,,,141226,20.3,W");

    tNavigationValues differential = At(-33.5, 151.25);
    differential.mDifferential = 1;
    differential.mAltitude = 1000.0;
    // Markers apart from 0, because age 0 and station 0 are real values that must be sent.
    constexpr int16_t kNoAge = tGpsStatusValues::kNoCorrectionAge;
    constexpr int16_t kNoStation = tGpsStatusValues::kNoStationId;
    struct tCase {
        int16_t age;
        int16_t station;
        const char* tail;
    } const cases[] = {
        {7, 12, "305,M,,,7,12"},
        {0, 0, "305,M,,,0,0"},              // a fresh correction from station 0
        {kNoAge, 0, "305,M,,,,0"},          // no age given
        {3, kNoStation, "305,M,,,3,"},      // no station given
        {kNoAge, kNoStation, "305,M,,,,"},  // neither
    };
    for (const tCase& c : cases) {
        tString gga;
        tNmeaOutput::BuildGgaSentence(differential, Utc(), Sky(4), c.age, c.station, &gga);
        EXPECT_EQ(Text(gga),
                  std::string("$GPGGA,090507,3330.0000,S,15115.0000,E,2,4,1.30,") + c.tail);
    }
}

// The satellites in use are the tracked channels, unless the receiver counts them itself
// because its channels do not tell.
TEST(NmeaOutput, GgaCountsTheTrackedChannelsOrTheReceiversOwnCount) {
    // This marker in mUsedCount selects counting by channels; another value is sent as it is. The
    // case {1, 9} shows that the receiver's count wins over a tracked channel instead of being
    // added to it.
    constexpr int16_t kByChannels = tGpsSatelliteData::kCountedByChannels;
    struct tCase {
        int32_t tracked;
        int16_t receiverCount;
        const char* count;
    } const cases[] = {
        {5, kByChannels, "5"}, {0, kByChannels, "0"}, {0, 9, "9"}, {0, 19, "19"}, {1, 9, "9"},
    };
    for (const tCase& c : cases) {
        tGpsSatelliteData sky = Sky(c.tracked);
        sky.mUsedCount = c.receiverCount;
        tString gga;
        tNmeaOutput::BuildGgaSentence(At(-33.5, 151.25), Utc(), sky, 7, 12, &gga);
        EXPECT_EQ(Text(gga), std::string("$GPGGA,090507,3330.0000,S,15115.0000,E,1,") + c.count +
                                 ",1.30,0,M,,,,")
            << c.tracked << " " << c.receiverCount;
    }
}

TEST(NmeaOutput, SatellitesInViewGoFourToASentence) {
    tGpsSatelliteData sky = Sky(5);
    sky.mChannels[4].mUsed = 0;    // tracked, not in the solution: its signal all the same
    sky.mChannels[2].mSignal = 0;  // no signal: the field is empty
    // An elevation of 0 goes out as an empty field, whereas satellite 4's azimuth of 0 is sent as
    // "0".
    sky.mSatellites[1].mElevation = 0.0;
    EXPECT_EQ(Gsv(sky),
              (std::vector<std::string>{"$GPGSV,2,1,5,1,10,270,40,2,,300,41,3,12,330,,4,13,0,43",
                                        "$GPGSV,2,2,5,5,14,30,44", ""}));
    // An empty sky still gives one sentence, saying 0 in view.
    EXPECT_EQ(Gsv(Sky(0)), (std::vector<std::string>{"$GPGSV,1,1,0", "", ""}));
    const std::vector<std::string> full = Gsv(Sky(12));
    EXPECT_EQ(full[2].substr(0, 13), "$GPGSV,3,3,12");
}

// The table holds 12 satellites: a larger in-view count lists those 12 and says the count.
TEST(NmeaOutput, InViewCountBeyondTheTableListsTheTable) {
    tGpsSatelliteData sky = Sky(12);
    sky.mInView = 16;
    const std::vector<std::string> gsv = Gsv(sky);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(gsv[k].substr(0, 13), "$GPGSV,3," + std::to_string(k + 1) + ",16");
        // Three commas before the in-view count and its neighbours, then four for each of four
        // satellites: 19. So each sentence is full, and the total stays 3 although 16 satellites
        // would need 4.
        EXPECT_EQ(std::count(gsv[k].begin(), gsv[k].end(), ','), 3 + 4 * 4) << gsv[k];
    }
}

TEST(NmeaOutput, ChecksumCoversEverythingAfterTheDollar) {
    tString sentence("$GPGLL,4916.45,N,12311.12,W,225444,A,");
    AppendNmeaChecksum(sentence);
    EXPECT_EQ(Text(sentence), "$GPGLL,4916.45,N,12311.12,W,225444,A,*1D\r\n");
    // With one character the XOR is that character's own code: "A" is hexadecimal 41.
    tString talker("$A");
    AppendNmeaChecksum(talker);
    EXPECT_EQ(Text(talker), "$A*41\r\n");
}

// The order is fixed by Send, not by the caller. 0x7F asks for seven kinds but gives eight
// sentences, since six satellites need two GSVs; with no satellites the unused GSV strings never
// reach the callback.
TEST(NmeaOutput, RoundSendsTheFlaggedSentencesInOrder) {
    struct {
        int32_t flags;
        int32_t satellites;
        std::vector<std::string> kinds;
    } const cases[] = {
        {0, 6, {}},
        {0x7F, 6, {"GPAPB", "GPGLL", "GPRMB", "GPRMC", "GPGGA", "GPGSA", "GPGSV", "GPGSV"}},
        {0x40, 0, {"GPGSV"}},
        {0x40, 12, {"GPGSV", "GPGSV", "GPGSV"}},
        {0x14, 4, {"GPRMC", "GPGGA"}},
    };
    for (const auto& c : cases) {
        tNmeaOutputInputs in;
        in.mValues = Navigating(0.1);
        in.mSatellites = Sky(c.satellites);
        std::vector<std::string> kinds;
        tNmeaOutput::Send(c.flags, in, [&](const tString& sentence) {
            // Skips the "$" and keeps talker and formatter, such as GPRMC.
            kinds.push_back(Text(sentence).substr(1, 5));
        });
        EXPECT_EQ(kinds, c.kinds) << c.flags;
    }
}

// While the simulator runs, GGA, GSA and GSV describe its sky (the Satellites page's): the
// satellites with a signal are the ones used; with a receiver they are the receiver's.
TEST(NmeaOutput, SimulatedValuesGoOutWithTheSimulatorsSky) {
    // Both cases get the same Sky(2), so the simulated one passes only if that table is ignored.
    // Its GSA leaves gaps for satellites 9, 18 and 27, which have no signal, instead of closing
    // up; the nine that remain are the GGA's count.
    struct {
        bool simulated;
        std::vector<std::string> sentences;
    } const cases[] = {
        {true,
         {"$GPGGA,090507,4000.0000,N,10500.0000,W,1,9,1.22,0,M,,,,",
          "$GPGSA,A,3,1,20,10,29,19,,28,,8,,17,7,1.80,1.22,1.32",
          "$GPGSV,3,1,12,1,31,149,41,20,60,100,38,10,70,50,42,29,19,1,39",
          "$GPGSV,3,2,12,19,29,311,43,9,39,261,,28,68,212,44,18,78,162,",
          "$GPGSV,3,3,12,8,8,112,29,27,37,63,,17,47,13,30,7,57,323,34"}},
        {false,
         {"$GPGGA,090507,4000.0000,N,10500.0000,W,1,2,1.30,0,M,,,,",
          "$GPGSA,A,3,1,2,,,,,,,,,,,2.50,1.30,2.10", "$GPGSV,1,1,2,1,10,270,40,2,11,300,41"}},
    };
    for (const auto& c : cases) {
        tNmeaOutputInputs in;
        in.mValues = At(40.0, -105.0);
        in.mValues.mSimulated = c.simulated ? 1 : 0;
        in.mUtc = Utc();
        in.mSatellites = Sky(2);
        std::vector<std::string> sentences;
        tNmeaOutput::Send(tNmeaOutput::kGga | tNmeaOutput::kGsa | tNmeaOutput::kGsv, in,
                          [&](const tString& sentence) { sentences.push_back(Text(sentence)); });
        EXPECT_EQ(sentences, c.sentences) << c.simulated;
    }
}

}  // namespace
