// The engine's whole state for one user of the chart, zero-filled when the host allocates it. The
// host keeps three of them (0 position queries, 1 picks and station predictions, 2 map drawing) and
// copies context 0 into the other two as a plain block of memory, so everything here is trivially
// copyable. The host touches only the format kind, the prepared flag, the report mode and the
// cursor handles.
#pragma once

#include <cstdint>
#include <type_traits>

inline constexpr int32_t kChartFormatPlain = 0;
inline constexpr int32_t kChartFormatIndexed = 1;

inline constexpr int32_t kMaxPlainCells = 400;
inline constexpr int32_t kMaxIndexedCells = 500;
inline constexpr int32_t kMaxTextSets = 10;
inline constexpr int32_t kMaxTextRanges = 1500;
// The charts one context opens together: the host starts the engine on one chart.
inline constexpr int32_t kMaxOpenCharts = 1;

// The engine's copy of one cell of either format.
struct tChartCell {
    int32_t mHandle = 0;  // the chart's cursor handle
    int32_t mNumber = 0;  // index in the directory or the cell index; -1 none
    int32_t mLevel = 0;
    int32_t mScale = 0;  // scale unit x 4096
    int32_t mXMin = 0;
    int32_t mYMin = 0;
    int32_t mXMax = 0;
    int32_t mYMax = 0;
    int32_t mCellValue = 0;  // plain: the position of the cell's data
    // Head fields of an indexed cell's record 17 that other readers use.
    uint16_t mHeadWords[2] = {};
    uint16_t mMiddleWords[2] = {};
    int32_t mShiftedValue = 0;  // the first shifted int32
    uint16_t mTailWords[2] = {};
    int32_t mTailValues[4] = {};
    uint8_t mHasLevel = 0;    // indexed: 0 when its bounds or scale unit are out of range
    double mExtent = 0;       // north-south extent in metres
    double mLevelExtent = 0;  // the same divided by 2 to the power of the level
    double mCoordinateUnit = 0;
    double mResolutionExponent = 0;
    int32_t mCoordinateUnitShift = 0;
    int32_t mResolutionShift = 0;
};

// The cell and zoom a context's view shows and the view's place in the cell's raster (filled
// by the view selection).
struct tChartViewRecord {
    int32_t mChartHandle = 0;
    tChartCell mCell;  // number -1: no view
    int32_t mZoom = 0;
    int32_t mGridSize = 0;  // 256 << resolution shift
    int32_t mRasterWidth = 0;
    int32_t mRasterHeight = 0;
    double mUnitsPerPixelX = 0;
    double mUnitsPerPixelY = 0;
    double mZoomFactor = 1;  // 2^zoom
    double mWestDegrees = 0;
    double mWidthDegrees = 0;
    double mEastDegrees = 0;
    int32_t mOriginX = 0;  // the view's origin in the cell raster
    int32_t mOriginY = 0;
    int32_t mLowerX = 0;  // the view's corners and centre in raster pixels
    int32_t mLowerY = 0;
    int32_t mUpperX = 0;
    int32_t mUpperY = 0;
    int32_t mCentreX = 0;
    int32_t mCentreY = 0;
    double mViewScale = 0;
    double mGridOriginX = 0;  // minutes of arc
    double mGridOriginY = 0;
    double mGridStep = 0;  // minutes of arc
    int32_t mLast = 0;
};

// The drawing resolution the indexed presentation reads.
struct tCellResolution {
    int32_t mLevel = 0;  // display level
    int32_t mShift = 0;  // bits by which stored coordinates are finer than the drawing
    int32_t mOriginX = 0;
    int32_t mOriginY = 0;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
};

struct tChartIndexedViewRecord {
    tChartViewRecord mView;
    tCellResolution mResolution;
};

// A view's rotation: the angle, its reduction into the quadrant's +-45 degrees and the integer
// sines (x 1024) the point rotation uses.
struct tChartRotation {
    double mAngle = 0;    // radians
    double mReduced = 0;  // radians
    int32_t mCentreX = 0;  // raster pixels
    int32_t mCentreY = 0;
    int32_t mOffsetX = 0;
    int32_t mOffsetY = 0;
    int32_t mQuadrant = 1;
    int32_t mSin = 0;
    int32_t mCos = 1024;
    int32_t mMinusTanHalf = 0;
    int32_t mSinReduced = 0;
};

