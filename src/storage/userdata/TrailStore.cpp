/*
 * Keeps the user's trails in memory and in a flash log, each as a header record and a row of point
 * blocks with rising sequence numbers. AppendTrailPoint fills the last block and logs a block as
 * soon as it is full; a partly filled block and header changes wait for SaveTrail or
 * SaveAllTrails. Points over a trail's maximum are lost from the oldest end: whole blocks are
 * deleted and the remainder is hidden by mSkipped. While loading, the hooks collect headers and
 * blocks, and _FixUp has to run after them to put the blocks in order. Methods that work on a
 * trail and start with an underscore expect the store mutex to be held already.
 */
#include "storage/userdata/TrailStore.h"

#include "storage/store/StorePartRegistry.h"
#include "storage/userdata/SortedSlotList.h"
#include "storage/userdata/WaypointStore.h"

namespace {

constexpr int32_t kCeiling = tDataStore::kUserDataCeiling;
// Stands in the place of an x delta to announce a point stored in full. _WriteBlock accepts deltas
// from -32767 to 32767 only, so no real delta can equal it.
constexpr int16_t kEscape = -32768;

tStorePartRegistry<tTrailStore>& _Registry() {
    static tStorePartRegistry<tTrailStore> registry;
    return registry;
}

bool _ValidSlot(int32_t slot) { return slot >= 0 && slot < tTrailStore::kMaxTrails; }

// Counts every point held in the blocks, including the mSkipped oldest ones that readers no longer
// see.
int32_t _Total(const tStoredTrail& trail) {
    int32_t total = 0;
    for (uint16_t b = 0; b < trail.mBlockCount; ++b) total += trail.mBlocks[b]->mCount;
    return total;
}

}  // namespace

tTrailStore& TheTrailStore() {
    static tTrailStore store(TheDataStore());
    return store;
}

tTrailStore* tTrailStore::Of(tDataStore& store) { return _Registry().Find(&store); }

tTrailStore::tTrailStore(tDataStore& store) : mStore(store) {
    // The hooks below capture nothing and find this object through the registry, so it is entered
    // before they are set. After the destructor removes it, a hook finds no part and does nothing,
    // or answers false for a relocation.
    _Registry().Add(&store, this);
    tDataStore::tKindHooks header;
    header.load = [](tDataStore& s, int32_t offset) {
        if (tTrailStore* part = Of(s)) part->_LoadHeader(offset);
    };
    header.relocate = [](tDataStore& s, int32_t newOffset, int32_t oldOffset) {
        tTrailStore* part = Of(s);
        return part && part->_RelocateHeader(newOffset, oldOffset);
    };
    store.SetKindHooks(kHeaderKind, header);
    tDataStore::tKindHooks block;
    block.load = [](tDataStore& s, int32_t offset) {
        if (tTrailStore* part = Of(s)) part->_LoadBlock(offset);
    };
    block.relocate = [](tDataStore& s, int32_t newOffset, int32_t oldOffset) {
        tTrailStore* part = Of(s);
        return part && part->_RelocateBlock(newOffset, oldOffset);
    };
    store.SetKindHooks(kBlockKind, block);
    store.SetClearHook(5, [](tDataStore& s) {
        if (tTrailStore* part = Of(s)) part->DeleteAllTrails();
    });
    // Sorting and trimming need a trail's whole set of blocks, so they are left to this hook
    // instead of being done for each record loaded.
    store.SetFixUpHook(0, [](tDataStore& s) {
        if (tTrailStore* part = Of(s)) part->_FixUp();
    });
}

tTrailStore::~tTrailStore() { _Registry().Remove(this); }

// Gives null both for a slot out of range and for an empty one, so callers test only the pointer.
// The pointer is good only while the mutex is held and the trail is not deleted.
tStoredTrail* tTrailStore::_Trail(int16_t slot) {
    return _ValidSlot(slot) ? mTrails[slot].Get() : nullptr;
}

