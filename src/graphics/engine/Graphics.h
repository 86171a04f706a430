// The drawing engine: one global tGraphics, guarded by its own kernel mutex (the Graphics
// lock), which every task calls directly in its own task. It hands out surfaces within a byte
// budget, keeps the colour map, the palettes, the symbol sets and the display settings, hands
// finished frames to the host LCD and runs the backlight with its automatic switch-off.
// The Graphics... free functions are the engine's entry points and forward to Graphics().
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "graphics/engine/DisplayHost.h"
#include "graphics/engine/GraphicsTypes.h"
#include "graphics/engine/GuardedBuffer.h"
#include "graphics/engine/SurfaceHandle.h"
#include "graphics/pictures/SymbolSet.h"
#include "kernel/tasks/KernelMutex.h"

struct tDisplaySettings;

// Surface kinds (the kind argument of creation). Every kind owns an ordinary 4-bit store;
// kind 3 lies over the shared off-screen buffer.
enum tSurfaceKind : int32_t {
    kSurfaceWindow = 0,
    kSurfaceMainScreen = 1,
    kSurfaceOffScreen = 2,
    kSurfaceShared = 3,
    kSurfaceStartup = 4,
};

enum tSurfaceResult : int32_t {
    kSurfaceOk = 0,
    kSurfaceFailed = 1,
};

// The display description (nothing in the system reads it).
struct tDisplayInfo {
    int16_t values[6] = {0, 256, kLcdWidth, kLcdHeight, 20, 10};
    double scale = 1.0;
};

inline constexpr int32_t kSurfaceBudgetBytes = 0x200000;
inline constexpr int32_t kSharedPixelBytes = 0x48000;
inline constexpr int32_t kSharedPlaneBytes = 0x15194;
inline constexpr int32_t kPaletteCount = 4;
inline constexpr int32_t kPaletteColors = 100;
inline constexpr int32_t kUserPalette = 3;

class tGraphics {
public:
    tGraphics();
    tGraphics(const tGraphics&) = delete;
    tGraphics& operator=(const tGraphics&) = delete;

    // The host hooks; connected by the application (and by tests) before drawing starts.
    void SetDisplayHost(const tDisplayHost& host);

    // Surfaces.
    int32_t CreateSurface(tScreenSize size, bool plane, int32_t kind, tSurfaceHandle* out);
    int32_t GetSurfaceSize(const tSurfaceHandle& handle, tScreenSize* size);
    void Present(const tSurfaceHandle& handle);
    void PresentSurface(tDrawingSurface& surface);
    void AttachToLcd(const tSurfaceHandle& handle);
    void SyncDisplay();
    // The byte count a surface request is charged: -1 when w or h is not positive.
    static int32_t SurfaceBytes(tScreenSize size, bool plane, int32_t kind);
    int32_t BytesInUse();

    // Backlight.
    void SetBacklight(bool on);
    bool GetBacklight() const { return mBacklightOn.load(std::memory_order_relaxed); }
    bool GetBacklightAutoOff() const { return mBacklightAutoOff.load(std::memory_order_relaxed); }
    void ToggleBacklight();
    void WakeBacklight();
    // Switches the light off once the time-out has passed since the last activity.
    void CheckBacklightTimeout();
    uint32_t BacklightTimeout();

    // Colours.
    tGreyLevel ColorValueToGrey(int32_t value) const { return (*mActiveColorMap)[value & 255]; }
    int32_t GetPaletteEntry(tLogicalColor logical, int32_t* value);
    void SetColorMapEntry(int32_t value, int32_t red, int32_t green, int32_t blue);
    int32_t GetColorMapEntry(int32_t value, int32_t* red, int32_t* green, int32_t* blue);
    int32_t SelectColorMap(int32_t index);
    void GetColorMap(int32_t* index) const { *index = mColorMapIndex; }
    int32_t DisplayMode();
    // The colour value of a logical colour in one palette (0 outside the table).
    int32_t PaletteValue(int32_t palette, tLogicalColor logical);
    // Copies up to 100 colour values into the user palette from logical colour 0 on.
    void SetUserPaletteColors(const uint8_t* values, int32_t count);

