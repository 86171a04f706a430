/*
 * Builds the single instance on first use and marks its nearest leg invalid.
 */
#include "search/server/SearchGlobals.h"

tSearchGlobals::tSearchGlobals() { mNearest.mLeg.Invalidate(); }

tSearchGlobals& SearchGlobals() {
    static tSearchGlobals globals;
    return globals;
}