// The slot must be valid and empty: the list insertion does not look for duplicates. The cost is
// charged last among the steps that can fail, so a failure leaves neither a charge nor a list
// entry behind. With slots 0, 2 and 5 in use, slot 3 takes place 2 and the trail in slot 5 moves
// to place 3.
bool tTrailStore::_NewTrail(int16_t slot, tStoredTrail** out) {
    *out = nullptr;
    tRefPtr<tStoredTrail> trail = MakeRef<tStoredTrail>();
    if (!trail || !mStore.Charge(kTrailCost, kCeiling)) return false;
    int16_t at = InsertSortedSlot(mList, &mCount, static_cast<uint16_t>(slot), mTrails,
                                  &tStoredTrail::mListPosition);
    trail->mListPosition = static_cast<uint16_t>(at);
    mTrails[slot] = trail;
    *out = trail.Get();
    return true;
}

int32_t tTrailStore::GetTrailCount(uint16_t* count) {
    tMutexLock lock(mStore.Mutex());
    *count = static_cast<uint16_t>(mCount);
    return tDataStore::kOk;
}

// Positions run over the occupied slots in ascending order: with trails in slots 1 and 4, position
// 1 gives slot 4. GetTrailListPosition is the inverse.
int32_t tTrailStore::GetTrailIndexAt(int16_t position, uint16_t* slot) {
    tMutexLock lock(mStore.Mutex());
    *slot = 0;
    if (position < 0 || position >= mCount) return tDataStore::kAbsentOrFull;
    *slot = mList[position];
    return tDataStore::kOk;
}

int32_t tTrailStore::GetTrailListPosition(int16_t slot, uint16_t* position) {
    tMutexLock lock(mStore.Mutex());
    tStoredTrail* trail = _Trail(slot);
    *position = trail ? trail->mListPosition : 0;
    return trail ? tDataStore::kOk : tDataStore::kAbsentOrFull;
}

// Takes the lowest empty slot. The result tells the two failures apart: kBadIndex when all slots
// are taken, kAbsentOrFull when memory or the budget is short. Nothing is written to the log here.
int32_t tTrailStore::CreateTrail(uint16_t* slot) {
    tMutexLock lock(mStore.Mutex());
    *slot = 0;
    int16_t free = 0;
    while (free < kMaxTrails && mTrails[free]) ++free;
    if (free == kMaxTrails) return tDataStore::kBadIndex;
    tStoredTrail* trail;
    if (!_NewTrail(free, &trail)) return tDataStore::kAbsentOrFull;
    *slot = static_cast<uint16_t>(free);
    return tDataStore::kOk;
}

int32_t tTrailStore::RenameTrail(int16_t slot, const tString& name) {
    tMutexLock lock(mStore.Mutex());
    tStoredTrail* trail = _Trail(slot);
    if (!trail) return tDataStore::kBadIndex;
    // Only the difference in length is charged: going from 4 to 10 characters costs 6, and going
    // back gives -6. It comes before the assignment, so a refused name leaves the old one in
    // place.
    if (!mStore.Charge(name.Length() - trail->mName.Length(), kCeiling))
        return tDataStore::kAbsentOrFull;
    trail->mName = name;
    trail->mSaved = 0;
    return tDataStore::kOk;
}

int32_t tTrailStore::ReadTrailName(int16_t slot, tString* out) {
    tMutexLock lock(mStore.Mutex());
    tStoredTrail* trail = _Trail(slot);
    if (!trail) {
        out->Clear();
        return tDataStore::kAbsentOrFull;
    }
    *out = trail->mName;
    return tDataStore::kOk;
}

int32_t tTrailStore::GetTrailVisible(int16_t slot, uint8_t* visible) {
    tMutexLock lock(mStore.Mutex());
    tStoredTrail* trail = _Trail(slot);
    *visible = trail ? trail->mVisible : 0;
    return trail ? tDataStore::kOk : tDataStore::kAbsentOrFull;
}

int32_t tTrailStore::SetTrailVisible(int16_t slot, uint8_t visible) {
    tMutexLock lock(mStore.Mutex());
    tStoredTrail* trail = _Trail(slot);
    if (!trail) return tDataStore::kAbsentOrFull;
    trail->mVisible = visible;
    // This flag covers the header alone; blocks have their own, so a changed setting does not
    // cause the points to be written again.
    trail->mSaved = 0;
    return tDataStore::kOk;
}

int32_t tTrailStore::GetTrailStyle(int16_t slot, uint16_t* colour, uint8_t* style) {
    tMutexLock lock(mStore.Mutex());
    tStoredTrail* trail = _Trail(slot);
    *colour = trail ? trail->mColour : 0xFFFF;
    *style = trail ? trail->mStyle : 0;
    return trail ? tDataStore::kOk : tDataStore::kMissing;
}

