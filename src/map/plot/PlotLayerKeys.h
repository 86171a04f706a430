// The layer keys of the Plotter's layered map picture and the ids of the plot messages of
// family 17 that pass between the Plotter and its drawers. Keys order the layers; the map
// database registers the layer numbers of the open maps, the Plotter its own six keys.
#pragma once

#include <cstdint>

enum tPlotterLayerKey : int16_t {
    kGridLayerKey = 1000,
    kIconLayerKey = 1100,
    kWaypointLayerKey = 1200,
    kRouteLayerKey = 1300,
    kShownWaypointLayerKey = 1500,
    kTrailLayerKey = 2100,
};

// A first drawing is shown when the next layer reaches one of these keys.
inline constexpr int16_t kFirstPartialKey = 280;
inline constexpr int16_t kSecondPartialKey = 400;
// Layers from this key up are left out of the second picture.
inline constexpr int16_t kSecondPictureLimit = 2000;

enum tPlotLayerMessageId : int16_t {
    kDrawLayerMessage = 9,
    kCancelLayerMessage = 10,
    kLayerDoneMessage = 11,
};
