#include "app/MapWiring.h"

#include "map/plot/PlotterLayerLinks.h"
#include "plotter/server/Plotter.h"

namespace {

class tAppPlotterLayerLinks : public tPlotterLayerLinks {
public:
    void AddLayer(int16_t key, const tMailboxAddress& drawer) override {
        Plotter().AddLayer(key, drawer);
    }
    void RemoveLayer(int16_t key, const tMailboxAddress& drawer) override {
        Plotter().RemoveLayer(key, drawer);
    }
};

}  // namespace

void InstallMapWiring() {
    static tAppPlotterLayerLinks layers;
    RegisterPlotterLayerLinks(&layers);
}
