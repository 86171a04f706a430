#include "map/plot/PlotterLayerLinks.h"

#include <atomic>

namespace {

tPlotterLayerLinks gDefaultLinks;
std::atomic<tPlotterLayerLinks*> gLinks{nullptr};

}  // namespace

tPlotterLayerLinks& PlotterLayerLinks() {
    tPlotterLayerLinks* links = gLinks.load();
    return links ? *links : gDefaultLinks;
}

void RegisterPlotterLayerLinks(tPlotterLayerLinks* links) { gLinks = links; }
