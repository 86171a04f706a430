// Connects the GPS and Navigation servers to the subsystems below them: the navigation
// state's links to Navigation (legs, simulator steering, lost fixes) and to GPS (simulated
// positions, the receiver's start position, the date prompt, Use Indoors, the demo's
// simulator and options reset), the GPS switches of the menu actions, and the start-up's
// subscriptions of EventGenerator to the GPS notices and Navigation with the GPS settings;
// the serial server's parts: the NMEA output sentences, the external port as a GPS source,
// port 1 lent to the PC link, the serial settings applied at start-up and the NMEA pacing. The
// same objects carry DataSearch's parts: the recent finds of the navigation state, the
// street-name count and the named-item search of the menu actions; and the map database's:
// the map items' names and positions, the map rescan and the card map files.
#pragma once

void InstallGpsWiring();
