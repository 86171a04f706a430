/*
 * Moves a set of running numbers along a line, one segment record per call. The steps of the run
 * that ends are added first, then the record's type decides how its values set the next run. The
 * outcome depends on the state left by earlier calls, so records must come in line order, once
 * each.
 */
#include "map/draw/RangeState.h"

void AdvanceRangeState(tRangeState* s, const tSegmentRecord& record, bool* changed) {
    // Numbers wrap as the unit's 32-bit arithmetic does; map files choose them.
    auto add = [](int32_t a, int32_t b) {
        return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
    };
    *changed = false;
    // This must precede the switch, because records hold offsets from where the last run ended: mB
    // 100, mStepB 10 and r[0] 2 start the next run at 112.
    s->mA = add(s->mA, s->mStepA);
    s->mB = add(s->mB, s->mStepB);
    s->mC = add(s->mC, s->mStepC);
    const int32_t* r = record.mValues;
    const int32_t up = r[1] >= 0 ? 1 : -1;    // 1 when r2 >= 0, else -1
    const int32_t away = r[1] < 0 ? 1 : -1;   // 1 when r2 < 0, else -1
    switch (record.mType) {
        case 1:
        case 2:
        case 3:
        case 8:
            s->mB = add(s->mB, r[0]);
            s->mStepB = r[1];
            s->mC = add(s->mC, r[2]);
            s->mStepC = r[3];
            *changed = record.mType == 1;
            break;
        case 4:
            s->mB = add(s->mB, r[0]);
            s->mStepB = r[1];
            // With mB 100 and r[1] 10, the second side starts at 101 with step 9, so both sides
            // end at 110.
            s->mC = add(s->mB, up);
            s->mStepC = add(s->mStepB, away);
            *changed = true;
            break;
        case 5:
            s->mB = add(s->mB, r[0]);
            s->mStepC = r[1];
            s->mStepB = s->mStepC = add(r[1], away);
            s->mC = add(s->mB, up);
            *changed = true;
            break;
        case 6:
            s->mC = add(s->mC, r[0]);
            s->mStepC = r[1];
            s->mB = add(s->mC, up);
            s->mStepB = add(s->mStepC, away);
            *changed = true;
            break;
        case 7:
            s->mC = add(s->mC, r[0]);
            s->mStepB = r[1];
            s->mB = add(s->mC, up);
            s->mStepC = s->mStepB = add(r[1], away);
            *changed = true;
            break;
        default:
            // Only B and C are cleared; A has already advanced and keeps its step.
            s->mB = s->mStepB = s->mC = s->mStepC = 0;
            break;
    }
    s->mType = record.mType;
}
