// The settings records in memory, connected to the event subsystem while the object lives.
#pragma once

#include <algorithm>
#include <map>
#include <vector>

#include "events/AudioSettings.h"

class tRecords {
public:
    // The callbacks capture nothing and reach the map through context, which holds this object's
    // address, so the object must stay where it was built.
    tRecords() {
        tSettingsAccess access;
        access.context = this;
        access.read = [](void* context, int32_t id, int32_t, uint8_t* bytes, int32_t capacity,
                         int32_t* length) -> int32_t {
            auto& records = static_cast<tRecords*>(context)->mRecords;
            auto found = records.find(id);
            // A missing record returns 2 and leaves length and bytes untouched.
            if (found == records.end()) return 2;
            *length = std::min<int32_t>(capacity, static_cast<int32_t>(found->second.size()));
            // A record longer than the caller's buffer is cut to capacity.
            std::copy_n(found->second.begin(), *length, bytes);
            return 0;
        };
        access.write = [](void* context, int32_t id, int32_t, const uint8_t* bytes,
                          int32_t length) -> int32_t {
            static_cast<tRecords*>(context)->mRecords[id].assign(bytes, bytes + length);
            return 0;
        };
        EventsSetSettingsAccess(access);
    }
    // Puts back empty access, so no callback keeps a pointer to the destroyed object.
    ~tRecords() { EventsSetSettingsAccess(tSettingsAccess()); }

    std::map<int32_t, std::vector<uint8_t>> mRecords;
};