// Where a plain cell's line section is read: the section's cursor and the line in progress.
struct tChartLineState {
    int32_t mPosition = 0;  // the next byte to decode
    int32_t mLineStart = 0;
    int32_t mLineEnd = 0;  // where the line's bytes end: its next line, or the chart's end
    int32_t mNextLine = 0;  // 0: this is the last line
    int32_t mFracX = 0;
    int32_t mFracY = 0;
    uint8_t mInLine = 0;  // 1: mPosition is inside a line's coordinates
    uint8_t mDone = 0;
};

// The label and point section cursors of a plain cell.
struct tChartSectionState {
    int32_t mPosition = 0;
    int32_t mEnd = 0;  // points: the end of the values; labels: the current block's end
    int32_t mBaseX = 0;
    int32_t mBaseY = 0;
    uint8_t mDone = 0;
};

// The walk over an indexed cell's layer records.
struct tChartLayerWalk {
    int32_t mPosition = 0;  // the next record head
    int32_t mEnd = 0;       // the cell's records end here
    int32_t mLevel = 1;
    int32_t mKind38Count = 0;
};

// One chart the context opened: its handle and the bounds of its first cell.
struct tChartOpenChart {
    int32_t mHandle = 0;
    int32_t mXMax = 0;
    int32_t mYMax = 0;
    int32_t mXMin = 0;
    int32_t mYMin = 0;
};

// An entry of a cell-indexed chart's record 5.
struct tChartTextSet {
    uint8_t mId[2] = {};
    uint8_t mCharacterWidth = 0;  // 1: texts in 16-bit cells
    int32_t mPosition = 0;        // of the text set's first record
};

// One record 48 of the current text set.
struct tChartTextRange {
    uint16_t mLowest = 0;
    uint16_t mHighest = 0;
    int32_t mEntries = 0;  // position after the two keys
    int32_t mEnd = 0;      // the record's data end
};

// The selected chart of a cell-indexed context: its text sets and the dictionary of the
// current one.
struct tChartSelection {
    int32_t mHandle = 0;  // -1 after a reset: none
    int32_t mTextSetCount = 0;
    tChartTextSet mTextSets[kMaxTextSets];
    int32_t mCurrentTextSet = 0;
    int32_t mRangeCount = 0;
    tChartTextRange mRanges[kMaxTextRanges];
    uint8_t mDictionaryFull = 0;
    int32_t mResumePosition = 0;  // where a full dictionary stopped
};

struct tChartEngineContext {
    int32_t mFormatKind = kChartFormatPlain;
    int32_t mPrepared = 0;    // the cell-indexed drawing is prepared
    int32_t mReportMode = 0;  // object-report mode of picks
    int32_t mAreaWidth = 0;   // the drawing area in pixels
    int32_t mAreaHeight = 0;
    tChartViewRecord mView;
    tChartIndexedViewRecord mIndexedView;  // cell number -1: no view
    tChartRotation mRotation;
    int32_t mLevelLimit = 0;
    int32_t mRasterWidth = 0;  // the raster at zoom factor 1
    int32_t mRasterHeight = 0;
    uint32_t mVisibleKinds[8] = {};  // bit k of word k / 32: objects of kind k are drawn
    int32_t mLayerCount = 0;
    int32_t mLayerKind38Count = 0;
    double mDepthHistory[4] = {};  // metres, the latest first
    tChartLayerWalk mLayerWalk;
    int32_t mObjectList[64] = {};  // count-prefixed
    double mBaseViewScale = 0;  // the host's base view; 0: none
    tChartSectionState mLabels;  // the engine's label cursor
    int32_t mOpenChartCount = 0;
    tChartOpenChart mOpenCharts[kMaxOpenCharts];
    int32_t mCellCount = 0;  // plain cell directory
    tChartCell mCells[kMaxPlainCells];
    int32_t mIndexCount = 0;  // cell index of a cell-indexed chart
    tChartCell mIndex[kMaxIndexedCells];
    tChartSelection mSelection;
};

static_assert(std::is_trivially_copyable_v<tChartEngineContext>);