int32_t tTrailStore::SetTrailStyle(int16_t slot, uint16_t colour, uint8_t style) {
    tMutexLock lock(mStore.Mutex());
    tStoredTrail* trail = _Trail(slot);
    if (!trail) return tDataStore::kMissing;
    trail->mColour = colour;
    trail->mStyle = style;
    trail->mSaved = 0;
    return tDataStore::kOk;
}

int32_t tTrailStore::GetTrailMaxPoints(int16_t slot, uint16_t* maximum) {
    tMutexLock lock(mStore.Mutex());
    tStoredTrail* trail = _Trail(slot);
    *maximum = trail ? static_cast<uint16_t>(trail->mMaxPoints) : 0;
    return trail ? tDataStore::kOk : tDataStore::kAbsentOrFull;
}

// Points already over a lowered maximum are not dropped here. They stay readable until the next
// _Trim, which runs on an append, a revert or a load.
int32_t tTrailStore::SetTrailMaxPoints(int16_t slot, uint16_t maximum) {
    tMutexLock lock(mStore.Mutex());
    if (maximum > kMaxTrailPoints) return tDataStore::kBadIndex;
    tStoredTrail* trail = _Trail(slot);
    if (!trail) return tDataStore::kAbsentOrFull;
    trail->mMaxPoints = static_cast<int16_t>(maximum);
    trail->mSaved = 0;
    return tDataStore::kOk;
}

int32_t tTrailStore::GetTrailPointCount(int16_t slot, uint16_t* count) {
    tMutexLock lock(mStore.Mutex());
    tStoredTrail* trail = _Trail(slot);
    *count = trail ? static_cast<uint16_t>(_Total(*trail) - trail->mSkipped) : 0;
    return trail ? tDataStore::kOk : tDataStore::kAbsentOrFull;
}

// Here first counts from the oldest visible point. A range reaching past the end is refused as a
// whole, not shortened, and out is then left empty.
int32_t tTrailStore::ReadTrailPoints(int16_t slot, int16_t first, int16_t count,
                                     tTrailPoints* out) {
    tMutexLock lock(mStore.Mutex());
    *out = tTrailPoints();
    tStoredTrail* trail = _Trail(slot);
    if (!trail || first < 0 || count < 0) return tDataStore::kAbsentOrFull;
    int32_t start = trail->mSkipped + first;
    if (start + count > _Total(*trail)) return tDataStore::kAbsentOrFull;
    if (count == 0) return tDataStore::kOk;
    // More than one list holds: refused, so that the caller reads the trail in parts.
    if (count > tTrailPoints::kMaxPoints) return tDataStore::kAbsentOrFull;
    out->SetCount(count);
    // SetCount leaves the list empty when the heap has no room for the arrays, so the count shows
    // whether it worked.
    if (out->Count() != count) return tDataStore::kAbsentOrFull;
    int32_t at = 0;
    uint16_t b = 0;
    while (start >= trail->mBlocks[b]->mCount) start -= trail->mBlocks[b++]->mCount;
    // Finds the block holding start, then copies across block borders. With blocks of 5, 5 and 2
    // points, 4 skipped, first 3 and count 4, start is 7, which is index 2 of the second block;
    // three points come from there and one from the third. The range check above keeps b within
    // the blocks, and the early return for count 0 matters because start may then equal the total.
    for (; at < count; ++b, start = 0) {
        const tTrailBlock& block = *trail->mBlocks[b];
        for (int32_t i = start; i < block.mCount && at < count; ++i, ++at) {
            out->Points()[at] = block.mPoints[i];
            out->SetPointFlag(static_cast<int16_t>(at), block.mJoined[i] != 0);
        }
    }
    return tDataStore::kOk;
}

