// Edit Position: a position typed in the user's coordinate format, three parts and (for UTM)
// the hemisphere. It reports a new or the unchanged given position when it closes; with an
// incomplete or invalid entry it asks to change it or to cancel without reporting.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "base/geo/MercatorPoint.h"
#include "gps/coords/CoordinateFormat.h"
#include "kernel/memory/RefPtr.h"
#include "windows/base/Window.h"

using tPositionChosenFn = void (*)(const tRefPtr<tWindow>& parent, const tMercatorPoint* position);

class tEditPositionPage : public tWindow {
public:
    static constexpr tWindowKey kKey{kCategoryPage, 2050};
    enum tSlot : int16_t { kPart0 = 0, kPart1 = 1, kPart2 = 2, kHemisphere = 3, kTitle = 4 };
    enum tEntryState : int32_t { kNewPosition = 0, kUnchanged = 1, kIncomplete = 2, kInvalid = 3 };

    // position is read at construction when given.
    tEditPositionPage(const tRefPtr<tWindow>& parent, uint8_t given, const tMercatorPoint* position,
                      tPositionChosenFn chosen);
    static std::span<const tWindowLayoutRecord> LayoutTable();

    void Close() override;
    void OnMessageBoxAnswer(int16_t answer) override;
    void OnControlChanged(int16_t slot) override;
    void CreateControls() override;
    void InitControls() override;

    int32_t ParseEntry();
    int32_t EntryState() const { return mState; }
    const tMercatorPoint& Position() const { return mPosition; }
    int32_t Format() const { return mFormatNumber; }

private:
    std::unique_ptr<tControl> mSlots[5];
    tFocusNeighbours mRows[5];
    uint8_t mGiven = 0;
    tMercatorPoint mStart;
    tMercatorPoint mPosition;
    tPositionChosenFn mChosen = nullptr;
    int32_t mFormatNumber = 0;
    tCoordinateFormat mFormat;
    int32_t mState = kIncomplete;
};
