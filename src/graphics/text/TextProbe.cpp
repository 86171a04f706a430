#include "graphics/text/TextProbe.h"

#include <atomic>

namespace {

std::atomic<tTextObserver*> gObserver{nullptr};
// Each task draws on its own host thread, so the scope is the thread's.
thread_local tTextScope gScope;

}  // namespace

void SetTextObserver(tTextObserver* observer) { gObserver.store(observer); }

tTextObserver* TextObserver() { return gObserver.load(); }

const tTextScope& CurrentTextScope() { return gScope; }

tTextScopeGuard::tTextScopeGuard(const tTextScope& scope) : mSaved(gScope) { gScope = scope; }

tTextScopeGuard::~tTextScopeGuard() { gScope = mSaved; }