// Makes room for adding more points by giving up the oldest. Blocks must be in sequence order,
// since they are taken from the front. A maximum of 0 or less trims nothing; AppendTrailPoint
// takes no points in that case.
void tTrailStore::_Trim(tStoredTrail& trail, int32_t adding) {
    int32_t total = _Total(trail);
    if (total - trail.mSkipped + adding <= trail.mMaxPoints || trail.mBlockCount == 0 ||
        trail.mMaxPoints <= 0)
        return;
    // Counted from the very first point held, so it replaces the old mSkipped and is not added to
    // it. With blocks of 5, 5 and 2 points and a maximum of 10, adding 2 gives 4: the first block
    // stays with 4 points hidden. Adding 3 gives 5: the first block is deleted and nothing is
    // hidden.
    int32_t skipped = total - trail.mMaxPoints + adding;
    while (trail.mBlockCount > 0 && trail.mBlocks[0]->mCount <= skipped) {
        skipped -= trail.mBlocks[0]->mCount;
        mStore.DeleteLogRecord(trail.mBlocks[0]->mHandle);
        for (uint16_t b = 1; b < trail.mBlockCount; ++b) trail.mBlocks[b - 1] = trail.mBlocks[b];
        trail.mBlocks[--trail.mBlockCount] = nullptr;
        mStore.Discharge(kBlockCost);
    }
    // This number is not part of the header record; after a load _FixUp has it worked out again
    // from the maximum and the block counts.
    trail.mSkipped = static_cast<uint16_t>(trail.mBlockCount > 0 ? skipped : 0);
}

int32_t tTrailStore::AppendTrailPoint(int16_t slot, const tTrailPoints& points) {
    tMutexLock lock(mStore.Mutex());
    tStoredTrail* trail = _Trail(slot);
    if (!trail) return tDataStore::kBadIndex;
    int32_t n = points.Count();
    int32_t next = 0;
    // Of a list longer than the maximum only the newest points are taken: 500 points with a
    // maximum of 200 start at index 300. With a maximum of 0 nothing is left to add and the call
    // still succeeds.
    if (n > trail->mMaxPoints) {
        next = n - (trail->mMaxPoints > 0 ? trail->mMaxPoints : 0);
        n -= next;
    }
    if (n <= 0) return tDataStore::kOk;
    // Trimming comes before the last block is looked up, because it may delete that block too when
    // the new points fill the whole maximum.
    _Trim(*trail, n);
    const int32_t end = next + n;
    // Moves points into the block until it is full or the input ends. The block is marked unsaved
    // only when it really takes a point, so a last block that was already full and logged is not
    // written again.
    auto take = [&](tTrailBlock& block) {
        while (block.mCount < tTrailBlock::kMaxPoints && next < end) {
            block.mPoints[block.mCount] = points.Points()[next];
            block.mJoined[block.mCount] = points.GetPointFlag(static_cast<int16_t>(next)) ? 1 : 0;
            ++block.mCount;
            ++next;
            block.mSaved = 0;
        }
    };
    if (trail->mBlockCount > 0) {
        tTrailBlock& last = *trail->mBlocks[trail->mBlockCount - 1];
        const int16_t count = last.mCount;
        const uint8_t saved = last.mSaved;
        take(last);
        if (last.mCount == tTrailBlock::kMaxPoints && !last.mSaved) {
            int32_t old = last.mHandle;
            // The new record is appended before the old one is deleted, so the log holds at least
            // one copy of the block throughout.
            if (!_WriteBlock(slot, last)) {
                // The points the log refused leave the block as it was.
                last.mCount = count;
                last.mSaved = saved;
                return tDataStore::kAbsentOrFull;
            }
            last.mSaved = 1;
            mStore.DeleteLogRecord(old);
        }
    }
    while (next < end) {
        if (trail->mBlockCount >= tStoredTrail::kMaxBlocks) return tDataStore::kAbsentOrFull;
        tRefPtr<tTrailBlock> block = MakeRef<tTrailBlock>();
        if (!block || !mStore.Charge(kBlockCost, kCeiling)) return tDataStore::kAbsentOrFull;
        // The number is used up even if the block is dropped below. _FixUp treats such a gap as a
        // break in the line.
        block->mSequence = trail->mNextSequence++;
        trail->mBlocks[trail->mBlockCount++] = block;
        take(*block);
        // A block that is not yet full stays in memory until SaveTrail. If a full one cannot be
        // written it is removed again with its charge, while blocks completed earlier in this call
        // remain.
        if (block->mCount == tTrailBlock::kMaxPoints) {
            if (!_WriteBlock(slot, *block)) {
                trail->mBlocks[--trail->mBlockCount] = nullptr;
                mStore.Discharge(kBlockCost);
                return tDataStore::kAbsentOrFull;
            }
            block->mSaved = 1;
        }
    }
    return tDataStore::kOk;
}

