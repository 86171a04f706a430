#include "events/MapPlotterLinks.h"

namespace {
tMapPlotterLinks gDefaultLinks;
tMapPlotterLinks* gLinks = &gDefaultLinks;
}  // namespace

tMapPlotterLinks& MapPlotterLinks() { return *gLinks; }

void RegisterMapPlotterLinks(tMapPlotterLinks* links) { gLinks = links ? links : &gDefaultLinks; }
