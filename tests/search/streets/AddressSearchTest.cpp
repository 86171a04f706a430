// Request 45: the index key, the address ranges of every type, the interpolation against a
// reference written from the description, the walk over index entries and the limits.
#include <gtest/gtest.h>

#include <cmath>

#include "StreetMaps.h"
#include "base/geo/Position.h"
#include "search/streets/AddressSearch.h"

using namespace streettest;

namespace {

// Fills in only the street name, so every other field of the search key keeps its default.
tStreetName Key(const std::string& name) {
    tStreetName key;
    key.mName = tString(name.c_str());
    return key;
}

// Copies the raw 16-bit cells, so a key is compared with its control mark included and a failure
// prints the numbers.
std::vector<uint16_t> Cells(const tString& text) {
    std::vector<uint16_t> out;
    for (int32_t i = 0; i < text.Length(); ++i) out.push_back(text.At(i));
    return out;
}

TEST(AddressKey, OrdinalStreetNamesGetTheDigitMark) {
    // The mark goes between the digits and an ordinal ending, and a name may need several, as "2ND
    // 3RD" does. "42 RD" stays as it is because a space parts the number from the letters, and
    // "I95" because nothing follows its digits.
    const struct {
        const char* name;
        const char* key;  // '#' stands for the cell of code 2
    } cases[] = {
        {"1ST ST", "1#ST ST"}, {"MAIN ST", "MAIN ST"}, {"42 RD", "42 RD"},
        {"125TH AVE", "125#TH AVE"}, {"I95", "I95"}, {"2ND 3RD", "2#ND 3#RD"},
    };
    for (const auto& c : cases) {
        tString key;
        MakeIndexKey(tString(c.name), &key);
        std::vector<uint16_t> expected;
        // The table writes the mark as '#' so that it can be read, and here it becomes code 2.
        // Each other character is widened through the same tChar16::Make that builds cells, so
        // both sides hold the same encoding.
        for (const char* p = c.key; *p; ++p)
            expected.push_back(*p == '#' ? tChar16::Make(2) : tChar16::Make(static_cast<uint8_t>(*p)));
        EXPECT_EQ(Cells(key), expected) << c.name;
    }
}

// The decoding rules written out once more, from the description, for the table below.
struct tDecoded {
    int64_t lf, lt, rf, rt;
    bool lv, rv;
};

tDecoded Reference(uint8_t type, const int32_t v[4], int32_t number, int64_t pl, int64_t pr) {
    tDecoded d{};
    // The step from one side's number to its neighbour on the other side follows the direction of
    // the range. A span of zero counts as rising.
    const int64_t s = v[1] < 0 ? -1 : 1;
    // These types store a from offset and a span for each side, and each from counts on from that
    // side's previous to value. With no previous range, {101, 98, 100, 98} gives 101 to 199 on the
    // left and 100 to 198 on the right.
    if (type == 1 || type == 2 || type == 3 || type == 8) {
        d.lf = pl + v[0];
        d.lt = d.lf + v[1];
        d.rf = pr + v[2];
        d.rt = d.rf + v[3];
    } else if (type == 4) {
        // Two values describe the left side, and the right side lies one number inside it at both
        // ends. {101, 98} gives left 101 to 199 and right 102 to 198. The falling {100, -98} gives
        // left 100 to 2 and right 99 to 3.
        d.lf = pl + v[0];
        d.lt = d.lf + v[1];
        d.rf = d.lf + s;
        d.rt = d.lt - s;
    } else if (type == 5) {
        // Here the two values run from the left from to the right to, crossing the street. {101,
        // 98} gives left 101 to 198 and right 102 to 199.
        d.lf = pl + v[0];
        d.rt = pl + v[0] + v[1];
        d.rf = d.lf + s;
        d.lt = d.rt - s;
    } else if (type == 6) {
        // The mirror of type 4, counted from the right side's previous to value: {100, 98} gives
        // right 100 to 198 and left 101 to 197.
        d.rf = pr + v[0];
        d.rt = d.rf + v[1];
        d.lf = d.rf + s;
        d.lt = d.rt - s;
    } else if (type == 7) {
        // The mirror of type 5: {100, 98} gives right 100 to 197 and left 101 to 198.
        d.rf = pr + v[0];
        d.lf = d.rf + s;
        d.lt = pr + v[0] + v[1];
        d.rt = d.lt - s;
    } else {
        // Types outside 1 to 8 yield zeros with both sides invalid, because d was
        // value-initialised.
        return d;
    }
    // Comparing the remainder with zero also works for negative differences, where C++ gives -1
    // for an odd one: -3 against 101 differs by -104 and matches, -4 differs by -105 and does not.
    const bool lp = ((number - d.lf) % 2) == 0;
    const bool rp = ((number - d.rf) % 2) == 0;
    // Type 2 lifts the parity rule on the left, type 3 on the right and type 8 on both. A from
    // value of zero makes the side invalid whatever the type.
    d.lv = (type == 2 || type == 8 || lp) && d.lf != 0;
    d.rv = (type == 3 || type == 8 || rp) && d.rf != 0;
    return d;
}

TEST(AddressRanges, EveryTypeWithBothParitiesDecodesAsDescribed) {
    // The sets cover rising spans, falling spans, a from offset of zero, and negative values with
    // sides running opposite ways. With the previous values 200 and 198 the zero offsets no longer
    // give a from of zero, so that set tests both outcomes of the zero rule.
    const int32_t valueSets[][4] = {{101, 98, 100, 98}, {100, -98, 201, -100}, {0, 10, 0, 10},
                                    {-7, 4, 3, -2}};
    for (uint8_t type = 0; type <= 9; ++type) {
        for (const auto& values : valueSets) {
            for (int32_t number : {105, 106, -3, -4}) {
                for (const auto& [pl, pr] : {std::pair<int32_t, int32_t>{0, 0}, {200, 198}}) {
                    tSegmentRecord range;
                    range.mType = type;
                    range.mCount = 1;
                    for (int32_t i = 0; i < 4; ++i) range.mValues[i] = values[i];
                    // The to variables carry the previous range's to values in and the new ones
                    // out. The froms and flags start with values that would show up if the decoder
                    // left them unset: types 0 and 9 have to turn 11, 13 and true into zeros and
                    // false.
                    int32_t lf = 11, lt = pl, rf = 13, rt = pr;
                    bool lv = true, rv = true;
                    DecodeAddressRange(range, number, &lf, &lt, &rf, &rt, &lv, &rv);
                    const tDecoded e = Reference(type, values, number, pl, pr);
                    const std::string where = "type " + std::to_string(type) + " number " +
                                              std::to_string(number) + " previous " +
                                              std::to_string(pl);
                    EXPECT_EQ(lf, e.lf) << where;
                    EXPECT_EQ(lt, e.lt) << where;
                    EXPECT_EQ(rf, e.rf) << where;
                    EXPECT_EQ(rt, e.rt) << where;
                    EXPECT_EQ(lv, e.lv) << where;
                    EXPECT_EQ(rv, e.rv) << where;
                }
            }
        }
    }
}

// The reference placing on a street of deltas without moves, from the description: the point
// at fraction g of the length, then 2 m and 20 m across the street, left of the direction of
// travel for the left side.
void ReferencePlace(tStreetPoint start, const std::vector<std::pair<int16_t, int16_t>>& deltas,
                    double g, bool left, tMercatorPoint* navigation, tMercatorPoint* map) {
    double total = 0.0;
    // The length is summed in the same order as t below, so at g = 1 the comparison on the last
    // delta meets exactly the same double and the end of the street is still found.
    for (const auto& [dx, dy] : deltas) total += std::hypot(double(dx), double(dy));
    double t = 0.0;
    double x = static_cast<double>(start.mX), y = static_cast<double>(start.mY);
    for (const auto& [dx, dy] : deltas) {
        const double u = std::hypot(double(dx), double(dy));
        if (g * total <= t + u) {
            const double w = (g * total - t) / u;
            // The point is cut to whole units before the offset is added and the result is cut
            // again. Rounding once at the end could differ by a unit from the expected placing.
            const double by = std::trunc(y + w * dy), bx = std::trunc(x + w * dx);
            // Mercator units stretch with latitude, so a distance in metres is divided by the
            // cosine of the latitude at the point itself. The Mercator point takes the northing
            // first.
            const double c = std::cos(tPosition(tMercatorPoint(int32_t(by), int32_t(bx))).mLatitude);
            // Turning (dx, dy) a quarter to the left gives (-dy, dx), hence the northing gains dx
            // and the easting loses dy. The sign flips both for the right side.
            const double side = left ? 1.0 : -1.0;
            *navigation = tMercatorPoint(int32_t(std::trunc(by + side * dx * 2 / (c * u))),
                                         int32_t(std::trunc(bx - side * dy * 2 / (c * u))));
            *map = tMercatorPoint(int32_t(std::trunc(by + side * dx * 20 / (c * u))),
                                  int32_t(std::trunc(bx - side * dy * 20 / (c * u))));
            return;
        }
        t += u;
        x += dx;
        y += dy;
    }
}

class AddressSearch : public ::testing::Test {
protected:
    // One street "MAIN ST" at northing y0 eastward of the given deltas with one range.
    tAddressResultList Find(int32_t number, const tSegmentSpec& range,
                            std::vector<std::pair<int16_t, int16_t>> deltas, int32_t y0 = 1000000) {
        tStreetMapSpec spec;
        spec.places = {{"SPRINGFIELD", "", "IL", "USA", "62701"},
                       {"SPRINGFIELD", "", "IL", "USA", "62702"}};
        // The two sides get places that differ only in postal code, 62701 on the left and 62702 on
        // the right, so a result's code tells which side it came from.
        tStreetFeatureSpec f = Line(0, y0, std::move(deltas), kTwoSides);
        f.ranges = {range};
        f.left = 0;
        f.right = 1;
        spec.entries = {tStreetEntrySpec{"MAIN ST", "", 0, {f}}};
        // Installing replaces the map list, so a test can call this repeatedly without finding
        // streets of an earlier call.
        mMaps.Install({spec});
        return FindAddresses(number, Key("MAIN ST"), tSearchName());
    }