int32_t tTrailStore::SaveTrail(int16_t slot) {
    tMutexLock lock(mStore.Mutex());
    return _SaveTrail(slot);
}

// Writes only what is marked unsaved, the header first and then the blocks, each new record before
// its old one is deleted. On failure memory is brought back to what the log holds.
int32_t tTrailStore::_SaveTrail(int16_t slot) {
    tStoredTrail* trail = _Trail(slot);
    if (!trail) return tDataStore::kBadIndex;
    if (!trail->mSaved) {
        int32_t old = trail->mHandle;
        if (!_WriteHeader(slot, *trail)) {
            // With no header record to go back to, the whole trail is deleted, including blocks
            // that AppendTrailPoint had already logged. The trail pointer must not be used after
            // that.
            if (old == -1)
                _DeleteTrail(slot);
            else
                _Revert(*trail);
            return tDataStore::kAbsentOrFull;
        }
        trail->mSaved = 1;
        mStore.DeleteLogRecord(old);
    }
    for (uint16_t b = 0; b < trail->mBlockCount; ++b) {
        tTrailBlock& block = *trail->mBlocks[b];
        if (block.mSaved) continue;
        int32_t old = block.mHandle;
        if (!_WriteBlock(slot, block)) {
            // The header is in the log by now, so its changes survive. Blocks return to their
            // logged contents, and those never logged are dropped.
            _Revert(*trail);
            return tDataStore::kAbsentOrFull;
        }
        block.mSaved = 1;
        mStore.DeleteLogRecord(old);
    }
    return tDataStore::kOk;
}

// Reads header and blocks back from the log over the unsaved changes. A record that cannot be read
// leaves its part of the trail as it is in memory and makes the result false.
bool tTrailStore::_Revert(tStoredTrail& trail) {
    tFlashLog& log = mStore.Log();
    bool complete = true;
    int32_t kind, length;
    if (trail.mHandle != -1) {
        if (log.ReadLocked(trail.mHandle, &kind, &length) == tFlashLog::kValid &&
            kind == kHeaderKind) {
            int16_t slot, maximum;
            tString name;
            uint8_t visible, style;
            uint16_t colour;
            if (_ReadHeader(&slot, &name, &maximum, &visible, &colour, &style)) {
                mStore.Discharge(trail.mName.Length());
                mStore.Charge(name.Length(), INT32_MAX);  // held before: always fits
                trail.mName = name;
                trail.mMaxPoints = maximum;
                trail.mVisible = visible;
                trail.mColour = colour;
                trail.mStyle = style;
                trail.mSaved = 1;
            } else {
                complete = false;
            }
        } else {
            complete = false;
        }
        log.Unlock();
    }
    // Closes the gaps left by dropped blocks in the same array. kept never passes b, so no entry
    // is overwritten before it has been visited.
    uint16_t kept = 0;
    for (uint16_t b = 0; b < trail.mBlockCount; ++b) {
        tRefPtr<tTrailBlock> block = trail.mBlocks[b];
        trail.mBlocks[b] = nullptr;
        if (block->mHandle == -1) {
            mStore.Discharge(kBlockCost);
            continue;
        }
        if (log.ReadLocked(block->mHandle, &kind, &length) == tFlashLog::kValid &&
            kind == kBlockKind) {
            int16_t slot;
            uint32_t sequence;
            int32_t handle = block->mHandle;
            if (_ReadBlock(&slot, &sequence, block.Get())) {
                block->mSequence = static_cast<int32_t>(sequence);
                block->mSaved = 1;
                block->mHandle = handle;
            } else {
                complete = false;
            }
        } else {
            complete = false;
        }
        log.Unlock();
        trail.mBlocks[kept++] = block;
    }
    trail.mBlockCount = kept;
    // The restored maximum may be smaller than the number of points kept.
    _Trim(trail, 0);
    return complete;
}

void tTrailStore::DeleteTrail(int16_t slot) {
    tMutexLock lock(mStore.Mutex());
    _DeleteTrail(slot);
}

