/*
 * Decodes a layer's run of chart object records and hands back one object per call.
 * ChartObjectWalkStart stores the layer's bounds in a tChartObjectWalk, and NextChartObject
 * resumes from that state. Next reads record heads in turn: _Record handles single objects and
 * opens lists, _Group can move the position past a whole group, and while a list is open
 * _ListObject takes its entries one by one. Both routes write the caller's record through _Fill,
 * and _Place then adds a point's position and tests it against the view.
 */
#include "charts/engine/objects/ChartObjectWalk.h"

#include <algorithm>

#include "base/numeric/NumericHelpers.h"
#include "charts/engine/ChartReader.h"
#include "charts/engine/ChartRecord.h"
#include "charts/engine/ChartViewTransform.h"
#include "charts/engine/layers/ChartLayerWalk.h"

namespace {

// Record types of an object list.
constexpr int32_t kListEnd = 0;
constexpr int32_t kGroup = 19;
constexpr int32_t kLine = 24;
// In types 25 and 26 each object has a second run of 4-byte entries after the first. Types 26 and
// 34 give one level in the list's head, while 25 and 33 give each object its own.
constexpr int32_t kLinesWithB = 25;
constexpr int32_t kLinesWithBOneLevel = 26;
constexpr int32_t kArea = 32;
constexpr int32_t kLines = 33;
constexpr int32_t kLinesOneLevel = 34;
constexpr int32_t kPoint = 40;
// Each point of type 41 brings its own class code. Types 42 and 45 state the class once in the
// list's head, and 45 also has one attribute block for the whole list.
constexpr int32_t kPointsMixed = 41;
constexpr int32_t kPoints = 42;
constexpr int32_t kSounding = 44;
constexpr int32_t kSoundings = 45;
constexpr int32_t kNoGeometry = 54;

// Bounds the shift in both directions. Stored differences stay below about 6.5e9, so even
// multiplied by 2^30 they fit in 64 bits.
constexpr int32_t kMaxShift = 30;

// Any width other than 1 or 2 is read as four bytes.
uint32_t _ReadCount(tChartCursor& cursor, int32_t width) {
    if (width == 1) return ChartReadU8(cursor);
    if (width == 2) return ChartReadU16(cursor);
    return ChartReadU32(cursor);
}

// Works in 64 bits, so a 32-bit count times 4 cannot wrap round and seem to fit. If the cursor has
// already passed end, the room left is negative and even a block of zero bytes is refused.
bool _Fits(const tChartCursor& cursor, int64_t bytes, int32_t end) {
    return bytes <= int64_t{end} - cursor.mPosition;
}

// Lives for a single NextChartObject call and holds references to the caller's cell and walk.
// Whatever must survive until the next call has to be kept in mWalk, not in a member here.
class tObjectWalker {
public:
    tObjectWalker(const tChartIndexedViewRecord& cell, tChartObjectWalk& walk,
                  tChartObjectRecord* object, uint32_t flags)
        : mResolution(cell.mResolution), mHandle(cell.mView.mCell.mHandle), mWalk(walk),
          mObject(object), mClip((flags & kObjectClipToView) != 0),
          mFilterLevel((flags & kObjectFilterLevel) != 0), mGuard(mHandle) {
        mShift = std::clamp(mResolution.mShift, -kMaxShift, kMaxShift);
        mView.mUnitShift = mShift;
        mView.mUnitOriginX = mResolution.mOriginX;
        mView.mUnitOriginY = mResolution.mOriginY;
        // The record keeps the view's size in stored units (the layer walk's node boxes are
        // stored units); boxes and points are compared at the drawing resolution.
        mViewWidth =
            _Drawing(int64_t{mResolution.mOriginX} + mResolution.mWidth, mResolution.mOriginX);
        mViewHeight =
            _Drawing(int64_t{mResolution.mOriginY} + mResolution.mHeight, mResolution.mOriginY);
        ChartCursorInit(mRecord.mCursor, mHandle, 0);
    }

