// The draw job's clipped polygon contours go into its drawing context.
#include "map/catalogue/MapDrawJob.h"
#include "map/draw/MapDrawTrace.h"

namespace {

// Lives for one call only; what must last from vertex to vertex is kept in mClip. The trace may be
// null, and it sees vertices after clipping.
class tContextSink final : public tContourSink {
public:
    tContextSink(tDrawingContext& context, tMapDrawTrace* trace)
        : mContext(context), mTrace(trace) {}
    void StartContour(bool pattern) override {
        mContext.StartContour(pattern);
        if (mTrace) mTrace->StartContour();
    }
    void AddPoint(int32_t x, int32_t y) override {
        mContext.AddPolygonPoint(x, y);
        if (mTrace) mTrace->Vertex(x, y);
    }
    void CloseContour() override { mContext.CloseContour(); }

private:
    tDrawingContext& mContext;
    tMapDrawTrace* mTrace;
};

}  // namespace

// Every contour runs Start, Add for each further vertex, then Close. The view is set here because
// the clipper copies the screen size.
void tMapDrawJob::StartClippedContour(const tPoint32& first, bool pattern) {
    tContextSink sink(mContext, mTrace);
    mClip.SetView(&mView);
    mClip.Start(sink, first, pattern);
}

void tMapDrawJob::AddClippedVertex(const tPoint32& p) {
    tContextSink sink(mContext, mTrace);
    mClip.Add(sink, p);
}

// The pattern flag is needed again because closing may open a second contour that covers the whole
// screen.
void tMapDrawJob::CloseClippedContour(bool pattern) {
    tContextSink sink(mContext, mTrace);
    mClip.Close(sink, pattern);
}

// A local clipper takes the current screen size without touching the contour in progress in mClip.
int32_t tMapDrawJob::ZoneOf(const tPoint32& p) const {
    tContourClipper clipper;
    clipper.SetView(&mView);
    return clipper.ZoneOf(p);
}

int32_t tMapDrawJob::SideOf(const tPoint32& p) const {
    tContourClipper clipper;
    clipper.SetView(&mView);
    return clipper.SideOf(p);
}
