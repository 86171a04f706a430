#include "events/StartupSequenceWindowLinks.h"

namespace {
tStartupSequenceWindowLinks gDefaultLinks;
tStartupSequenceWindowLinks* gLinks = &gDefaultLinks;
}  // namespace

tStartupSequenceWindowLinks& StartupSequenceWindowLinks() { return *gLinks; }

void RegisterStartupSequenceWindowLinks(tStartupSequenceWindowLinks* links) {
    gLinks = links ? links : &gDefaultLinks;
}
