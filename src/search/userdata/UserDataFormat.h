// The two encodings of the user data: the file form of ".usr" files on a card and the denser
// block form that travels over the PC link. Both hold, in order, the version, a reserved word
// and the waypoint, route, icon and trail sections; they differ in how texts and booleans are
// written.
#pragma once

#include <cstdint>

enum class tUserDataForm : uint8_t {
    kFile,   // texts: int32 byte count and 8-bit markup (at most 1024 bytes); booleans 0 / 1
    kBlock,  // texts: int32 cell count and one character code per cell; booleans 0x00 / 0xFF
};

// Section flags: which sections a writer fills and a reader merges.
enum : uint16_t {
    kUserDataWaypoints = 1,
    kUserDataRoutes = 2,
    kUserDataIcons = 4,
    kUserDataTrails = 8,
    kUserDataAllSections = 15,
};

// Results of the readers and writers.
enum : int32_t {
    kUserDataOk = 0,
    kUserDataNotDone = 1,  // file not created or opened, a write failed, a block did not fit
    kUserDataDamaged = 2,  // not version 2, or the data is malformed or ends early
    kUserDataRefused = 3,  // the store refused a record; what was merged before stays
};

constexpr uint16_t kUserDataVersion = 2;
// The block writer's buffer; the PC link's receive side is sized for it.
constexpr int32_t kUserDataBlockBytes = 393216;
// The most bytes of a file text's markup form.
constexpr int32_t kUserDataMaxFileText = 1024;
// Points a writer puts in one trail chunk, and the most a reader accepts.
constexpr int32_t kUserDataChunkPoints = 200;
constexpr int32_t kUserDataMaxChunkPoints = 9999;
