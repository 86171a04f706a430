// Requests 54 and 57: the details of one exit of a highway, given its tExitKey (its texts,
// position, a map item for it and its services), and the key and highway name of an exit map
// item that a pick found. Both run in the DataSearch task inside a map-list read section and
// always answer. A key kept across a change of the map set, or read from a damaged file, names
// no exit and is answered empty.
#pragma once

#include <cstdint>

#include "events/requests/ExitKey.h"
#include "events/requests/StreetName.h"
#include "kernel/memory/CountedHandle.h"
#include "search/records/SearchResults.h"
#include "search/server/DataSearchWork.h"

// The exit of a key; false (and out empty) when the key names no readable exit.
bool DescribeExitKey(const tExitKey& exit, tObjectInfoResult* out);
// The key and highway name of an exit item; false when the handle holds no exit item of an open
// map or no highway of its map lists it.
bool LocateExitItem(const tCountedHandle& item, tExitKey* exit, tStreetName* highway);

// Posts reply 58 with the sequence and DescribeExitKey's result.
void DescribeExit(uint16_t sequence, const tExitKey& exit, tReplyTo replyTo);
// Posts reply 59 with the sequence, the key (mExit) and the highway name (its result).
void LocateExit(uint16_t sequence, const tCountedHandle& item, tReplyTo replyTo);
