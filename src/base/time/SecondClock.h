// The unit's seconds clock: whole seconds since 2000-01-01 00:00:00 and the milliseconds towards
// the next one. The GPS task advances it from the host tick; tasks read it. Every access is under
// the kernel lock.
#pragma once

#include <cstdint>

class tSecondClock {
public:
    int32_t Seconds() const;
    void SetSeconds(int32_t seconds);  // clears the milliseconds
    void AddMilliseconds(int32_t milliseconds);
    int32_t Milliseconds() const;

private:
    int32_t mSeconds = 0;
    int32_t mMilliseconds = 0;
};
