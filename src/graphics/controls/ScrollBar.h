// A scroll bar with an arrow cell at each end; the list controls and the text view embed it
// to show which part of their content is visible.
#pragma once

#include "graphics/controls/Control.h"

class tScrollBar : public tControl {
public:
    tScrollBar(tScreenPoint position, tScreenSize size, const tDrawingContext& context,
               bool vertical);
    static constexpr int32_t kType = 3;
    int32_t GetType() const override { return kType; }
    void Paint(bool active) override;
    void Layout() override { Recompute(); }

    void SetRange(int32_t a, int32_t b);
    void SetMinThumb(int16_t n);
    void SetView(int32_t first, int32_t last);
    void Recompute();
    static constexpr int16_t Thickness() { return 11; }

    // Paints whichever of a control's two bars are shown, each clipped to itself, with the
    // control's own drawing context.
    static void PaintPair(tDrawingContext& context, tScrollBar& vertical, tScrollBar& horizontal,
                          bool active);
    // The same, then fills the corner cell between the bars when both are shown (clipped to
    // the control's rectangle).
    static void PaintPairWithCorner(tDrawingContext& context, tScrollBar& vertical,
                                    tScrollBar& horizontal, bool active,
                                    const tScreenRect& control);

    int16_t mCellSize = 11;
    bool mVertical = false;
    bool mHighlightThumb = false;
    int32_t mRangeMin = 0, mRangeMax = 100;
    int32_t mViewFirst = 0, mViewLast = 0;
    int16_t mMinThumb = 8;
    bool mHidden = false;
    int16_t mThumbStart = 0, mThumbEnd = 0;
};
