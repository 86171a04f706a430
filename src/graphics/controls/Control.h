// The root of the window controls: a rectangle of the window's drawing context with a fitted
// caption in a font. Windows create, own, paint and feed keys to their controls.
#pragma once

#include <cstdint>

#include "base/text/String.h"
#include "graphics/engine/DrawingContext.h"
#include "graphics/engine/GraphicsTypes.h"

class tControl {
public:
    tControl(tScreenPoint position, tScreenSize size, const tDrawingContext& context);
    virtual ~tControl() = default;
    tControl(const tControl&) = delete;
    tControl& operator=(const tControl&) = delete;

    virtual int32_t GetType() const = 0;
    virtual void Paint(bool active);
    virtual tScreenRect GetRect() const { return {mLeft, mTop, mRight, mBottom}; }
    // Called after the edges change.
    virtual void Layout() {}

    void SetFont(int32_t font);
    // Fits the text into the control and stores it as the caption.
    void SetText(const tString& text);
    void SetCorners(tScreenPoint topLeft, tScreenPoint bottomRight);

    int16_t mLeft = 0, mTop = 0, mRight = 0, mBottom = 0;
    int16_t mWidth = 0, mHeight = 0;
    tDrawingContext mContext;
    tString mCaption;
    int32_t mFont = -1;
    int16_t mFontMetricB = 0;  // cap height: centres the check and radio symbols
    int16_t mFontMetricA = 0;  // top margin: left out of caption heights
    int16_t mCaptionWidth = 0, mCaptionHeight = 0;
    bool mEnabled = true;
    bool mVisible = true;
    bool mInteractive = false;
    bool mFitCaption = false;
    bool mPushStyle = false;

protected:
    // Caption flags plus the disabled look of a disabled control.
    int32_t TextFlags(int32_t flags) const { return mEnabled ? flags : flags | kTextDisabled; }
    void ReadMetrics();
    // Extra conditions of the caption fit in derived classes.
    virtual void AdjustFitArea(int16_t* width, int16_t* height) const;
};