    // Returns after each object found and goes on from mWalk at the next call. A walk that stopped
    // on a broken record reports that error once; later calls give kObjectListEnd.
    tChartStatus Next() {
        if (mWalk.state == kObjectWalkIdle) return kObjectWalkNotStarted;
        if (mWalk.state == kObjectWalkEnded) return kObjectListEnd;
        if (mWalk.state == kObjectWalkBegin) {
            mWalk.position = mWalk.listStart;
            mWalk.listType = 0;
            mWalk.groupInside = 0;
            mWalk.state = kObjectWalkGoing;
        }
        for (;;) {
            // An open list is used up before the next record head is read. _ListObject clears
            // listType when it is done, and the loop then carries on at mWalk.position.
            if (mWalk.listType != 0) {
                const tChartStatus status = _ListObject();
                if (status != kNone) return status;
                continue;
            }
            // A listEnd of 0 sets no bound of its own, which leaves only the guard to stop the
            // walk.
            if ((mWalk.listEnd > 0 && mWalk.position >= mWalk.listEnd) ||
                !mGuard.Allows(mWalk.position)) {
                return _End(kObjectListEnd);
            }
            ChartCursorSetPosition(mRecord.mCursor, mWalk.position);
            const int32_t type = ChartReadRecordHead(mRecord);
            // The position moves past the record before its content is handled. Filtered records
            // and finished lists therefore need no further step, and _Group can overwrite the
            // position with its jump; set afterwards, it would undo that jump.
            mWalk.position = mRecord.mDataEnd;
            // A record without the key flag is passed over whatever its type, even a list end.
            if (!ChartRecordKeyFlag(mRecord.mTag)) continue;
            const tChartStatus status = _Record(type);
            // Anything but kNone leaves the loop, so this relies on kChartSuccess not being 0.
            if (status != kNone) return status;
        }
    }

private:
    // "Nothing yet": the walk goes on.
    static constexpr tChartStatus kNone = 0;

    // Clears the open list along with the state, so every way of ending leaves the walk in the
    // same condition.
    tChartStatus _End(tChartStatus status) {
        mWalk.state = kObjectWalkEnded;
        mWalk.listType = 0;
        return status;
    }

    // Converts a stored coordinate to drawing units relative to the view's origin. The right shift
    // rounds down: with shift 2 and origin 1000, 1003 gives 0 and 999 gives -1, so a point just
    // left of the view stays outside it. A shift of -3 multiplies by 8.
    int32_t _Drawing(int64_t stored, int32_t origin) const {
        const int64_t v = stored - origin;
        return SaturateToInt32(mShift >= 0 ? v >> mShift : v * (int64_t{1} << -mShift));
    }

    // One bit for each side the point lies beyond: 1 left, 2 right, 4 below zero in y, 8 at or
    // past the height. The far edges are exclusive: for a width of 100, x = 99 is inside and x =
    // 100 sets bit 2.
    static uint8_t _Outcode(int64_t x, int64_t y, int64_t width, int64_t height) {
        return static_cast<uint8_t>((x < 0 ? 1 : 0) | (x >= width ? 2 : 0) | (y < 0 ? 4 : 0) |
                                    (y >= height ? 8 : 0));
    }

    // Both corners inside: inside; both outside on one side: outside (unless the box crosses
    // the 180th meridian, its right x left of its left x); otherwise partly.
    uint8_t _Classify(const int32_t box[4], bool mayWrap) const {
        const uint8_t a = _Outcode(box[0], box[1], mViewWidth, mViewHeight);
        const uint8_t b = _Outcode(box[2], box[3], mViewWidth, mViewHeight);
        if (a == 0 && b == 0) return kObjectInside;
        // A shared bit means both corners lie beyond the same side. In a 100 by 100 view, corners
        // (-10, 20) and (150, 40) give codes 1 and 2, share nothing and count as partly; (-10, -5)
        // and (-1, 200) give 5 and 9, share bit 1 and are outside.
        if ((a & b) != 0 && !(mayWrap && box[2] < box[0])) return kObjectOutside;
        return kObjectPartly;
    }

    // The high four bits are the lowest level and the low four the highest, both included: 0x25
    // passes at levels 2 to 5.
    bool _LevelPasses(uint8_t level) const {
        if (!mFilterLevel) return true;
        return (level >> 4) <= mResolution.mLevel && mResolution.mLevel <= (level & 15);
    }

