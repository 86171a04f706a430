// A table of rows and columns whose cells hold texts or symbols, given up front or filled
// lazily by the page's callbacks while painting.
#pragma once

#include <vector>

#include "graphics/controls/FieldControl.h"
#include "graphics/controls/ScrollBar.h"

using tColumnTextSource = void (*)(void* userData, int32_t row, tString* text, bool* enabled);
using tColumnSymbolSource = void (*)(void* userData, int32_t row, int32_t* symbolSet,
                                     int32_t* symbol);
// A resolver that answers true has given the cell's final content and is not asked again.
using tTextCellResolver = bool (*)(void* context, int32_t row, tString* text);
using tSymbolCellResolver = bool (*)(void* context, int32_t row, int32_t* symbolSet,
                                     int32_t* symbol);

struct tTextCell {
    tString text;
    tTextCellResolver resolver = nullptr;
    void* context = nullptr;
    bool enabled = true;
};

struct tSymbolCell {
    int32_t symbol = 0;
    int32_t symbolSet = 0;
    tSymbolCellResolver resolver = nullptr;
    void* context = nullptr;
};

struct tListColumn {
    tString title;
    int16_t left = 0, right = 0;  // inside the content area
    int32_t kind = 0;             // 0 text, otherwise symbols
    bool alignRight = false;      // symbols end at the column's right edge, else centred
    std::vector<tTextCell> textCells;
    int32_t font = 11;
    int16_t metricSum = 0;
    std::vector<tSymbolCell> symbolCells;
    void* userData = nullptr;
    tColumnTextSource textSource = nullptr;
    tColumnSymbolSource symbolSource = nullptr;
};

class tColumnList : public tFieldControl {
public:
    tColumnList(tScreenPoint position, tScreenSize size, const tDrawingContext& context,
                bool captionRow);
    static constexpr int32_t kType = 9;
    int32_t GetType() const override { return kType; }
    void Paint(bool active) override;
    void Layout() override { Relayout(); }
    void DrawHelp() override;
    uint8_t OnDownKey(bool pressed) override;
    uint8_t OnUpKey(bool pressed) override;
    uint8_t OnLeftKey(bool pressed) override;
    uint8_t OnRightKey(bool pressed) override;
    void SetEditing(bool editing) override;
    void EndEditing() override;

    void Clear();
    void AddColumn(int32_t kind, int16_t left, int16_t right, int32_t font,
                   tColumnTextSource textSource, tColumnSymbolSource symbolSource, void* userData);
    // False for a column that does not exist.
    bool SetColumnTitle(int32_t column, const tString& text);
    bool AddTextCell(int32_t column, const tString& text, bool enabled);
    bool AddTextCellResolver(int32_t column, tTextCellResolver resolver, void* context,
                             bool enabled);
    bool AddSymbolCell(int32_t column, int32_t symbolSet, int32_t symbol);
    bool AddSymbolCellResolver(int32_t column, tSymbolCellResolver resolver, void* context);
    void SetRowCount(int32_t n);
    void SetSelection(int32_t index, bool centre);
    void ScrollTo(int32_t index);
    // Rows that fit the content area; 0 before the first column gives the rows a height.
    int32_t VisibleRows() const;
    void SetVScrollAllowed(bool allowed);
    void SetHScrollAllowed(bool allowed);
    void Relayout();

    tScrollBar mVBar, mHBar;
    uint16_t mDownRepeat = 0, mUpRepeat = 0;
    int32_t mStep = 1;
    std::vector<tListColumn> mColumns;
    int32_t mTopRow = 0;
    int32_t mSelection = 0, mSavedSelection = 0;
    int16_t mHOffset = 0;
    int32_t mRowCount = 0;
    int16_t mWidest = 0;
    int16_t mRowHeight = 0;
    int16_t mBaselineShift = 0;
    int16_t mMaxDescent = 0;
    bool mCaptionRow = false;
    bool mHeaderRow = false;
    bool mSelectionShown = true;
    bool mAccelerate = true;
    bool mVScrollAllowed = true, mHScrollAllowed = true;

private:
    tListColumn* Column(int32_t column);
    void CellAdded(int32_t column);
    int16_t ContentTop() const;
    uint8_t Step(bool pressed, bool down);
    uint8_t Scroll(bool pressed, bool right);
};