    void ApplyDisplaySettings(const tDisplaySettings& settings);
    int32_t GetDisplayInfo(tDisplayInfo* info);

    // Symbol sets: null for an index outside 0..99.
    tSymbolSet* SymbolSet(int32_t index);
    // Renders the palette icons of every symbol set again in the current display mode.
    void RenderPaletteIcons();

    // The shared off-screen buffer and its plane, allocated at the first request; false when
    // they cannot be. The in-use mark is not a refusal: surfaces of kind 3 share the pixels.
    bool TakeSharedBuffer(tGuardedBuffer* pixels, tGuardedBuffer* plane);
    void MarkSharedBufferInUse();
    // Clears the in-use mark when pixels is the shared buffer.
    void ReleaseSharedBuffer(const tGuardedBuffer& pixels);
    bool SharedBufferInUse();
    bool SharedBuffersIntact();

    // Surface construction and destruction charge and refund the budget through these.
    void Charge(int32_t bytes);
    void Refund(int32_t bytes);

    tKernelMutex& Lock() { return mLock; }
    tKernelMutex& BlitLock() { return mBlitLock; }
    uint32_t Now() const;
    const tDisplayHost& Host() const { return mHost; }

private:
    void _HandOver(tDrawingSurface& surface);

    std::array<tGreyLevel, 256> mColorMap;
    const std::array<tGreyLevel, 256>* mActiveColorMap = &mColorMap;
    std::array<std::array<uint8_t, kPaletteColors>, kPaletteCount> mPalettes;
    std::array<tSymbolSet, kSymbolSetCount> mSymbolSets{};
    tKernelMutex mLock;
    tKernelMutex mBlitLock;
    // Written under the Graphics lock; read without it.
    std::atomic<bool> mBacklightOn{false};
    std::atomic<bool> mBacklightAutoOff{false};
    uint32_t mLastActivity = 0;
    uint32_t mTimeout = 0;
    int32_t mBytesInUse = 0;
    int32_t mDisplayMode = 0;
    int32_t mColorMapIndex = 0;
    int16_t mLastAppliedLevel = -1;
    bool mLevelApplied = false;
    bool mSharedInUse = false;
    tGuardedBuffer mSharedPixels;
    tGuardedBuffer mSharedPlane;
    tDisplayHost mHost;
};

// The one drawing engine.
tGraphics& Graphics();

// Entry points.
int32_t GraphicsCreateSurface(tScreenSize size, bool plane, int32_t kind, tSurfaceHandle* out);
int32_t GraphicsGetSurfaceSize(const tSurfaceHandle& handle, tScreenSize* size);
void GraphicsPresent(const tSurfaceHandle& handle);
void GraphicsAttachToLcd(const tSurfaceHandle& handle);
void GraphicsSyncDisplay();
void GraphicsSetBacklight(bool on);
void GraphicsGetBacklight(bool* on);
void GraphicsGetBacklightAutoOff(bool* autoOff);
void GraphicsToggleBacklight();
void GraphicsWakeBacklight();
// The shared buffer is reserved at the first request; this hook does nothing.
void GraphicsReserveSharedBuffer(int32_t bytes);
int32_t GraphicsGetDisplayInfo(tDisplayInfo* info);
int32_t GraphicsGetPaletteEntry(tLogicalColor logical, int32_t* value);
void GraphicsSetColorMapEntry(int32_t value, int32_t red, int32_t green, int32_t blue);
int32_t GraphicsGetColorMapEntry(int32_t value, int32_t* red, int32_t* green, int32_t* blue);
int32_t GraphicsSelectColorMap(int32_t index);
void GraphicsGetColorMap(int32_t* index);
void GraphicsSetDisplayHost(const tDisplayHost& host);

// The Graphics server's task-table entry: registers server id 10, which takes no messages
// (its operations run in the callers' tasks); the map database builds its icons when it hears
// that the server is there.
struct tStacklessServerRecord;
void GraphicsServerEntry(tStacklessServerRecord* record);