    tStreetMaps mMaps;
};

TEST_F(AddressSearch, EveryRangeTypePlacesAgainstTheReference) {
    const std::vector<std::pair<int16_t, int16_t>> deltas = {{300, 0}, {200, 400}, {-100, 50}};
    // The count of 3 spreads each range over all three deltas, so the fraction is taken over a
    // bent street. Number 105 falls on the left and 150 on the right for type 1; type 8 reports
    // both numbers on both sides.
    const tSegmentSpec ranges[] = {
        {1, 3, {101, 98, 100, 98}}, {2, 3, {101, 98, 100, 98}}, {3, 3, {101, 98, 100, 98}},
        {8, 3, {101, 98, 100, 98}}, {4, 3, {101, 98}},          {5, 3, {101, 98}},
        {6, 3, {100, 98}},          {7, 3, {100, 98}},
    };
    for (const tSegmentSpec& range : ranges) {
        for (int32_t number : {105, 150}) {
            int32_t lf = 0, lt = 0, rf = 0, rt = 0;
            bool lv = false, rv = false;
            tSegmentRecord record;
            record.mType = range.type;
            record.mCount = range.count;
            for (int32_t i = 0; i < 4; ++i) record.mValues[i] = range.values[i];
            // The decoder supplies the limits here because it is checked against its own reference
            // above, which leaves this test to check the placing. Zero to values mean that no
            // range comes before.
            DecodeAddressRange(record, number, &lf, &lt, &rf, &rt, &lv, &rv);
            std::vector<std::pair<tMercatorPoint, tMercatorPoint>> expected;
            auto add = [&](bool valid, int32_t from, int32_t to, bool left) {
                // The smaller and larger limits are taken because a range may fall as well as
                // rise.
                if (!valid || number < std::min(from, to) || number > std::max(from, to)) return;
                // A range of one number has no length to divide by, so its number sits at the
                // middle.
                const double g = from == to ? 0.5 : double(number - from) / double(to - from);
                tMercatorPoint n, m;
                ReferencePlace({1000000, 0}, deltas, g, left, &n, &m);
                expected.push_back({n, m});
            };
            // Left goes before right, since the results are compared by position in the list.
            add(lv, lf, lt, true);
            add(rv, rf, rt, false);
            const tAddressResultList list = Find(number, range, deltas);
            const std::string where =
                "type " + std::to_string(range.type) + " number " + std::to_string(number);
            // This must stop the test on a mismatch, as the loop indexes the expected vector by
            // the result count.
            ASSERT_EQ(list.mCount, static_cast<int16_t>(expected.size())) << where;
            for (int32_t i = 0; i < list.mCount; ++i) {
                EXPECT_EQ(list[i].mNavigationPoint, expected[static_cast<size_t>(i)].first) << where;
                EXPECT_EQ(list[i].mMapPoint, expected[static_cast<size_t>(i)].second) << where;
                EXPECT_EQ(list[i].mHouseNumber, number);
            }
        }
    }
}

TEST_F(AddressSearch, OddNumberLiesOnTheLeftOnlyAtItsFractionOfTheRange) {
    // 101 to 199 on the left, 100 to 198 on the right, on a street 9800 units long eastward.
    const tAddressResultList list = Find(105, {1, 1, {101, 98, 100, 98}}, {{9800, 0}}, 0);
    ASSERT_EQ(list.mCount, 1);
    // 4/98 of the length (truncated after the division in doubles), 2 m north (left of
    // eastward), 20 m for the map point.
    EXPECT_NEAR(list[0].mNavigationPoint.mX, 400, 1);
    EXPECT_EQ(list[0].mNavigationPoint.mY, 2);
    EXPECT_EQ(list[0].mMapPoint.mY, 20);
    EXPECT_EQ(list[0].mMapPoint.mX, list[0].mNavigationPoint.mX);
    // The left side's code, which confirms the side independently of the offset.
    EXPECT_EQ(Text(list[0].mPostalCode), "62701");
    EXPECT_EQ(Text(list[0].mStreet.mName), "MAIN ST");
    EXPECT_EQ(Text(list[0].mPlace.mCity), "SPRINGFIELD");
}

TEST_F(AddressSearch, EqualFromAndToPlaceTheNumberAtTheMiddle) {
    // The left side runs from 7 to 7 and the right side has a from of zero, so a single result is
    // left. At northing 0 the cosine is 1, and 2 m are 2 units.
    const tAddressResultList list = Find(7, {2, 1, {7, 0, 0, 0}}, {{1000, 0}}, 0);
    ASSERT_EQ(list.mCount, 1);
    EXPECT_EQ(list[0].mNavigationPoint, tMercatorPoint(2, 500));
}

TEST_F(AddressSearch, SideWhoseFromIsZeroHasNoAddresses) {
    // Type 8 accepts either parity and 4 lies within 0 to 10, so the zero from value is the one
    // reason for having no result.
    EXPECT_EQ(Find(4, {8, 1, {0, 10, 0, 10}}, {{1000, 0}}, 0).mCount, 0);
}

TEST_F(AddressSearch, LaterRangesCountFromThePreviousToValues) {
    tStreetMapSpec spec;
    tStreetFeatureSpec f = Line(0, 0, {{100, 0}, {100, 0}}, kNoPlace);
    // 1 to 9 and 2 to 10 on the first delta, then 11 to 19 and 12 to 20 on the second.
    f.ranges = {{1, 1, {1, 8, 2, 8}}, {1, 1, {2, 8, 2, 8}}};
    spec.entries = {tStreetEntrySpec{"MAIN ST", "", 0, {f}}};
    mMaps.Install({spec});
    const tAddressResultList list = FindAddresses(15, Key("MAIN ST"), tSearchName());
    ASSERT_EQ(list.mCount, 1);
    // 15 is (15 - 11) / 8 = 0.5 along the second delta, which gives easting 100 + 50. Counted from
    // zero, the second range would end at 10 and miss the number.
    EXPECT_EQ(list[0].mNavigationPoint, tMercatorPoint(2, 150));
}

TEST_F(AddressSearch, OrdinalKeyAndDirectionSuffixedEntriesAreFound) {
    tStreetMapSpec spec;
    auto street = [](int32_t y) {
        tStreetFeatureSpec f = Line(0, y, {{100, 0}}, kNoPlace);
        f.ranges = {{8, 1, {1, 10, 2, 10}}};
        return f;
    };
    // The entry is stored with the code 2 mark, as MakeIndexKey writes it, while the query below
    // uses the plain spelling.
    std::string ordinal = "1";
    ordinal += '\x02';
    ordinal += "ST ST";
    spec.entries = {tStreetEntrySpec{ordinal, "", 0, {street(0)}},
                    tStreetEntrySpec{"MAIN ST", "", 0, {street(100)}},
                    tStreetEntrySpec{"MAIN ST N", "", 0, {street(200)}},
                    tStreetEntrySpec{"MAIN ST S", "", 0, {street(300)}},
                    tStreetEntrySpec{"MAIN STREET", "", 0, {street(400)}}};
    mMaps.Install({spec});
    EXPECT_EQ(FindAddresses(5, Key("1ST ST"), tSearchName()).mCount, 2);
    const tAddressResultList list = FindAddresses(5, Key("MAIN ST"), tSearchName());
    // Three entries match with two sides each: the plain name, then N, then S. "MAIN STREET"
    // shares the leading letters but is no direction suffix, so it must not add to the count.
    ASSERT_EQ(list.mCount, 6);
    EXPECT_EQ(Text(list[2].mStreet.mName), "MAIN ST N");
    EXPECT_EQ(Text(list[5].mStreet.mName), "MAIN ST S");
}

TEST_F(AddressSearch, TwentyFirstResultSetsTheMaximumFlag) {
    for (const auto& [features, count, maximum] :
         {std::tuple{20, 20, 0}, std::tuple{21, 20, 1}}) {
        tStreetMapSpec spec;
        tStreetEntrySpec entry{"MAIN ST", "", 0, {}};
        for (int32_t i = 0; i < features; ++i) {
            // Each feature lies at its own northing, so its address is distinct, and a right from
            // of zero keeps it to one result per feature. The count therefore equals the number of
            // features until the limit of 20.
            tStreetFeatureSpec f = Line(0, i * 100, {{100, 0}}, kNoPlace);
            f.ranges = {{2, 1, {1, 10, 0, 0}}};
            entry.features.push_back(f);
        }
        spec.entries = {entry};
        mMaps.Install({spec});
        const tAddressResultList list = FindAddresses(5, Key("MAIN ST"), tSearchName());
        EXPECT_EQ(list.mCount, count) << features;
        EXPECT_EQ(list.mMaximum, maximum) << features;
    }
}

TEST_F(AddressSearch, AddressInTwoOverlappingMapsIsReportedOnce) {
    tStreetMapSpec spec;
    tStreetFeatureSpec f = Line(0, 0, {{100, 0}}, kNoPlace);
    f.ranges = {{2, 1, {1, 10, 0, 0}}};
    spec.entries = {tStreetEntrySpec{"MAIN ST", "", 0, {f}}};
    // The same map installed twice yields the same address from each copy, and the second one has
    // to be dropped.
    mMaps.Install({spec, spec});
    EXPECT_EQ(FindAddresses(5, Key("MAIN ST"), tSearchName()).mCount, 1);
}

TEST_F(AddressSearch, SegmentsOutsideTheQueryPlaceAreDropped) {
    tStreetMapSpec spec;
    spec.places = {{"SPRINGFIELD", "", "IL", "USA", "62701"}, {"OGDENVILLE", "", "IL", "USA", "1"}};
    tStreetEntrySpec entry{"MAIN ST", "", 0, {}};
    for (int32_t place : {0, 1}) {
        tStreetFeatureSpec f = Line(0, place * 100, {{100, 0}}, kTwoSides);
        f.ranges = {{2, 1, {1, 10, 0, 0}}};
        f.left = f.right = static_cast<uint32_t>(place);
        f.firstPlace = f.secondPlace = place;
        entry.features.push_back(f);
    }
    spec.entries = {entry};
    mMaps.Install({spec});
    tSearchName place;
    place.mCity = tString("OGDENVILLE");
    place.mState = tString("IL");
    place.mCountry = tString("USA");
    const tAddressResultList list = FindAddresses(5, Key("MAIN ST"), place);
    ASSERT_EQ(list.mCount, 1);
    EXPECT_EQ(Text(list[0].mPlace.mCity), "OGDENVILLE");
    // An empty place name does not filter, so both features are found.
    EXPECT_EQ(FindAddresses(5, Key("MAIN ST"), tSearchName()).mCount, 2);
}

TEST_F(AddressSearch, OffsetsNearThePoleStayInsideTheMapUnits) {
    tStreetMapSpec spec;
    // So close to the pole the cosine is almost zero, and 20 m divided by it is far beyond an
    // int32. The map points must stop at the ends of the range: the maximum for the left side,
    // which lies north, and the minimum for the right.
    tStreetFeatureSpec f = Line(0, 0x3FFFFF00, {{100, 0}}, kNoPlace);
    f.ranges = {{8, 1, {1, 10, 2, 10}}};
    spec.entries = {tStreetEntrySpec{"MAIN ST", "", 0, {f}}};
    mMaps.Install({spec});
    const tAddressResultList list = FindAddresses(5, Key("MAIN ST"), tSearchName());
    ASSERT_EQ(list.mCount, 2);
    EXPECT_EQ(list[0].mMapPoint.mY, INT32_MAX);
    EXPECT_EQ(list[1].mMapPoint.mY, INT32_MIN);
}

}  // namespace