    void _ShortBox(int32_t box[4]) {
        tChartCursor& c = mRecord.mCursor;
        box[0] = _Drawing(ChartReadU16(c), mResolution.mOriginX);
        box[1] = _Drawing(ChartReadU16(c), mResolution.mOriginY);
        box[2] = _Drawing(ChartReadU16(c), mResolution.mOriginX);
        box[3] = _Drawing(ChartReadU16(c), mResolution.mOriginY);
    }

    // A list's origin (u32 x, y) and its box (u16 width and height added).
    void _OriginBox(int32_t box[4]) {
        tChartCursor& c = mRecord.mCursor;
        const uint32_t x = ChartReadU32(c);
        const uint32_t y = ChartReadU32(c);
        const uint16_t width = ChartReadU16(c);
        const uint16_t height = ChartReadU16(c);
        mWalk.listOriginX = static_cast<int32_t>(x);
        mWalk.listOriginY = static_cast<int32_t>(y);
        box[0] = _Drawing(x, mResolution.mOriginX);
        box[1] = _Drawing(y, mResolution.mOriginY);
        // The sum is made in 64 bits, so an origin near the top of the 32-bit range does not wrap
        // to a small x. The origin kept in mWalk is the base for the offsets _ListObject reads
        // later.
        box[2] = _Drawing(int64_t{x} + width, mResolution.mOriginX);
        box[3] = _Drawing(int64_t{y} + height, mResolution.mOriginY);
    }

    // The attribute length and block: false when the block runs past end.
    bool _Attributes(int32_t width, int32_t end, int32_t* position, int32_t* length) {
        tChartCursor& c = mRecord.mCursor;
        const uint32_t n = _ReadCount(c, width);
        if (!_Fits(c, n, end)) return false;
        *position = c.mPosition;
        *length = static_cast<int32_t>(n);
        ChartCursorSkip(c, n);
        return true;
    }

    // Skips a count of 4-byte entries; false when they run past end.
    bool _SkipEntries(int32_t width, int32_t end) {
        tChartCursor& c = mRecord.mCursor;
        const uint32_t n = _ReadCount(c, width);
        if (!_Fits(c, int64_t{n} * 4, end)) return false;
        ChartCursorSkip(c, int64_t{n} * 4);
        return true;
    }

    // Resets the whole record first, so box, depth and the point's place must be written after
    // this call or they are lost.
    void _Fill(int32_t type, uint16_t tag, uint8_t width, uint8_t cls, uint8_t level,
               int32_t attributePosition, int32_t attributeLength, int32_t dataEnd,
               uint8_t visibility) {
        tChartObjectRecord& o = *mObject;
        o = tChartObjectRecord{};
        o.recordType = type;
        o.tagBit14 = (tag >> 14) & 1;
        o.lengthWidth = width;
        o.levelMin = level >> 4;
        o.levelMax = level & 15;
        o.classCode = cls;
        o.attributePosition = attributePosition;
        o.attributeLength = attributeLength;
        // Takes the cursor's present position, so for lines and areas the caller must have it
        // standing on the segment count.
        o.geometryPosition = mRecord.mCursor.mPosition;
        o.dataEnd = dataEnd;
        std::copy(mWalk.groupBox, mWalk.groupBox + 4, o.groupBox);
        o.groupInside = mWalk.groupInside;
        o.listOriginX = mWalk.listOriginX;
        o.listOriginY = mWalk.listOriginY;
        o.visibility = visibility;
        if (mWalk.layer) {
            // The class code is one byte and the mask table has 256 rows, so the index needs no
            // range check.
            o.presenceMask[0] = mWalk.layer->mMasks[cls][0];
            o.presenceMask[1] = mWalk.layer->mMasks[cls][1];
            o.unitKind = mWalk.layer->mUnitKind;
        }
    }

    // Places the object's point; false when clipping rejects it.
    bool _Place(int32_t x, int32_t y) {
        const tChartPixel pixel = UnitsToPixels(mView, tChartPoint{x, y});
        mObject->x = x;
        mObject->y = y;
        mObject->pixelX = pixel.x;
        mObject->pixelY = pixel.y;
        return !mClip ||
               (pixel.x >= 0 && pixel.x < mViewWidth && pixel.y >= 0 && pixel.y < mViewHeight);
    }