void tTrailStore::_DeleteTrail(int16_t slot) {
    tStoredTrail* trail = _Trail(slot);
    if (!trail) return;
    // All charges are returned together, from the name and block count as they stand, so this must
    // come before the trail is let go.
    mStore.Discharge(kTrailCost + trail->mName.Length() + kBlockCost * trail->mBlockCount);
    // The header goes last: a delete cut short leaves the named trail with fewer blocks, never
    // blocks without the header that names them.
    for (uint16_t b = 0; b < trail->mBlockCount; ++b)
        mStore.DeleteLogRecord(trail->mBlocks[b]->mHandle);
    mStore.DeleteLogRecord(trail->mHandle);
    RemoveSortedSlot(mList, &mCount, static_cast<int16_t>(trail->mListPosition), mTrails,
                     &tStoredTrail::mListPosition);
    // Cleared last, since the list removal above still reads the trail's own place from it.
    mTrails[slot] = nullptr;
}

void tTrailStore::DeleteAllTrails() {
    tMutexLock lock(mStore.Mutex());
    // Going from the end, each removal takes the last list entry, so nothing has to move and the
    // remaining indexes stay right.
    for (int16_t i = mCount - 1; i >= 0; --i) _DeleteTrail(static_cast<int16_t>(mList[i]));
}

// Collects the names in use and leaves the choice to the numbering shared with waypoints. The name
// is not reserved: it counts as used only once RenameTrail has stored it.
int32_t tTrailStore::MakeNewTrailName(int32_t language, tString* out) {
    tMutexLock lock(mStore.Mutex());
    tString names[kMaxTrails];
    for (int16_t i = 0; i < mCount; ++i) names[i] = mTrails[mList[i]]->mName;
    tWaypointStore::MakeNumberedName(tWaypointStore::TrailText(language), names, mCount, out);
    return tDataStore::kOk;
}

// A trail that fails to save does not stop the others, and the failure is not reported. If saving
// deletes the trail at place 1 of slots 2, 5 and 7, slot 7 moves to place 1, so the index steps
// back to reach it.
void tTrailStore::SaveAllTrails() {
    tMutexLock lock(mStore.Mutex());
    for (int16_t i = 0; i < mCount; ++i) {
        int16_t count = mCount;
        _SaveTrail(static_cast<int16_t>(mList[i]));
        if (mCount < count) --i;  // a trail that never reached the log is gone
    }
}

// -------------------------------------------------------------------------------- log records

bool tTrailStore::_WriteHeader(int16_t slot, tStoredTrail& trail) {
    tFlashLog& log = mStore.Log();
    log.Begin(kHeaderKind);
    log.WriteInt16(slot);
    trail.mName.WriteTo(log);
    // In the flags byte bit 0 is the visibility and bit 1 says that colour and style follow,
    // giving 3 for a visible trail and 2 for a hidden one. Any nonzero visibility comes back as 1.
    log.WriteInt16(trail.mMaxPoints)
        .WriteUInt8(static_cast<uint8_t>((trail.mVisible ? 1 : 0) | 2))
        .WriteUInt16(trail.mColour)
        .WriteUInt8(trail.mStyle);
    int32_t offset;
    if (log.Append(&offset) != tFlashLog::kAppended) return false;
    trail.mHandle = offset;
    return true;
}

// A joined point close to its predecessor takes 4 bytes as two deltas; others take 12 with the
// escape, the join flag and full coordinates. The first point is written in full, so a block can
// be decoded without the one before it. The handle changes only after a successful append.
bool tTrailStore::_WriteBlock(int16_t slot, tTrailBlock& block) {
    tFlashLog& log = mStore.Log();
    log.Begin(kBlockKind);
    log.WriteInt16(slot)
        .WriteUInt32(static_cast<uint32_t>(block.mSequence))
        .WriteInt16(block.mCount);
    for (int16_t i = 0; i < block.mCount; ++i) {
        const tMercatorPoint& p = block.mPoints[i];
        if (block.mJoined[i] && i > 0) {
            const tMercatorPoint& q = block.mPoints[i - 1];
            int64_t dx = tMercatorPoint::WrapDeltaX(static_cast<int64_t>(p.mX) - q.mX);
            int64_t dy = static_cast<int64_t>(p.mY) - q.mY;
            // Repeats the arithmetic of _ReadBlock. If the result is not exactly the point, it is
            // written in full, so the deltas lose nothing. A step from x 1000, y 500 to x 1300, y
            // 460 is stored as 300 and -40.
            tMercatorPoint check(static_cast<int32_t>(q.mY + dy), static_cast<int32_t>(q.mX + dx));
            check.WrapX();
            if (dx >= -32767 && dx <= 32767 && dy >= -32767 && dy <= 32767 && check == p) {
                log.WriteInt16(static_cast<int16_t>(dx)).WriteInt16(static_cast<int16_t>(dy));
                continue;
            }
        }
        log.WriteInt16(kEscape)
            .WriteInt16(block.mJoined[i] ? 1 : 0)
            .WriteInt32(p.mY)
            .WriteInt32(p.mX);
    }
    int32_t offset;
    if (log.Append(&offset) != tFlashLog::kAppended) return false;
    block.mHandle = offset;
    return true;
}

