// One request to the map drawing task: draw one layer of one view into a surface, or one map
// item. The Database task builds a job from the Plotter's message 17/9 and queues it in the
// catalogue; the DatabaseDrawing task draws it and answers the Plotter with 17/11. The layer
// renderers read the job's view, surface and flags; the queue links jobs through their own
// references.
#pragma once

#include <cstdint>

#include "graphics/engine/DrawingContext.h"
#include "graphics/engine/SurfaceHandle.h"
#include "kernel/CountedHandle.h"
#include "kernel/MailboxAddress.h"
#include "kernel/Object.h"
#include "kernel/RefArray.h"
#include "kernel/RefPtr.h"
#include "map/view/MapView.h"

class tMapDrawJob : public tObject {
public:
    static constexpr int16_t kPlotterChartContext = 2;
    static constexpr int32_t kAreaColours = 22;

    tMapDrawJob() {
        for (int32_t i = 0; i < kAreaColours; ++i) mAreaColourMap[i] = static_cast<uint8_t>(i);
    }

    tMailboxAddress mReplyAddress = kNoMailbox;  // reply mailbox of the drawing's proxies
    tSurfaceHandle mSurface;
    int16_t mRequestId = 0;
    int16_t mLayer = 0;
    int16_t mViewIndex = 0;
    int16_t mChartContext = 0;
    uint8_t mPerspective = 0;     // labels and symbols go to the label list while set
    uint8_t mSymbolPresent = 0;   // read and cleared by the label placer
    uint8_t mDrawFlag = 0;        // the Plotter's first-drawing flag
    int32_t mColour = 0;          // the request's background colour
    int32_t mLanguage = 0;
    tMapView mView;
    tMailboxAddress mPlotterAddress = kNoMailbox;  // where 17/11 goes
    uint8_t mCancelled = 0;       // renderers stop early when they see it
    tDrawingContext mContext;
    tRefPtr<tMapDrawJob> mNext;        // the queue holds each job through its predecessor
    tMapDrawJob* mPrevious = nullptr;  // not counted, so that a queue holds no cycle
    uint8_t mAreaColourMap[kAreaColours] = {};
    int16_t mMarkedCount = 0;
    tRefArray<tCountedHandle> mMarkedItems;
};