    // Saves what a later call needs to go on with the list, as the record cursor is built anew
    // each time. The caller has already moved the cursor past the list's head, so listNext is the
    // first entry.
    void _BeginList(int32_t type, uint8_t cls, uint8_t level, uint8_t visibility) {
        mWalk.listType = type;
        mWalk.listTag = mRecord.mTag;
        mWalk.listWidth = mRecord.mLengthWidth;
        mWalk.listNext = mRecord.mCursor.mPosition;
        mWalk.listDataEnd = mRecord.mDataEnd;
        mWalk.listClass = cls;
        mWalk.listLevel = level;
        mWalk.listVisibility = visibility;
    }

    tChartStatus _Record(int32_t type) {
        tChartCursor& c = mRecord.mCursor;
        const int32_t width = mRecord.mLengthWidth;
        const int32_t end = mRecord.mDataEnd;
        int32_t box[4] = {};
        int32_t attributes = 0, length = 0;
        switch (type) {
            case kListEnd:
                return _End(kObjectListEnd);
            case kGroup:
                return _Group();
            case kLine:
            case kArea: {
                _ShortBox(box);
                const uint8_t cls = ChartReadU8(c);
                const uint8_t level = ChartReadU8(c);
                // The length is checked before the filters, so a broken count ends the walk even
                // for an object that would have been filtered out.
                if (!_Attributes(width, end, &attributes, &length))
                    return _End(kObjectCountTooLarge);
                // Without clipping the box is not tested, and partly makes no claim that the
                // object lies wholly inside.
                const uint8_t visibility = mClip ? _Classify(box, false) : kObjectPartly;
                if (visibility == kObjectOutside || !_LevelPasses(level)) return kNone;
                _Fill(type, mRecord.mTag, width, cls, level, attributes, length, end, visibility);
                std::copy(box, box + 4, mObject->box);
                return kChartSuccess;
            }
            case kLinesWithB:
            case kLinesWithBOneLevel:
            case kLines:
            case kLinesOneLevel: {
                _ShortBox(box);
                const uint8_t cls = ChartReadU8(c);
                const bool oneLevel = type == kLinesWithBOneLevel || type == kLinesOneLevel;
                // 0xF stands for levels 0 to 15, as these lists are filtered object by object in
                // _ListObject.
                const uint8_t level = oneLevel ? ChartReadU8(c) : 0xF;
                const uint8_t visibility = mClip ? _Classify(box, false) : kObjectPartly;
                // Returning before _BeginList drops the whole list, because mWalk.position already
                // stands behind its record.
                if (visibility == kObjectOutside || (oneLevel && !_LevelPasses(level)))
                    return kNone;
                _BeginList(type, cls, level, visibility);
                std::copy(box, box + 4, mWalk.listBox);
                return kNone;
            }
            case kPoint:
            case kSounding: {
                const uint8_t cls = ChartReadU8(c);
                const uint8_t level = ChartReadU8(c);
                if (!_Attributes(width, end, &attributes, &length))
                    return _End(kObjectCountTooLarge);
                const uint16_t depth = type == kSounding ? ChartReadU16(c) : 0;
                const uint32_t x = ChartReadU32(c);
                const uint32_t y = ChartReadU32(c);
                // The fixed fields are read first and checked once here, before any of them is
                // used.
                if (c.mPosition > end) return _End(kObjectCountTooLarge);
                if (!_LevelPasses(level)) return kNone;
                _Fill(type, mRecord.mTag, width, cls, level, attributes, length, end,
                      kObjectPartly);
                if (type == kSounding) mObject->depth = ChartDepthFromCode(depth);
                // By now the caller's record is already overwritten, so its content counts only
                // when the walk returns success.
                if (!_Place(static_cast<int32_t>(x), static_cast<int32_t>(y))) return kNone;
                return kChartSuccess;
            }
            case kPointsMixed:
            case kPoints:
            case kSoundings: {
                _OriginBox(box);
                const uint8_t cls = type == kPointsMixed ? 0 : ChartReadU8(c);
                const uint8_t level = ChartReadU8(c);
                if (type == kSoundings) {
                    if (!_Attributes(width, end, &attributes, &length))
                        return _End(kObjectCountTooLarge);
                    // Kept in the walk because the block is read once, while each sounding
                    // returned later refers to it.
                    mWalk.listAttributePosition = attributes;
                    mWalk.listAttributeLength = length;
                }
                const uint8_t visibility = mClip ? _Classify(box, false) : kObjectPartly;
                if (visibility == kObjectOutside || !_LevelPasses(level)) return kNone;
                _BeginList(type, cls, level, visibility);
                return kNone;
            }
            case kNoGeometry: {
                const uint8_t cls = ChartReadU8(c);
                if (!_Attributes(width, end, &attributes, &length))
                    return _End(kObjectCountTooLarge);
                // With no box or place to test and the full level range, these objects are
                // returned whatever the flags say.
                _Fill(type, mRecord.mTag, width, cls, 0x0F, attributes, length, end,
                      kObjectPartly);
                return kChartSuccess;
            }
            default:
                return kNone;  // other types are passed over whole
        }
    }

