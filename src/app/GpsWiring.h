// Connects the GPS and Navigation servers to the subsystems below them: the navigation
// state's links to Navigation (legs, simulator steering, lost fixes) and to GPS (simulated
// positions, the receiver's start position, the date prompt, Use Indoors, the demo's
// simulator and options reset), the GPS switches of the menu actions, and the start-up's
// subscriptions of EventGenerator to the GPS notices and Navigation with the GPS settings.
// The serial server's parts stay with the defaults until it exists. The same objects carry
// DataSearch's parts: the recent finds of the navigation state, the street-name count and the
// named-item search of the menu actions.
#pragma once

void InstallGpsWiring();
