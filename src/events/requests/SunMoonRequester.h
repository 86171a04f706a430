// Sunrise, sunset, moonrise, moonset and moon phase for the sun/moon and tide pages: sends the
// calculations to SunMoon with EventGenerator's mailbox as reply address, keeps the latest
// result of each kind and broadcasts event 20 when one arrives. At most one calculation of each
// kind is outstanding; requests made meanwhile collapse into one follow-up with the latest
// arguments. A calculation whose reply does not come within kReplyTimeoutTicks ticks is sent
// again, so a lost request or reply never stops the results for good.
#pragma once

#include <cstdint>

#include "events/requests/SunMoonLinks.h"
#include "kernel/messages/MailboxAddress.h"
#include "kernel/tasks/KernelMutex.h"

using tPostEventFn = void (*)(int32_t event);

class tSunMoonRequester {
public:
    static constexpr int32_t kResultEvent = 20;
    static constexpr int32_t kReplyTimeoutTicks = 50;  // 5 s of 100 ms ticks

    struct tSunResult {
        bool valid = false;
        tDateTime rise, set;
        int16_t value = 0;
    };
    struct tMoonResult {
        bool valid = false;
        tDateTime rise, set;
        int16_t value = 0;
        double phase = 0.0;
        uint8_t byte = 0;
    };

    explicit tSunMoonRequester(tPostEventFn postEvent) : mPostEvent(postEvent) {}

    void SetMailboxAddress(const tMailboxAddress& address);
    void RequestSunTimes(const tSunMoonQuery& query);
    void RequestMoonTimes(const tSunMoonQuery& query);
    // SunMoon messages 0 and 1, on the EventGenerator task.
    void OnSunTimes(const tSunTimesMessage& reply);
    void OnMoonTimes(const tMoonTimesMessage& reply);
    // Every EventGenerator tick: sends again a calculation whose reply is overdue.
    void OnTick();

    // The pages read the results under this mutex.
    tKernelMutex& Mutex() { return mMutex; }
    tSunResult SunResult();
    tMoonResult MoonResult();

private:
    // One kind's request state: the counter is 0 when nothing is outstanding, else the number
    // of the reply that will be taken.
    struct tKind {
        int16_t counter = 0;
        int32_t ticksLeft = 0;
        tSunMoonQuery query;  // the latest arguments
    };
    enum tWhich { kSun, kMoon };

    void _Request(tWhich which, const tSunMoonQuery& query);
    // Under the mutex; true when the reply is the one waited for.
    bool _TakeReply(tWhich which, uint16_t number);
    void _Send(tWhich which);

    tKernelMutex mMutex{"SunMoonRequester"};
    tSunResult mSun;
    tMoonResult mMoon;
    tKind mKinds[2];
    tMailboxAddress mReplyAddress = kNoMailbox;
    tPostEventFn mPostEvent;
};
