// The draw job's clipped polygon contours go into its drawing context.
#include "map/catalogue/MapDrawJob.h"

namespace {

class tContextSink : public tContourSink {
public:
    explicit tContextSink(tDrawingContext& context) : mContext(context) {}
    void StartContour(bool pattern) override { mContext.StartContour(pattern); }
    void AddPoint(int32_t x, int32_t y) override { mContext.AddPolygonPoint(x, y); }
    void CloseContour() override { mContext.CloseContour(); }

private:
    tDrawingContext& mContext;
};

}  // namespace

void tMapDrawJob::StartClippedContour(const tPoint32& first, bool pattern) {
    tContextSink sink(mContext);
    mClip.SetView(&mView);
    mClip.Start(sink, first, pattern);
}

void tMapDrawJob::AddClippedVertex(const tPoint32& p) {
    tContextSink sink(mContext);
    mClip.Add(sink, p);
}

void tMapDrawJob::CloseClippedContour(bool pattern) {
    tContextSink sink(mContext);
    mClip.Close(sink, pattern);
}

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