// Expects the log to stand at the start of the record's data. The points are decoded into local
// arrays and copied at the end, so a damaged record leaves the block's points untouched, which
// _Revert relies on.
bool tTrailStore::_ReadBlock(int16_t* slot, uint32_t* sequence, tTrailBlock* block) {
    tFlashLog& log = mStore.Log();
    int16_t count = -1;
    *slot = -1;
    *sequence = 0;
    log.ReadInt16(slot).ReadUInt32(sequence).ReadInt16(&count);
    if (log.EndOfData() || count < 0 || count > tTrailBlock::kMaxPoints) return false;
    tMercatorPoint points[tTrailBlock::kMaxPoints];
    uint8_t joined[tTrailBlock::kMaxPoints];
    tMercatorPoint at;
    for (int16_t i = 0; i < count; ++i) {
        int16_t dx = 0, dy = 0;
        log.ReadInt16(&dx);
        if (dx == kEscape) {
            int16_t join = 0;
            log.ReadInt16(&join).ReadInt32(&at.mY).ReadInt32(&at.mX);
            joined[i] = join == 1 ? 1 : 0;
        } else {
            log.ReadInt16(&dy);
            // A delta counts from the point decoded just before and implies a joined line. Only x
            // is wrapped, as in the writer's check.
            at.mX = static_cast<int32_t>(static_cast<int64_t>(at.mX) + dx);
            at.WrapX();
            at.mY = static_cast<int32_t>(static_cast<int64_t>(at.mY) + dy);
            joined[i] = 1;
        }
        points[i] = at;
    }
    if (log.EndOfData()) return false;
    block->mCount = count;
    std::copy(points, points + count, block->mPoints);
    std::copy(joined, joined + count, block->mJoined);
    return true;
}

bool tTrailStore::_ReadHeader(int16_t* slot, tString* name, int16_t* maximum, uint8_t* visible,
                              uint16_t* colour, uint8_t* style) {
    tFlashLog& log = mStore.Log();
    *slot = -1;
    *maximum = 0;
    uint8_t flags = 0;
    log.ReadInt16(slot);
    name->ReadFrom(log);
    log.ReadInt16(maximum).ReadUInt8(&flags);
    *colour = 0xFFFF;
    *style = 0;
    // A record without bit 1 ends after the flags, so colour and style keep the defaults set
    // above.
    if (flags & 2) log.ReadUInt16(colour).ReadUInt8(style);
    *visible = flags & 1;
    // A maximum the store never sets would break trimming.
    return !log.EndOfData() && *maximum >= 0 && *maximum <= kMaxTrailPoints;
}

// ------------------------------------------------------------------------ load and relocation

void tTrailStore::_LoadHeader(int32_t offset) {
    int16_t slot, maximum;
    tString name;
    uint8_t visible, style;
    uint16_t colour;
    if (!_ReadHeader(&slot, &name, &maximum, &visible, &colour, &style) || !_ValidSlot(slot))
        return;
    tStoredTrail* trail = mTrails[slot].Get();
    // The trail may be here already, from a block loaded before its header or from another header
    // for the slot. The header loaded last is the one kept.
    if (!trail) {
        if (!_NewTrail(slot, &trail)) return;
    } else if (trail->mHandle != offset) {
        mStore.DeleteLogRecord(trail->mHandle);
        trail->mHandle = -1;
    }
    if (!mStore.Charge(name.Length() - trail->mName.Length(), kCeiling)) return;
    trail->mName = name;
    trail->mColour = colour;
    trail->mStyle = style;
    trail->mMaxPoints = maximum;
    trail->mVisible = visible;
    trail->mHandle = offset;
    trail->mSaved = 1;
}

