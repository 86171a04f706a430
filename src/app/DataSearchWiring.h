// Connects DataSearch to the subsystems below it: EventGenerator's DataSearch links (the query
// broker's requests, the PC link's user-data blocks, the start-up's route count), the reader of
// the route-from-trail result of the menu actions, and the map library's hooks (label texts
// through DataSearch's label cache, the cache's clear, the cancel of all searches). The menu actions' street-name count and named-item search and the navigation
// state's recent finds are DataSearch's members of the objects that GpsWiring registers.
// The station day requests reach the current predictor and, for chart station items, the chart
// host.
#pragma once

void InstallDataSearchWiring();
