// How the Find Exit page lets the user pick another highway: the Find By Name page in its
// highway mode registers its opener here; the chosen highway comes back through the callback,
// which takes the asking page's mutex itself. Until a chooser registers, nothing opens.
#pragma once

#include "events/requests/StreetName.h"
#include "kernel/memory/RefPtr.h"

class tWindow;

using tHighwayChosenFn = void (*)(const tRefPtr<tWindow>& page, tStreetName highway);
// Opens the chooser as a child of parent, starting at the current highway.
using tOpenHighwayChooserFn = void (*)(const tRefPtr<tWindow>& parent, const tStreetName& current,
                                       tHighwayChosenFn chosen);

// Null forgets the chooser.
void RegisterHighwayChooser(tOpenHighwayChooserFn open);
// False when no chooser is registered.
bool OpenHighwayChooser(const tRefPtr<tWindow>& parent, const tStreetName& current,
                        tHighwayChosenFn chosen);
