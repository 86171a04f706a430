#include "windows/groups/Composer.h"

#include "windows/base/Window.h"
#include "windows/groups/GroupManager.h"

void tComposer::Mark() {
    tScreenGroup& group = mManager.Group();
    if (group.Count() == 1 && group.Active() == 0 && mManager.Popups().Count() == 0) {
        group.Entry(0).mDirty = 1;
    } else {
        mFullRedraw = 1;
    }
}

void tComposer::RequestRedraw(int32_t level) {
    Mark();
    if (level >= 2 || mPendingLevel == 2) {
        mPendingLevel = 2;
    } else if ((level == 1 && mManager.Popups().Count() < 2) || mPendingLevel == 1) {
        mPendingLevel = 1;
    } else {
        // Level 0, and level 1 over two or more popups: batched behind one 200 ms timer.
        mPendingLevel = 0;
        if (!mTimerArmed) {
            mTimerArmed = 1;
            mTimerId = mManager.StartTimer(kDeferDelay);
        }
    }
    mRedrawPending = 1;
}

bool tComposer::OnTimer(uint16_t timerId) {
    if (!mTimerArmed || timerId != mTimerId) return false;
    mTimerId = 0xFFFF;
    mTimerArmed = 0;
    Compose();
    return true;
}

void tComposer::Compose() {
    tGroupManagerServices& services = mManager.Services();
    mLastComposition = services.NowMs();
    if (!mManager.ScreenExists()) return;
    if (mReloadRequested) {
        mManager._ReloadSettings();
        services.SetColourRegisters();
        mManager.ReloadWindows();
        mReloadRequested = 0;
    }
    PaintWindows();
    services.ResetDrawingState();
    services.DrawOverlays();
    services.Present();
    ++mCompositions;
    mPendingLevel = 0;
    mRedrawPending = 0;
    mTimerArmed = 0;
    mTimerId = 0xFFFF;
}

void tComposer::PaintWindows() {
    tScreenGroup& group = mManager.Group();
    tPopupStack& popups = mManager.Popups();
    tKeyRouter& keys = mManager.Keys();
    if (!mFullRedraw && popups.Count() > 0) mManager.Services().SyncDisplay();

    // The cover: the highest full-screen popup that takes keys, walking down.
    int16_t cover = -1, lowestKeyTaking = -1;
    for (int16_t i = popups.Count() - 1; i >= 0; --i) {
        const tGroupEntry& entry = popups.Entry(i);
        if (!entry.mKeyInput) continue;
        lowestKeyTaking = i;
        if (entry.mFullScreen) {
            cover = i;
            mFullScreenPopupSeen = 1;
            break;
        }
    }

    int32_t topEvent = kEventPaintActive;
    if (keys.PopupHelpShown()) {
        topEvent = mFullRedraw || (cover < 0 && mFullScreenPopupSeen) ? kEventPaintHelp
                                                                      : kEventPaintHelpQuick;
    }

    int16_t start = 0;
    if (cover < 0) {
        const int16_t active = group.Active();
        bool otherPainted = false;
        for (int16_t i = 0; i < group.Count(); ++i) {
            if (i == active) continue;
            tGroupEntry& entry = group.Entry(i);
            if (!mFullRedraw && !entry.mDirty) continue;
            entry.mDirty = 0;
            mManager.Services().ResetDrawingState();
            mManager.SendGroupEvent(i, kEventPaintInactive);
            otherPainted = true;
        }
        if (active >= 0 && active < group.Count() && (mFullRedraw || group.Entry(active).mDirty)) {
            if (popups.Count() == 0 && !otherPainted && !mFullRedraw && !mFullScreenPopupSeen)
                topEvent = kEventPaintActiveQuick;
            group.Entry(active).mDirty = 0;
            int32_t event = topEvent;
            if (lowestKeyTaking >= 0 &&
                popups.Entry(lowestKeyTaking).mKey.mCategory != kCategorySimulator) {
                event = kEventPaintCovered;
            } else if (keys.ChoiceOn()) {
                event = keys.BlinkPhase() ? kEventPaintChoiceChosen : kEventPaintChoiceOther;
            }
            mManager.Services().ResetDrawingState();
            mManager.SendGroupEvent(active, event);
        }
        mFullScreenPopupSeen = 0;
    } else {
        for (int16_t i = 0; i < group.Count(); ++i) mManager.SendGroupEvent(i, kEventCovered);
        start = cover;
    }

    for (int16_t i = start; i < popups.Count();) {
        tGroupEntry& entry = popups.Entry(i);
        if (!entry.mKeyInput || (!mFullRedraw && !entry.mDirty)) {
            ++i;
            continue;
        }
        if (!mManager.Services().WindowAlive(entry.mWindow)) {
            popups.Remove(i);
            continue;
        }
        entry.mDirty = 0;
        mManager.Services().ResetDrawingState();
        mManager.SendPopupEvent(i, i == popups.Count() - 1 ? topEvent : kEventPaintCovered);
        ++i;
    }
    mFullRedraw = 0;
}

void tComposer::InvalidateWindow(const tWindowIdentity& identity, int32_t level) {
    if (level != 2) {
        RequestRedraw(level);
        return;
    }
    tGroupEntry* top = mManager.Popups().Top();
    const bool strongerPending = mRedrawPending && mPendingLevel >= 1;
    if (!strongerPending && top && top->mIdentity == identity) {
        top->mDirty = 1;
        mFullRedraw = 0;
        Compose();
        RequestRedraw(0);
        return;
    }
    RequestRedraw(2);
}
