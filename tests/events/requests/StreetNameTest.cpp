// The order and equality of the name records that the index searches rely on, and their
// stream forms.
#include <gtest/gtest.h>

#include "base/streams/ByteStream.h"
#include "events/requests/SearchName.h"
#include "events/requests/StreetName.h"
#include "events/requests/StreetQuery.h"

namespace {

tStreetName Street(const char* name, const char* type, int32_t prefix, int32_t suffix) {
    tStreetName street;
    street.mName = tString(name);
    street.mType = tString(type);
    street.mPrefix = prefix;
    street.mSuffix = suffix;
    return street;
}

tSearchName Place(const char* city, const char* county, const char* state, const char* country) {
    tSearchName place;
    place.mCity = tString(city);
    place.mCounty = tString(county);
    place.mState = tString(state);
    place.mCountry = tString(country);
    return place;
}

}  // namespace

TEST(StreetName, OrderGoesByNameTypePrefixThenSuffix) {
    struct tCase {
        tStreetName a, b;
        int32_t order;
        bool equal;
    };
    // clang-format off
    const tCase cases[] = {
        {Street("Main", "St", 0, 1),  Street("Main", "St", 0, 2),  -1, false},  // the suffix decides
        {Street("Main", "St", 0, 2),  Street("Main", "St", 0, 1),   1, false},
        {Street("Main", "", 5, 5),    Street("Main", "Ave", 0, 0), -1, false},  // empty type first
        {Street("Main", "St", 1, 0),  Street("Main", "St", 2, 0),  -1, false},  // then the prefix
        {Street("Elm", "St", 9, 9),   Street("Main", "Ave", 0, 0), -1, false},  // the name first
        {Street("Main", "St", 3, 4),  Street("Main", "St", 3, 4),   0, true},
    };
    // clang-format on
    for (const tCase& row : cases) {
        EXPECT_EQ(row.a.Compare(row.b), row.order);
        EXPECT_EQ(row.a == row.b, row.equal);
    }
}

TEST(SearchName, CountyTakesNoPartInTheOrderButDoesInEquality) {
    struct tCase {
        tSearchName a, b;
        int32_t order;
        bool equal;
    };
    // clang-format off
    const tCase cases[] = {
        {Place("Olathe", "Johnson", "KS", "USA"), Place("Olathe", "Miami", "KS", "USA"),    0, false},
        {Place("Olathe", "", "KS", "USA"),        Place("Olathe", "", "KS", "USA"),         0, true},
        {Place("Olathe", "", "KS", "USA"),        Place("Paola", "", "AL", "CAN"),         -1, false},
        {Place("Olathe", "", "KS", "CAN"),        Place("Olathe", "", "AL", "USA"),        -1, false},  // country before state
        {Place("Olathe", "", "MO", "USA"),        Place("Olathe", "", "KS", "USA"),         1, false},
    };
    // clang-format on
    for (const tCase& row : cases) {
        EXPECT_EQ(row.a.Compare(row.b), row.order);
        EXPECT_EQ(row.a == row.b, row.equal);
    }
}

// Texts as a 32-bit length and their bytes; the two indexes as one byte each.
TEST(StreetName, StreamFormIsByteExactAndReadsBack) {
    tByteStream stream;
    Street("Oak", "Rd", 12, 8).WriteTo(stream);
    const std::vector<uint8_t> expected = {3, 0, 0, 0, 'O', 'a', 'k', 2, 0, 0, 0, 'R', 'd', 12, 8};
    ASSERT_EQ(stream.WritePosition(), static_cast<int32_t>(expected.size()));
    EXPECT_EQ(std::vector<uint8_t>(stream.Data(), stream.Data() + stream.WritePosition()),
              expected);
    tStreetName read;
    read.ReadFrom(stream);
    EXPECT_EQ(read, Street("Oak", "Rd", 12, 8));
}

TEST(StreetQuery, StreamFormReadsBack) {
    tStreetQuery query;
    query.mAnyPlace = false;
    query.mPlace = Place("Olathe", "Johnson", "KS", "USA");
    query.mAnyPostalCode = true;
    query.mPostalCode = tString("66061");
    tByteStream stream;
    query.WriteTo(stream);
    // 1 + four texts + 1 + one text.
    EXPECT_EQ(stream.WritePosition(), 1 + (4 + 6) + (4 + 7) + (4 + 2) + (4 + 3) + 1 + (4 + 5));
    tStreetQuery read;
    read.ReadFrom(stream);
    EXPECT_TRUE(read == query);
}
