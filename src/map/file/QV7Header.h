// The two headers of a QV7 map file: the fixed file header at offset 0 (26 bytes up to
// version 5, 44 from version 6) and the map header at the start of the map-header block, whose
// fields are named by their number (their position in the decoded record). Section offsets in
// the map header are relative to the data base (the end of the map-header block).
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"
#include "base/streams/Stream.h"
#include "base/text/String.h"

struct tQV7FileHeader {
    static constexpr uint16_t kMagic = 0xAA55;
    static constexpr uint16_t kFamily = 5;
    static constexpr int32_t kShortBytes = 26;  // version 5 and earlier
    static constexpr int32_t kLongBytes = 44;   // version 6 and later

    uint16_t mMagic = 0;
    uint16_t mFamily = 0;
    uint16_t mVersion = 0;
    uint16_t mKept6 = 0;
    uint32_t mDataLength = 0;   // the map data area, map-header block included
    uint32_t mIndexLength = 0;  // the index area, which ends the file
    uint32_t mKept16 = 0;
    uint32_t mHeaderLength = 0;  // the map-header block
    uint16_t mCheckWord = 0;
    uint16_t mCrcWord = 0;     // version 6 and later
    uint32_t mKept28[4] = {};  // version 6 and later

    int32_t Bytes() const { return mVersion >= 6 ? kLongBytes : kShortBytes; }
};

// Decodes the file header from its first kLongBytes bytes.
void DecodeQV7FileHeader(const uint8_t* bytes, tQV7FileHeader* out);

class tQV7MapHeader {
public:
    // Map-header fields by number.
    enum tField : int32_t {
        kVariants = 40,
        kDefinitions = 48,
        kPatterns = 56,
        kMapIndex = 64,
        kTextRecords = 72,
        kTextRecordCount = 76,
        kCategories = 80,
        kNames = 88,
        kNameReferences = 96,
        kStrings = 104,
        kWords = 112,
        kWordForm = 116,
        kFirstIndex = 120,
        kFirstIndexForm = 124,
        kPriority = 128,
        kAlwaysShown = 132,
        kAlwaysShownLevel = 136,
        kNotices = 140,
        kCheckMode = 144,
        kStations = 148,
        kLastField = 152,
    };

    // Reads the fields in file order; the stream's version says which of fields 128 to 152
    // are present (the others keep their values: field 128 its default, the rest 0).
    void Read(tStream& stream);

    uint32_t Field(int32_t field) const { return mFields[_Slot(field)]; }
    void SetField(int32_t field, uint32_t value) { mFields[_Slot(field)] = value; }

    tString mName;
    tString mSecondText;
    tString mThirdText;
    tMercatorPoint mFirstCorner;
    tMercatorPoint mSecondCorner;

private:
    static constexpr int32_t kFieldCount = (kLastField - kVariants) / 4 + 1;
    static int32_t _Slot(int32_t field);

    uint32_t mFields[kFieldCount] = {};
};
