#include "graphics/text/TextProbe.h"

#include <algorithm>
#include <atomic>

#include "graphics/engine/DrawingSurface.h"

namespace {

std::atomic<tTextObserver*> gObserver{nullptr};
// Each task draws on its own host thread, so the scope is the thread's.
thread_local tTextScope gScope;

}  // namespace

void SetTextObserver(tTextObserver* observer) { gObserver.store(observer); }

tTextObserver* TextObserver() { return gObserver.load(); }

void ReportMark(const tDrawingSurface& surface, int64_t left, int64_t top, int64_t right,
                int64_t bottom, bool clipped, tDrawnMark::tKind kind) {
    tTextObserver* observer = gObserver.load();
    if (!observer) return;
    const auto at = [](int64_t value) {
        return static_cast<int16_t>(std::clamp<int64_t>(value, INT16_MIN, INT16_MAX));
    };
    const tScreenRect box{at(left), at(top), at(right), at(bottom)};
    // Stored u of a surface whose stored width is h is h - y - 1.
    const int32_t h = surface.Image().Width();
    tScreenRect bounds{0, 0, static_cast<int16_t>(surface.Image().Height() - 1),
                       static_cast<int16_t>(h - 1)};
    if (clipped) {
        const tStoredRect& clip = surface.State().clip;
        bounds = {std::max(bounds.left, clip.vLow),
                  std::max<int16_t>(bounds.top, static_cast<int16_t>(h - 1 - clip.uHigh)),
                  std::min(bounds.right, clip.vHigh),
                  std::min<int16_t>(bounds.bottom, static_cast<int16_t>(h - 1 - clip.uLow))};
    }
    tDrawnMark mark;
    mark.kind = kind;
    mark.surface = &surface;
    mark.box = {std::max(box.left, bounds.left), std::max(box.top, bounds.top),
                std::min(box.right, bounds.right), std::min(box.bottom, bounds.bottom)};
    if (mark.box.left > mark.box.right || mark.box.top > mark.box.bottom) return;
    // A round outline is judged by its ellipse, so its box stays whole.
    if (kind == tDrawnMark::kRound) mark.box = box;
    mark.scope = gScope;
    observer->MarkDrawn(mark);
}

const tTextScope& CurrentTextScope() { return gScope; }

tTextScopeGuard::tTextScopeGuard(const tTextScope& scope) : mSaved(gScope) { gScope = scope; }

tTextScopeGuard::~tTextScopeGuard() { gScope = mSaved; }
