// Connects DataSearch to the subsystems below it: EventGenerator's DataSearch links (the query
// broker's requests, the PC link's user-data blocks, the start-up's route count), the reader of
// the route-from-trail result of the menu actions, and the map library's hooks (label texts
// through DataSearch's label cache, the cache's clear, the cancel of all searches). The menu
// actions' street-name count and named-item search and the navigation state's recent finds are
// DataSearch's members of the objects that GpsWiring registers. The station day requests reach
// the current predictor and, for chart station items, the chart host. The map page's exit
// label reads the exit list through ReadExitLabelRecord.
#pragma once

class tDataSearchReply;
struct tMapExitLabel;

void InstallDataSearchWiring();

// The map page's exit label from a kept exit list (reply 58): the exit's number and mile texts,
// its item kind as the value that tells a described exit (0: the description failed), and the
// services' map symbols; false when the reply carries no exit.
bool ReadExitLabelRecord(const tDataSearchReply& exitList, tMapExitLabel* out);
