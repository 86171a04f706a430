// The label tree of a chart station: each item of its main record is a leaf under the chain of
// label groups it belongs to, built in a node buffer the caller owns. The texts of items and
// groups come from the database's current string table.
#pragma once

#include <cstdint>
#include <span>

#include "charts/stations/ChartStationDb.h"

inline constexpr int32_t kInfoNodeGroup = 0;
inline constexpr int32_t kInfoNodeItem = 1;

struct tInfoTreeNode {
    int32_t mId = 0;
    int32_t mKind = 0;
    int32_t mChild = -1;  // indices into the node buffer; -1 none
    int32_t mNext = -1;
};

struct tInfoTree {
    int32_t mCount = 0;  // nodes used
    int32_t mHead = -1;  // the first top node
    std::span<tInfoTreeNode> mNodes;
};

struct tInfoNodeRef {
    int32_t mKind = 0;
    int32_t mId = 0;
};

tChartStatus StationDbSelectStrings(tChartStationDb& db, int32_t tableId);
// Builds the tree in tree.mNodes (its size is the most nodes).
tChartStatus StationInfoTree(const tChartStationDb& db, int32_t number, tInfoTree& tree);
tChartStatus InfoTreeTopNodes(const tInfoTree& tree, tInfoNodeRef* pairs, int32_t max,
                              int32_t* count);
tChartStatus InfoTreeChildren(const tInfoTree& tree, int32_t kind, int32_t id, tInfoNodeRef* pairs,
                              int32_t max, int32_t* count);
tChartStatus InfoNodeText(const tChartStationDb& db, int32_t kind, int32_t id, char* text,
                          int32_t size);
