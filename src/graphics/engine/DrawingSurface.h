// A raster target of the drawing engine: a 4-bit image stored rotated (one stored row per
// screen column, screen pixel (x, y) of a w × h surface at (u, v) = (h - y - 1, x)), an
// optional 1-bit edge plane for the polygon filler, and the drawing state with its stack of
// saved states. Surfaces are created by GraphicsCreateSurface and held through tSurfaceHandle;
// the task that draws on a surface owns it, so drawing takes no lock.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/engine/DrawingState.h"
#include "graphics/engine/GraphicsTypes.h"
#include "graphics/engine/GuardedBuffer.h"
#include "graphics/raster/PackedImage.h"
#include "kernel/memory/Object.h"
#include "kernel/memory/RefPtr.h"

class tGraphics;
class tString;
struct tSymbolItem;

// The polygon filler's scan state.
struct tPolygonScan {
    int32_t lowestRow = 0;
    int32_t highestRow = -1;
    int16_t direction = 0;       // +1 edges going up in v, -1 down, 0 none yet
    int16_t firstDirection = 0;  // of the contour
    // Points in stored coordinates; 64 bits wide, so that vertices far off the surface keep
    // their edges' slopes.
    int64_t lastU = -1;
    int64_t lastV = -1;
    int64_t firstU = -1;
    int64_t firstV = -1;
    bool hasLast = false;  // the contour has a previous vertex
};

class tDrawingSurface : public tObject {
public:
    // Builds the surface for the screen size; check Usable() afterwards. Charges the budget
    // of graphics.
    tDrawingSurface(tGraphics& graphics, tScreenSize size, bool plane, int32_t kind);
    ~tDrawingSurface() override;

    // Called by the handle when its last user lets go; the surface keeps its store.
    void Close() override {}

    // False when the pixel store (or a plane that was asked for) is missing.
    bool Usable() const;

    tPackedImage& Image() { return mImage; }
    const tPackedImage& Image() const { return mImage; }
    tScreenSize ScreenSize() const { return mImage.GetScreenSize(); }
    int32_t Kind() const { return mKind; }
    void SetKind(int32_t kind) { mKind = kind; }
    int32_t BytesCharged() const { return mBytesCharged; }
    int32_t SharedBytes() const { return mSharedBytes; }
    bool HasPlane() const { return mHasPlane; }
    uint32_t* Plane() const { return reinterpret_cast<uint32_t*>(mPlane.Data()); }
    int32_t PlaneWordsPerRow() const { return mPlaneWordsPerRow; }
    // Allocates the plane when there is none yet; false when it cannot.
    bool EnsurePlane();
    tPolygonScan& Scan() { return mScan; }

    tDrawingState& State() { return mState; }
    const tDrawingState& State() const { return mState; }
    int32_t SavedDepth() const { return mDepth; }
    void SaveState();
    void RestoreState();

    // Stored-coordinate pixel access, bounded by the image and its buffer.
    void PutPixel(int32_t u, int32_t v, tGreyLevel grey) { mImage.SetPixel(u, v, grey); }
    tGreyLevel GetPixel(int32_t u, int32_t v) const { return mImage.GetPixel(u, v); }
    void FillStored(int32_t u0, int32_t v0, int32_t u1, int32_t v1, tGreyLevel grey) {
        mImage.FillRect(u0, v0, u1, v1, grey);
    }
    // Screen-coordinate conversion: u = H - y - 1, v = x with H the stored width.
    int32_t ToU(int32_t y) const { return mImage.Width() - y - 1; }

    // Hands the surface's frame to the LCD (when it is a whole 180 × 240 screen) and runs the
    // backlight time-out check, as GraphicsPresent does for its handle.
    void Present();

    // True when every buffer of the surface still has its guard bytes.
    bool BuffersIntact() const;

    // Drawing straight into the surface (text and images at a point).
    void DrawTextAtPoint(tScreenPoint point, const tString& text, int32_t flags);
    void DrawImageAtPoint(tScreenPoint point, const tSymbolItem& symbol, int32_t mode,
                          int32_t option);

private:
    tGraphics& mGraphics;
    tPackedImage mImage;
    int32_t mKind = 0;
    int32_t mBytesCharged = 0;
    int32_t mSharedBytes = 0;
    bool mHasPlane = false;
    tGuardedBuffer mPlane;
    int32_t mPlaneWordsPerRow = 0;
    tPolygonScan mScan;
    tDrawingState mState;
    int32_t mDepth = 0;
    std::array<tRefPtr<tDrawingState>, kSavedStateSlots> mSaved;
};
