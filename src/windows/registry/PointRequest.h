// How a page asks for a point and gets it back: the record travels, copied, through every page
// between the asking page (the requester) and the page that shows the chosen point, which
// offers the request's first action and hands the point back through the callbacks.
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"
#include "base/text/String.h"
#include "kernel/memory/RefPtr.h"

class tWindow;

// The point as a stored waypoint (its slot). The callback takes the requester's window mutex
// itself before it touches the requester.
using tPointWaypointCallback = void (*)(tRefPtr<tWindow> requester, uint16_t slot);
// The point as a position and a name.
using tPointPositionCallback = void (*)(tRefPtr<tWindow> requester, tMercatorPoint position,
                                        tString name);

struct tPointRequest {
    // A request that only shows a point offers the first action (go to the point).
    tPointRequest() = default;
    // Kind 0: the showing page offers no first action.
    explicit tPointRequest(uint8_t requestKind) : kind(requestKind) {}
    // A requester's request: the first action carries the label and hands the point back.
    tPointRequest(const tString& label, const tString& text, const tRefPtr<tWindow>& window,
                  tPointWaypointCallback onWaypoint, tPointPositionCallback onPosition)
        : kind(1),
          handBack(1),
          actionLabel(label),
          description(text),
          waypointCallback(onWaypoint),
          positionCallback(onPosition),
          requester(window) {}
    // A requester's request that takes the point back as a position: the first action carries
    // the label; word travels with the request.
    tPointRequest(const tString& label, const tString& text, const tRefPtr<tWindow>& window,
                  int32_t requestWord, tPointPositionCallback onPosition)
        : kind(1),
          handBack(1),
          actionLabel(label),
          description(text),
          word(requestWord),
          positionCallback(onPosition),
          requester(window) {}

    // 1: the showing page offers its first action; 0: it offers none.
    uint8_t kind = 1;
    // 1: the first action is labelled actionLabel and hands the point back; 0: it navigates.
    uint8_t handBack = 0;
    tString actionLabel;
    // One sentence on the action; it travels with the request.
    tString description;
    int32_t word = 0;
    tPointWaypointCallback waypointCallback = nullptr;
    tPointPositionCallback positionCallback = nullptr;
    // Kept alive by every copy of the request.
    tRefPtr<tWindow> requester;
};
