// The symbol picker: a grid of the 42 waypoint and icon symbols, 6 per row, in which the arrow
// keys move a cursor and ENTER picks the symbol under it. A child window of the page that
// asks; EXIT closes it without an answer.
#pragma once

#include <cstdint>

#include "base/text/String.h"
#include "kernel/memory/RefPtr.h"
#include "windows/actions/UserDataFunctions.h"
#include "windows/base/Window.h"

class tSelectSymbolPage : public tWindow {
public:
    static constexpr int32_t kColumns = 6;
    static constexpr int32_t kRows = 7;
    static constexpr int32_t kSymbolCount = kColumns * kRows;
    static constexpr int32_t kFirstSymbol = 10000;

    // Opens over the parent with the cursor on the symbol's cell (the first cell when the
    // symbol is not in the grid); chosen gets the parent and the picked symbol.
    tSelectSymbolPage(const tRefPtr<tWindow>& parent, int32_t symbol, tSymbolChosenFn chosen);

    // The grid's symbol at a cell index and its name in a language.
    static int32_t SymbolAt(int32_t index) { return kFirstSymbol + index; }
    static tString SymbolName(int32_t index, int32_t language);

    void OnUpKey(bool pressed) override;
    void OnDownKey(bool pressed) override;
    void OnLeftKey(bool pressed) override;
    void OnRightKey(bool pressed) override;
    void OnEnterKey(bool pressed) override;
    void Paint() override;

    int16_t Column() const { return mColumn; }
    int16_t Row() const { return mRow; }

private:
    // Steps the cursor by delta within 0..limit, or beeps once per hold at the edge.
    void _Step(int16_t* value, int32_t delta, int32_t limit, bool pressed);

    int16_t mColumn = 0;
    int16_t mRow = 0;
    tSymbolChosenFn mChosen = nullptr;
};
