// How the map database registers its layers with the Plotter, which lies above it: the
// program registers the Plotter's implementation when it starts. The default one does
// nothing, so that a rescan without a Plotter registers nothing.
#pragma once

#include <cstdint>

#include "kernel/messages/MailboxAddress.h"

class tPlotterLayerLinks {
public:
    virtual ~tPlotterLayerLinks() = default;

    // The Plotter's draw requests for the key go to the drawer's mailbox as messages 17/9.
    virtual void AddLayer(int16_t /*key*/, const tMailboxAddress& /*drawer*/) {}
    // Removes the key when the drawer holds it.
    virtual void RemoveLayer(int16_t /*key*/, const tMailboxAddress& /*drawer*/) {}
};

tPlotterLayerLinks& PlotterLayerLinks();
// Null restores the default. The object must outlive its registration.
void RegisterPlotterLayerLinks(tPlotterLayerLinks* links);
