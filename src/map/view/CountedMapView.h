// A counted copy of a map view: the form in which a view travels with a plot request through
// EventGenerator's plot tracker (an opaque counted object there). The trail recorder draws the
// points recorded during a map draw through it, as a tTrailMapView.
#pragma once

#include "events/navigation/TrailRecorder.h"
#include "kernel/memory/Object.h"
#include "map/view/MapView.h"

// tObject comes first: a counted pointer to tObject addresses the block itself.
class tCountedMapView : public tObject, public tTrailMapView {
public:
    explicit tCountedMapView(const tMapView& view) : mView(view) {}

    const tMapView& View() const { return mView; }

    bool SegmentToScreen(const tMercatorPoint& a, const tMercatorPoint& b, tScreenPoint* screenA,
                         tScreenPoint* screenB) const override;
    bool WorldToScreenIfVisible(const tMercatorPoint& point, tScreenPoint* screen) const override;

private:
    tMapView mView;
};
