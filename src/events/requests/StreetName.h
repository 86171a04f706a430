// The name of a street or highway as the street-name and highway indexes hold it, with the
// collation order the index searches rely on and the stream form the find pages store. Pages
// fill it, the query broker carries it to DataSearch unchanged.
#pragma once

#include <cstdint>

#include "base/text/String.h"

class tStream;

struct tStreetName {
    tString mName;
    tString mType;        // a street type such as "Ave"
    int32_t mPrefix = 0;  // 0 to 12: the street prefix shown before the name
    int32_t mSuffix = 0;  // 0 to 8: the direction suffix shown after the type

    // Every field equal, the texts cell by cell.
    bool operator==(const tStreetName& other) const;
    // Collation order of the names, then of the types, then the prefix and the suffix as
    // signed numbers: -1, 0 or 1.
    int32_t Compare(const tStreetName& other) const;
    // Empty texts, both indexes 0.
    void Clear();

    // Name, type, prefix as one byte, suffix as one byte. The bytes read back as 0 to 255.
    void WriteTo(tStream& stream) const;
    void ReadFrom(tStream& stream);
};

// A CompareN length that covers any whole text.
inline constexpr int32_t kWholeText = 2147483647;
