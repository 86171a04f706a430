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

// The cell and zoom a context's plain view shows (filled by the view selection).
struct tChartViewRecord {
    int32_t mChartHandle = 0;
    tChartCell mCell;  // number -1: no view
    int32_t mZoom = 0;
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
    int32_t mOpenChartCount = 0;
    tChartOpenChart mOpenCharts[kMaxOpenCharts];
    int32_t mCellCount = 0;  // plain cell directory
    tChartCell mCells[kMaxPlainCells];
    int32_t mIndexCount = 0;  // cell index of a cell-indexed chart
    tChartCell mIndex[kMaxIndexedCells];
    tChartSelection mSelection;
};

static_assert(std::is_trivially_copyable_v<tChartEngineContext>);
