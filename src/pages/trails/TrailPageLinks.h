// What the trail pages ask of the trail recorder and the navigation monitor, behind one
// replaceable object so that tests can watch the recording move between trails. The default
// reads the recorder of the navigation monitor and writes settings records 33 and 43 through
// EventGenerator's client, which hands them to the recorder.
#pragma once

#include <cstdint>

#include "events/generator/EventGeneratorSettings.h"
#include "kernel/messages/MailboxAddress.h"

class tTrailPageLinks {
public:
    virtual ~tTrailPageLinks() = default;

    // The trail that receives the recorded track; 0xFFFF for none.
    virtual uint16_t ActiveTrail();
    // Record 33 (-1: no trail records the track).
    virtual void SaveActiveTrail(const tMailboxAddress* owner, int16_t trail);
    // Record 43.
    virtual void LoadTrailOptions(const tMailboxAddress* owner, tTrailOptions* options);
    virtual void SaveTrailOptions(const tMailboxAddress* owner, const tTrailOptions& options);
    // The navigation monitor replays the trail through the GPS simulator.
    virtual void StartTrailReplay(const tMailboxAddress* owner, int16_t trail);
};

tTrailPageLinks& TrailPageLinks();
// Null restores the default. The object must outlive its registration.
void SetTrailPageLinks(tTrailPageLinks* links);
