// The acceleration of the list controls' up and down keys: the first repeats of a held key
// move one row each; after them each repeat moves one row further than the last, up to a
// ceiling. A release starts over.
#pragma once

#include <cstdint>

// Follows one event of a held key: false for a release (count and step start over), else
// counts the repeat, lengthening the step once the count has reached steadyRepeats.
template <class Count, class Step>
bool CountKeyRepeat(bool pressed, Count& count, Step& step, int32_t steadyRepeats,
                    int32_t maxStep) {
    if (!pressed) {
        count = 0;
        step = 1;
        return false;
    }
    if (count < steadyRepeats) {
        ++count;
    } else if (step < maxStep) {
        ++step;
    }
    return true;
}
