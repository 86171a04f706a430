// Connects the map database to the Plotter above it: the layer registrations of the map scan
// go to the one Plotter.
#pragma once

void InstallMapWiring();