void tTrailStore::_LoadBlock(int32_t offset) {
    int16_t slot;
    uint32_t sequence;
    tRefPtr<tTrailBlock> read = MakeRef<tTrailBlock>();
    if (!read || !_ReadBlock(&slot, &sequence, read.Get()) || !_ValidSlot(slot)) return;
    tStoredTrail* trail = mTrails[slot].Get();
    if (!trail && !_NewTrail(slot, &trail)) return;
    read->mSequence = static_cast<int32_t>(sequence);
    read->mHandle = offset;
    read->mSaved = 1;
    // A second record with the same sequence number is another copy of the block. The one loaded
    // last takes its place without a new charge, and the other is deleted unless both are the same
    // record.
    for (uint16_t b = 0; b < trail->mBlockCount; ++b) {
        if (trail->mBlocks[b]->mSequence != read->mSequence) continue;
        if (trail->mBlocks[b]->mHandle != offset)
            mStore.DeleteLogRecord(trail->mBlocks[b]->mHandle);
        trail->mBlocks[b] = read;
        return;
    }
    // Blocks are added in the order they are loaded, not by sequence; _FixUp sorts them.
    if (trail->mBlockCount < tStoredTrail::kMaxBlocks && mStore.Charge(kBlockCost, kCeiling)) {
        trail->mBlocks[trail->mBlockCount++] = read;
        return;
    }
    mStore.DeleteLogRecord(offset);
}

bool tTrailStore::_RelocateHeader(int32_t newOffset, int32_t oldOffset) {
    int16_t slot = -1;
    mStore.Log().ReadInt16(&slot);
    tStoredTrail* trail = _Trail(slot);
    // Only the record the trail refers to is claimed. A replaced copy with the same slot has a
    // different offset and gives false.
    if (!trail || trail->mHandle != oldOffset) return false;
    trail->mHandle = newOffset;
    return true;
}

bool tTrailStore::_RelocateBlock(int32_t newOffset, int32_t oldOffset) {
    int16_t slot = -1;
    uint32_t sequence = 0;
    mStore.Log().ReadInt16(&slot).ReadUInt32(&sequence);
    tStoredTrail* trail = _Trail(slot);
    if (!trail) return false;
    for (uint16_t b = 0; b < trail->mBlockCount; ++b) {
        tTrailBlock& block = *trail->mBlocks[b];
        // The offset is compared as well as the sequence number, because an older copy of the
        // block can carry the same number.
        if (block.mSequence == static_cast<int32_t>(sequence) && block.mHandle == oldOffset) {
            block.mHandle = newOffset;
            return true;
        }
    }
    return false;
}

void tTrailStore::_FixUp() {
    for (int16_t i = 0; i < mCount; ++i) {
        tStoredTrail& trail = *mTrails[mList[i]];
        // The steps below read the last block, which an empty trail does not have.
        if (trail.mBlockCount == 0) continue;
        // Blocks in ascending sequence (insertion sort: the log order is nearly sorted).
        for (uint16_t b = 1; b < trail.mBlockCount; ++b) {
            tRefPtr<tTrailBlock> block = trail.mBlocks[b];
            uint16_t at = b;
            while (at > 0 && trail.mBlocks[at - 1]->mSequence > block->mSequence) {
                trail.mBlocks[at] = trail.mBlocks[at - 1];
                --at;
            }
            trail.mBlocks[at] = block;
        }
        // A gap in the numbers means the points between are gone, so the line into the later block
        // is cut. With sequences 4, 5 and 7 the first point of block 7 loses its join. This needs
        // the sorted order from above.
        for (uint16_t b = 1; b < trail.mBlockCount; ++b) {
            tTrailBlock& block = *trail.mBlocks[b];
            if (block.mSequence != trail.mBlocks[b - 1]->mSequence + 1 && block.mCount > 0)
                block.mJoined[0] = 0;
        }
        // Without a header the maximum is unknown. Room for every block filled to the brim keeps
        // the trim below from dropping any recovered points.
        if (trail.mHandle == -1)
            trail.mMaxPoints = static_cast<int16_t>(tTrailBlock::kMaxPoints * trail.mBlockCount);
        // Numbering goes on after the highest sequence loaded, so new blocks sort behind the old
        // ones.
        trail.mNextSequence = trail.mBlocks[trail.mBlockCount - 1]->mSequence + 1;
        _Trim(trail, 0);
    }
}
