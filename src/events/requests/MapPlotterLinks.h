// What EventGenerator needs of the map database (server 4), the Plotter (server 17) and the
// map page's settings records, and of the trail recorder around a map draw. The map view is
// the Plotter's counted object, opaque here (the trail recorder draws through it when it is
// also a tTrailMapView). Each side registers its implementation; the default one posts
// nothing, reads view mode 0 and object options all off, and reaches the navigation monitor's
// trail recorder.
#pragma once

#include <cstdint>

#include "graphics/engine/GraphicsTypes.h"
#include "graphics/engine/SurfaceHandle.h"
#include "kernel/memory/CountedHandle.h"
#include "kernel/memory/Object.h"
#include "kernel/memory/RefPtr.h"
#include "kernel/messages/MailboxAddress.h"
#include "kernel/messages/Message.h"
#include "kernel/servers/ServerIds.h"

enum tPlotterReplyId : int16_t {
    kPlotDoneMessage = 6,
    kPlotPartMessage = 7,
    kPlotCancelledMessage = 8
};

// Plotter messages 6 (draw done) and 7 (partial result): number, slot, result and value;
// message 8 (cancelled): the number.
class tPlotReplyMessage : public tMessage {
public:
    explicit tPlotReplyMessage(int16_t id) : tMessage(kPlotterId, id) {}
    uint16_t mNumber = 0;
    int16_t mSlot = 0;
    uint8_t mResult = 0;
    uint16_t mValue = 0;
};

// The draw parameters passed on unchanged (the map index among them).
struct tDrawParameters {
    int32_t mValues[4] = {};
};

class tMapPlotterLinks {
public:
    virtual ~tMapPlotterLinks() = default;

    // Plotter: queue or restart the layered draw of one window; replies 6, 7, 8 to replyTo.
    virtual void RequestDraw(uint16_t /*number*/, int32_t /*windowId*/, tScreenSize /*size*/,
                             const tSurfaceHandle& /*a*/, const tSurfaceHandle& /*b*/,
                             const tRefPtr<tObject>& /*view*/, const tDrawParameters& /*params*/,
                             const tMailboxAddress& /*replyTo*/) {}
    virtual void CancelDraw(int32_t /*windowId*/, const tSurfaceHandle& /*surface*/) {}
    // The waypoints the shown-waypoints layer draws, replacing the previous list.
    virtual void SetShownWaypoints(const int16_t* /*numbers*/, int16_t /*count*/) {}
    // Database: the map items the renderer marks, replacing the previous list.
    virtual void SetMarkedItems(const tCountedHandle* /*items*/, int16_t /*count*/) {}

    // Settings record 29 of a map window (0..4): its view mode and the route index of modes 4
    // and 5; and the reset of the start-up: view mode 0, the flag byte too when asked.
    virtual void ReadMapViewMode(int32_t /*window*/, int32_t* mode, int32_t* routeIndex) {
        *mode = 0;
        *routeIndex = -1;
    }
    virtual void ResetMapViewState(int32_t /*window*/, bool /*clearFlag*/) {}
    // Writes the view mode of the window's view state (mode 2: ENTER deletes the icon under
    // the cursor).
    virtual void SetMapViewMode(int32_t /*window*/, int32_t /*mode*/) {}
    // Settings record 31 of a map slot: its nine flag bytes, of which the fifth shows the
    // trails and the sixth makes them flash (drawn on the second picture only).
    static constexpr int32_t kTrailsShownOption = 4;
    static constexpr int32_t kTrailsFlashOption = 5;
    virtual void LoadMapObjectOptions(int32_t /*slot*/, uint8_t flags[9]) {
        for (int32_t i = 0; i < 9; ++i) flags[i] = 0;
    }

    // The trail recorder: a map draw begins; the points recorded meanwhile are drawn onto the
    // finished map (or dropped, with no view and an empty surface).
    virtual void BeginMapDraw();
    virtual void DrawPendingOnSurface(const tRefPtr<tObject>& view, const tSurfaceHandle& surface);
};

tMapPlotterLinks& MapPlotterLinks();
// Null restores the default. The object must outlive its registration.
void RegisterMapPlotterLinks(tMapPlotterLinks* links);
