/*
 * Loads and saves go through an EventGenerator client built on the spot for the given mailbox
 * owner, replay through tEventGeneratorClientRest, while the active trail is read straight from
 * the navigation monitor's recorder.
 */
#include "pages/trails/TrailPageLinks.h"

#include "events/generator/EventGeneratorClient.h"
#include "events/generator/EventGeneratorClientRest.h"
#include "events/navigation/NavigationMonitor.h"
#include "events/navigation/NavigationMonitorHooks.h"

namespace {

tTrailPageLinks gDefault;
tTrailPageLinks* gLinks = &gDefault;

}  // namespace

uint16_t tTrailPageLinks::ActiveTrail() { return NavigationMonitor().Trail().GetActiveTrail(); }

void tTrailPageLinks::SaveActiveTrail(const tMailboxAddress* owner, int16_t trail) {
    tEventGeneratorClient(owner).SaveActiveTrail(trail);
}

void tTrailPageLinks::LoadTrailOptions(const tMailboxAddress* owner, tTrailOptions* options) {
    tEventGeneratorClient(owner).LoadTrailOptions(options);
}

void tTrailPageLinks::SaveTrailOptions(const tMailboxAddress* owner, const tTrailOptions& options) {
    tEventGeneratorClient(owner).SaveTrailOptions(options);
}

void tTrailPageLinks::StartTrailReplay(const tMailboxAddress* owner, int16_t trail) {
    tEventGeneratorClientRest(owner).StartTrailReplay(trail);
}

tTrailPageLinks& TrailPageLinks() { return *gLinks; }

// gLinks starts at gDefault and a null argument puts it back there, so TrailPageLinks() can
// dereference it without a check.
void SetTrailPageLinks(tTrailPageLinks* links) { gLinks = links ? links : &gDefault; }
