// Navigation (server 16, stackless): turns each GPS fix into the values of the active leg
// (distance, bearings, desired track, cross-track, along-track, velocity made good, time to
// go) and publishes them with the fix as Navigation message 0, chiefly to EventGenerator. While
// steering is on it also keeps a steering leg and sets the GPS simulator's course to that leg's
// destination. Client operations run in the callers' tasks and the fix handler in the task
// serving the stackless servers, all under the object's lock, which is taken before the GPS
// server's and never after it.
#pragma once

#include <cstdint>

#include "base/geo/NavLeg.h"
#include "base/geo/Position.h"
#include "events/navigation/NavigationLinks.h"
#include "gps/navigation/SimulatorSteering.h"
#include "gps/server/GpsClient.h"
#include "gps/server/GpsFix.h"
#include "kernel/memory/RefPtr.h"
#include "kernel/messages/MailboxAddress.h"
#include "kernel/messages/Message.h"
#include "kernel/messages/SubscriberList.h"
#include "kernel/servers/StacklessServerRecord.h"
#include "kernel/tasks/KernelMutex.h"

class tNavigationServer {
public:
    static constexpr int16_t kMaxSubscribers = 20;
    // The key of the server's own subscription to GPS fixes.
    static constexpr uint16_t kFixKey = 0;

    tNavigationServer();
    tNavigationServer(const tNavigationServer&) = delete;
    tNavigationServer& operator=(const tNavigationServer&) = delete;

    // The stackless start after the mailbox exists: keeps the address and asks to hear of GPS.
    void Start(const tMailboxAddress& own);
    // The handler of every message of the server's mailbox: GPS fixes and GPS located.
    void Dispatch(const tMessage& message);

    // Starts or replaces the active leg. While steering is on, a leg set without immediate
    // waits until the steering leg's destination is passed.
    void SetLeg(const tPosition& start, const tPosition& destination, bool immediate);
    // Ends navigation; a waiting leg becomes the steering leg and steering goes off.
    void Stop();
    // A waiting leg becomes the steering leg at once, whatever on is.
    void SetSimulatorSteering(bool on);
    void Subscribe(uint16_t key, const tMailboxAddress& mailbox);
    void Unsubscribe(uint16_t key, const tMailboxAddress& mailbox);
    // The next messages carry the kept fix without its valid, threeD and differential flags.
    void MarkFixLost();

    // Read under Mutex() (tests).
    tKernelMutex& Mutex() { return mMutex; }
    bool Navigating() const { return mNavigating; }
    const tNavLeg& Leg() const { return mLeg; }
    const tSimulatorSteering& Steering() const { return mSteering; }
    const tGpsFix& LastFix() const { return mLastFix; }
    int16_t SubscriberCount() const { return mSubscribers.Count(); }
    bool HasGpsClient() const { return static_cast<bool>(mGpsClient); }

private:
    void _OnFix(const tGpsFix& fix);
    void _OnGpsLocated();
    void _UpdateSteering(const tPosition& position);
    void _Publish();
    tNavigationValues _Values() const;

    tSimulatorSteering mSteering;
    bool mNavigating = false;
    tNavLeg mLeg;
    tMailboxAddress mAddress;
    tKernelMutex mMutex{"Navigation"};
    tSubscriberList mSubscribers{kMaxSubscribers};
    tRefPtr<tGpsClient> mGpsClient;
    bool mHaveFix = false;
    tGpsFix mLastFix;
};

// The one Navigation server.
tNavigationServer& NavigationServer();

// The task table's entry of the Navigation row.
void NavigationEntry(tStacklessServerRecord* record);
