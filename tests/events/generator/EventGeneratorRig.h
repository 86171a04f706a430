// A tEventGenerator driven by hand inside a test task: its own mailbox registered as server 25,
// a fake tick source (Tick posts the tick and serves everything queued), an owner mailbox that
// collects timer messages as text, and a recording environment whose supply state, store
// fill, idle flag and clock the test sets.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "events/generator/EventGenerator.h"
#include "events/generator/EventGeneratorMessages.h"
#include "kernel/messages/MailboxEndpoint.h"
#include "kernel/servers/ServerRegistry.h"

namespace egtest {

// What the recording environment reports and what it saw.
struct tWorld {
    tSupplyState supply;
    bool storeFull = false;
    bool idleRan = false;
    bool hasSensors = false;
    uint32_t now = 1000;
    int32_t storeChecks = 0;
    int32_t storeSaves = 0;
    int32_t powerOffs = 0;
    std::vector<std::string> alarms;  // "+20", "-34"
    std::vector<int32_t> commits;
};

inline tWorld gWorld;

inline tEventGeneratorEnvironment RecordingEnvironment() {
    tEventGeneratorEnvironment environment;
    environment.readSupply = [](tSupplyState* out) { *out = gWorld.supply; };
    environment.isStoreFull = [] {
        ++gWorld.storeChecks;
        return gWorld.storeFull;
    };
    environment.saveAll = [] { ++gWorld.storeSaves; };
    environment.commitSettingsRecord = [](int32_t id) { gWorld.commits.push_back(id); };
    environment.raiseAlarm = [](int32_t id, const tString&) {
        gWorld.alarms.push_back("+" + std::to_string(id));
    };
    environment.clearAlarm = [](int32_t id) { gWorld.alarms.push_back("-" + std::to_string(id)); };
    environment.postPowerOff = [] { ++gWorld.powerOffs; };
    environment.milliseconds = [] { return gWorld.now; };
    environment.takeIdleRan = [] { return gWorld.idleRan; };
    environment.hasSensors = [] { return gWorld.hasSensors; };
    return environment;
}

inline std::string Joined(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : " ") + item;
    return text;
}

// Built inside a task. Registers the mailbox as server 25 so that clients reach it.
class tRig {
public:
    tRig() : generator(std::make_unique<tEventGenerator>()) {
        gWorld = {};
        generator->SetEnvironment(RecordingEnvironment());
        generator->SetMailboxAddress(mailbox.mAddress);
        const tServerInfo info{1, 0};
        RegisterServer(kEventGeneratorId, kServerPriority, &mailbox.mAddress, &info);
    }

    // Takes and dispatches everything queued at the EventGenerator mailbox.
    void Serve() {
        tRefPtr<tMessage> message;
        while (mailbox.mMailbox.Get(&message) == kMailboxOk) generator->Dispatch(*message);
    }
    // One tick from the fake tick source, served at once.
    void Tick() {
        generator->PostTick();
        Serve();
    }
    // The timer messages queued at the owner: "p250" for a periodic tick with its period,
    // "o7" for an expired one-shot with its id.
    std::string TakeOwnerMessages() {
        std::vector<std::string> items;
        tRefPtr<tMessage> message;
        while (owner.mMailbox.Get(&message) == kMailboxOk) {
            EXPECT_EQ(message->mFamily, kEventGeneratorId);
            if (message->mId == kPeriodicTickMessage)
                items.push_back(
                    "p" + std::to_string(static_cast<tPeriodicTickMessage&>(*message).mPeriod));
            else if (message->mId == kOneShotExpiredMessage)
                items.push_back("o" + std::to_string(static_cast<uint16_t>(
                                          static_cast<tTimerMessage&>(*message).mTimerId)));
        }
        return Joined(items);
    }

    tMailboxEndpoint mailbox;
    tMailboxEndpoint owner;
    std::unique_ptr<tEventGenerator> generator;
};

}  // namespace egtest
