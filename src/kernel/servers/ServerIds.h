// The fixed server ids of the unit software (0 to 39). A server's id is also the family of
// its messages.
#pragma once

#include <cstdint>

enum tServerId : int32_t {
    kComponentServerId = 1,
    kAlarmsId = 2,
    kAudioId = 3,
    kDatabaseId = 4,
    kDataSearchId = 5,
    kDataStorageId = 6,
    kFlashId = 8,
    kGpsId = 9,
    kGraphicsId = 10,
    kGroupManagerId = 11,
    kKeyServerId = 12,
    kModeServerId = 13,
    kMenuServerId = 14,
    kNavigationId = 16,
    kPlotterId = 17,
    kSerialServerId = 19,
    kSunMoonId = 21,
    kTestsId = 22,
    kEventGeneratorId = 25,
};

inline constexpr int32_t kServerIdCount = 40;
// Every server registers with this priority.
inline constexpr uint8_t kServerPriority = 128;
// The time-out of every post and synchronous request of the system.
inline constexpr int32_t kPostTimeout = 12000;
