// The strip of small data boxes at the bottom of the compass, map and navigation pages: one
// 44 x 28 cell per data field of a box set (record 66), the position three cells wide. The host
// page creates it in its reload, opens it, reads its rectangle and steer-arrow flag, and lets it
// paint on the host's drawing context.
#pragma once

#include <cstdint>

#include "gps/coords/CoordinateFormat.h"
#include "kernel/memory/RefPtr.h"
#include "plotter/fields/DataBoxSet.h"
#include "plotter/fields/DataFieldItem.h"
#include "windows/base/Window.h"

// Where one box goes: the cell's top-left corner; the position box spans three cells and ends
// on the overlay's bottom row.
struct tDataBoxCell {
    int32_t id = 0;
    int16_t x = 0;
    int16_t y = 0;
};

// The box value shortened for a 44-pixel cell: clock times lose their seconds (and keep A or P
// after a narrow space), durations of an hour or more lose their seconds, and the off-course
// distance gets L or R for the side of the course line.
void AdjustDataBoxValue(int32_t id, int32_t valueKind, double crossTrack, tString* value);

class tDataBoxOverlay;

// Drops a host's overlay: first it leaves the event subscriptions its opening made, which hold a
// reference to it, so that no event reaches an overlay its host has replaced or closed.
void ReleaseDataBoxOverlay(tRefPtr<tDataBoxOverlay>* overlay);

class tDataBoxOverlay : public tWindow {
public:
    // Where the strip sits: 1 the bottom of the map and navigation pages, 3 the compass page
    // (its first two fields in the page's top corners).
    enum tPlace : int32_t { kPlaceStrip = 1, kPlaceCompass = 3 };
    static constexpr int16_t kCellWidth = 44;
    static constexpr int16_t kCellHeight = 28;

    // Until it is opened (window event 0) the overlay's rectangle is the host's.
    tDataBoxOverlay(const tWindowKey& hostKey, const tWindowRect& host,
                    const tMailboxAddress& owner, tKernelMutex* mutex,
                    const tDrawingContext& context, tWindowManager* manager, int32_t language,
                    int32_t setIndex, int32_t place);
    static tRefPtr<tDataBoxOverlay> Create(const tWindowKey& hostKey, const tWindowRect& host,
                                           const tMailboxAddress& owner, tKernelMutex* mutex,
                                           const tDrawingContext& context, tWindowManager* manager,
                                           int32_t language, int32_t setIndex, int32_t place);

    void OnActivated() override;  // registers menu row (4, 7)
    void ReloadSettings() override;
    void InitControls() override;
    void Paint() override;

    void Draw();
    void Layout();
    // The cells of the loaded set in drawing order, and the cell pitch; returns the count
    // (at most kMaxDataBoxes). The steer arrow takes no cell.
    int16_t PlaceCells(tDataBoxCell* cells, int16_t* pitch) const;

    bool HasSteerArrow() const { return mHasSteerArrow; }
    bool HasPosition() const { return mHasPosition; }
    int16_t SlotCount() const { return mSlotCount; }
    const tDataBoxSet& BoxSet() const { return mSet; }
    tDataFieldItem& Item() { return mItem; }

private:
    void _DrawPosition(int16_t c);
    void _DrawCell(int32_t id, int16_t x, int16_t y);

    bool mHasSteerArrow = false;
    bool mHasPosition = false;
    int32_t mSetIndex = 0;
    tDataBoxSet mSet;
    tDataFieldItem mItem;
    tWindowRect mHost;
    int16_t mMaximumHeight = 0;
    int16_t mSlotCount = 0;
    int32_t mPlace = kPlaceStrip;
    tCoordinateFormat mCoordinates;
};