    tChartStatus _Group() {
        tChartCursor& c = mRecord.mCursor;
        const bool longForm = ((mRecord.mTag >> 8) & 3) != 0;
        int32_t box[4] = {};
        if (longForm) {
            for (int32_t& v : box) v = static_cast<int32_t>(ChartReadU32(c));
        } else {
            _ShortBox(box);
        }
        std::copy(box, box + 4, mWalk.groupBox);
        // Cleared for every group, or the flag of an earlier group inside the view would carry
        // over to this one.
        mWalk.groupInside = 0;
        if (!mClip) return kNone;
        const uint8_t visibility = _Classify(box, longForm);
        if (visibility != kObjectOutside) {
            mWalk.groupInside = visibility == kObjectInside ? 1 : 0;
            return kNone;
        }
        // Only forward and inside the object list: a backward jump would walk in a circle.
        const uint32_t jump = ChartReadU32(c);
        const int64_t limit = mWalk.listEnd > 0 ? mWalk.listEnd : mGuard.ChartBytes();
        // The jump must land between the end of this record and the limit, both included. With a
        // record ending at 500 and a list ending at 2000, 500 and 2000 are accepted, while 499 or
        // 2001 ends the walk. The lower bound makes every jump move forward.
        if (jump < static_cast<uint32_t>(mRecord.mDataEnd) || jump > limit)
            return _End(kObjectBadJump);
        mWalk.position = static_cast<int32_t>(jump);
        return kNone;
    }

    // The next object of the list record being walked.
    tChartStatus _ListObject() {
        tChartCursor& c = mRecord.mCursor;
        const int32_t type = mWalk.listType;
        const int32_t end = mWalk.listDataEnd;
        const int32_t width = mWalk.listWidth;
        if (mWalk.listNext >= end) {
            mWalk.listType = 0;
            return kNone;
        }
        ChartCursorSetPosition(c, mWalk.listNext);
        // These start values matter for soundings, which share the list's block. For the other
        // types _Attributes replaces them.
        int32_t attributes = mWalk.listAttributePosition;
        int32_t length = mWalk.listAttributeLength;
        switch (type) {
            case kLinesWithB:
            case kLinesWithBOneLevel:
            case kLines:
            case kLinesOneLevel: {
                const bool ownLevel = type == kLinesWithB || type == kLines;
                const uint8_t level = ownLevel ? ChartReadU8(c) : mWalk.listLevel;
                if (!_Attributes(width, end, &attributes, &length))
                    return _End(kObjectCountTooLarge);
                // Remembers the segment count's place, as the entries must be skipped to find the
                // next object. With width 1 and an object at 100 holding its own level, 5
                // attribute bytes and 3 segments, the attributes start at 102, the count is at 107
                // and a list without second entries continues at 120.
                const int32_t geometry = c.mPosition;
                if (!_SkipEntries(width, end)) return _End(kObjectCountTooLarge);
                if ((type == kLinesWithB || type == kLinesWithBOneLevel) &&
                    !_SkipEntries(width, end)) {
                    return _End(kObjectCountTooLarge);
                }
                // Set before the level test, or a filtered object would be read again without end.
                mWalk.listNext = c.mPosition;
                if (ownLevel && !_LevelPasses(level)) return kNone;
                // Goes back to the segment count so that _Fill records it as geometryPosition.
                ChartCursorSetPosition(c, geometry);
                _Fill(type, mWalk.listTag, mWalk.listWidth, mWalk.listClass, level, attributes,
                      length, end, mWalk.listVisibility);
                std::copy(mWalk.listBox, mWalk.listBox + 4, mObject->box);
                return kChartSuccess;
            }
            default: {
                const uint8_t cls = type == kPointsMixed ? ChartReadU8(c) : mWalk.listClass;
                if (type != kSoundings && !_Attributes(width, end, &attributes, &length))
                    return _End(kObjectCountTooLarge);
                const uint16_t depth = type == kSoundings ? ChartReadU16(c) : 0;
                const uint16_t dx = ChartReadU16(c);
                const uint16_t dy = ChartReadU16(c);
                if (c.mPosition > end) return _End(kObjectCountTooLarge);
                mWalk.listNext = c.mPosition;
                _Fill(type, mWalk.listTag, mWalk.listWidth, cls, mWalk.listLevel, attributes,
                      length, end, mWalk.listVisibility);
                if (type == kSoundings) mObject->depth = ChartDepthFromCode(depth);
                // Added as unsigned numbers, where passing the 32-bit limit wraps instead of being
                // undefined.
                const uint32_t x = static_cast<uint32_t>(mWalk.listOriginX) + dx;
                const uint32_t y = static_cast<uint32_t>(mWalk.listOriginY) + dy;
                if (_Place(static_cast<int32_t>(x), static_cast<int32_t>(y)))
                    return kChartSuccess;
                // The points are sorted by x: past the view's right edge none can follow.
                if (mObject->pixelX >= mViewWidth) mWalk.listType = 0;
                return kNone;
            }
        }
    }

