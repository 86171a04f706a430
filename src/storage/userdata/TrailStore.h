// The trails of the record store: up to 100 named trails of up to 10000 points, each kept as a
// header record (kind 3) and point blocks of up to 200 points (kind 4) that are written as they
// fill up. Points are stored as steps from the previous point, or escaped in full where a step
// does not fit or the trail breaks. Every operation runs under the store mutex.
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"
#include "base/text/String.h"
#include "kernel/memory/RefPtr.h"
#include "storage/store/DataStore.h"
#include "storage/userdata/TrailPoints.h"

struct tTrailBlock {
    static constexpr int16_t kMaxPoints = 200;

    int16_t mCount = 0;
    tMercatorPoint mPoints[kMaxPoints];
    uint8_t mJoined[kMaxPoints] = {};  // 1 when a line joins the point to the one before
    uint8_t mSaved = 0;
    int32_t mSequence = 0;
    int32_t mHandle = -1;
};

struct tStoredTrail {
    static constexpr int16_t kMaxBlocks = 51;

    uint16_t mListPosition = 0;
    tString mName;
    uint16_t mColour = 0xFFFF;  // the default trail colour
    uint8_t mStyle = 0;
    int16_t mMaxPoints = 0;
    uint8_t mVisible = 1;
    int32_t mNextSequence = 0;
    uint8_t mSaved = 0;
    uint16_t mSkipped = 0;  // leading points of the first block no longer in the trail
    uint16_t mBlockCount = 0;
    tRefPtr<tTrailBlock> mBlocks[kMaxBlocks];
    int32_t mHandle = -1;
};

class tTrailStore {
public:
    static constexpr int16_t kMaxTrails = 100;
    static constexpr int16_t kMaxTrailPoints = 10000;
    static constexpr int32_t kTrailCost = 260;  // plus the name's length
    static constexpr int32_t kBlockCost = 1651;
    enum : int32_t { kHeaderKind = 3, kBlockKind = 4 };

    // Attaches to the store: kinds 3 and 4, the trails' clear-all bit and the first fix-up.
    explicit tTrailStore(tDataStore& store);
    ~tTrailStore();
    tTrailStore(const tTrailStore&) = delete;
    tTrailStore& operator=(const tTrailStore&) = delete;

    static tTrailStore* Of(tDataStore& store);

    int32_t GetTrailCount(uint16_t* count);
    int32_t GetTrailIndexAt(int16_t position, uint16_t* slot);
    int32_t GetTrailListPosition(int16_t slot, uint16_t* position);
    int32_t CreateTrail(uint16_t* slot);
    int32_t RenameTrail(int16_t slot, const tString& name);
    int32_t ReadTrailName(int16_t slot, tString* out);
    int32_t GetTrailVisible(int16_t slot, uint8_t* visible);
    int32_t SetTrailVisible(int16_t slot, uint8_t visible);
    int32_t GetTrailStyle(int16_t slot, uint16_t* colour, uint8_t* style);
    int32_t SetTrailStyle(int16_t slot, uint16_t colour, uint8_t style);
    int32_t GetTrailMaxPoints(int16_t slot, uint16_t* maximum);
    int32_t SetTrailMaxPoints(int16_t slot, uint16_t maximum);
    int32_t GetTrailPointCount(int16_t slot, uint16_t* count);
    // Points first..first+count-1 of the trail. The list is emptied first; 2 when the range
    // passes the end or when count exceeds what one list holds (9999): a full trail is read
    // in two parts. A count of 0 gives 0 and an empty list.
    int32_t ReadTrailPoints(int16_t slot, int16_t first, int16_t count, tTrailPoints* out);
    int32_t AppendTrailPoint(int16_t slot, const tTrailPoints& points);
    int32_t SaveTrail(int16_t slot);
    void DeleteTrail(int16_t slot);
    void DeleteAllTrails();
    int32_t MakeNewTrailName(int32_t language, tString* out);
    // Saves every trail in list order (SaveAll).
    void SaveAllTrails();

    // Store hooks (called under the store mutex).
    void _LoadHeader(int32_t offset);
    void _LoadBlock(int32_t offset);
    bool _RelocateHeader(int32_t newOffset, int32_t oldOffset);
    bool _RelocateBlock(int32_t newOffset, int32_t oldOffset);
    void _FixUp();

private:
    tStoredTrail* _Trail(int16_t slot);
    bool _NewTrail(int16_t slot, tStoredTrail** out);
    void _DeleteTrail(int16_t slot);
    void _Trim(tStoredTrail& trail, int32_t adding);
    int32_t _SaveTrail(int16_t slot);
    bool _Revert(tStoredTrail& trail);
    bool _WriteHeader(int16_t slot, tStoredTrail& trail);
    bool _WriteBlock(int16_t slot, tTrailBlock& block);
    // Reads a block payload; false when it is short or its count is outside 0..200.
    bool _ReadBlock(int16_t* slot, uint32_t* sequence, tTrailBlock* block);
    bool _ReadHeader(int16_t* slot, tString* name, int16_t* maximum, uint8_t* visible,
                     uint16_t* colour, uint8_t* style);

    tDataStore& mStore;
    tRefPtr<tStoredTrail> mTrails[kMaxTrails];
    uint16_t mList[kMaxTrails] = {};
    int16_t mCount = 0;
};

tTrailStore& TheTrailStore();