    const tCellResolution& mResolution;
    int32_t mHandle;
    tChartObjectWalk& mWalk;
    tChartObjectRecord* mObject;
    bool mClip;
    bool mFilterLevel;
    int32_t mShift = 0;
    int32_t mViewWidth = 0;  // the view at the drawing resolution
    int32_t mViewHeight = 0;
    tChartViewTransform mView;
    // Members are built in the order declared, so mHandle must stay above this one, which is
    // constructed from it.
    tChartWalkGuard mGuard;
    tChartRecordCursor mRecord;
};

}  // namespace

void ChartObjectWalkStart(tChartObjectWalk& walk, const tLayerObject& layer) {
    walk = tChartObjectWalk{};
    walk.state = kObjectWalkBegin;
    walk.layer = &layer;
    // Capped before the cast, as a larger value would turn negative. For the end below, that would
    // read as no bound at all.
    walk.listStart = static_cast<int32_t>(std::min<uint32_t>(layer.mListStart, INT32_MAX));
    walk.listEnd = static_cast<int32_t>(std::min<uint32_t>(layer.mListEnd, INT32_MAX));
}

// Flags and view may differ between calls, but a list already open keeps the visibility and the
// level decision made at its head.
tChartStatus NextChartObject(const tChartIndexedViewRecord& cell, tChartObjectWalk& walk,
                             tChartObjectRecord* object, uint32_t flags) {
    tObjectWalker walker(cell, walk, object, flags);
    return walker.Next();
}

// Bits 0 to 11 hold the number, bit 13 makes it negative and bits 14 and 15 choose the scale; bit
// 12 is ignored. 0x007B is 123 tenths, or 12.3; 0x407B is 123; 0x2FFB is 4091 - 4096 = -5 tenths,
// or -0.5.
double ChartDepthFromCode(uint16_t code) {
    static constexpr double kScales[] = {0.1, 1, 10, 100};
    int32_t value = code & 0xFFF;
    if (code & 0x2000) value -= 4096;
    return value * kScales[code >> 14];
}

tS57ObjectView S57ObjectViewOf(const tChartObjectRecord& object, int32_t handle) {
    tS57ObjectView view;
    view.handle = handle;
    view.levelMin = object.levelMin;
    view.levelMax = object.levelMax;
    view.classCode = object.classCode;
    // Capped to what an int16_t holds: a block of 40000 bytes is given as 32767 instead of a
    // negative count.
    view.attributeCount = static_cast<int16_t>(std::min(object.attributeLength, 32767));
    view.dataPosition = object.attributePosition;
    view.readPosition = object.attributePosition;
    view.mask[0] = object.presenceMask[0];
    view.mask[1] = object.presenceMask[1];
    view.depthUnit = static_cast<uint8_t>(object.unitKind);
    return view;
}
