// A GPS server of its own for a test task: a virtual host clock, settings records in memory,
// a mailbox subscribed to its notices that turns them into a trace, and the receiver sink
// writing what is sent to the receiver into the same trace.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/servers/TestsServer.h"
#include "events/navigation/NavigationLinksMessages.h"
#include "gps/receiver/ReceiverOutput.h"
#include "gps/server/GpsMessages.h"
#include "gps/server/GpsServer.h"
#include "kernel/messages/Mailbox.h"
#include "kernel/servers/ServerRegistry.h"
#include "support/KernelHarness.h"
#include "support/MemorySettings.h"

namespace gpstest {

constexpr double kDeg = 0.017453292519943295;
constexpr double kRadius = 6356752.3142;

inline uint32_t gNow = 100000;
inline uint32_t Now() { return gNow; }
inline bool ResetNow() {
    gNow = 100000;
    return true;
}

// 2026-03-10 12:00:00 in a zone at UTC.
inline tHostLocalTime UtcStart() {
    tHostLocalTime start;
    start.year = 2026;
    start.month = 3;
    start.day = 10;
    start.hour = 12;
    return start;
}

// The receiver sink that appends to a trace.
class tTraceOutput : public tReceiverOutput {
public:
    explicit tTraceOutput(std::vector<std::string>* trace) : mTrace(trace) {
        RegisterReceiverOutput(this);
    }
    ~tTraceOutput() override { RegisterReceiverOutput(nullptr); }
    void SendToReceiver(const tString& sentence) override {
        tRefPtr<char> text;
        sentence.ToMarkupText(&text);
        mTrace->push_back(text.Get());
    }
    void SendReceiverBinary(const tReceiverMessage& message) override {
        mBinary.push_back(message);
        mTrace->push_back("binary " + std::to_string(message.mId));
    }
    void ForwardToReceiver(const tString& line) override { _Add("forward ", line); }
    void SendSentence(const tString& sentence) override { _Add("port1 ", sentence); }
    bool SendVersionReport(const tString& receiverVersion) override {
        _Add("version ", receiverVersion);
        return mVersionWritten;
    }
    bool NmeaReceiver() override { return mNmea; }
    bool LastPsrf109KindOne() override { return true; }

    bool mNmea = true;
    bool mVersionWritten = true;  // what the version report's port write gives
    std::vector<tReceiverMessage> mBinary;

private:
    void _Add(const char* prefix, const tString& text) {
        tRefPtr<char> markup;
        text.ToMarkupText(&markup);
        mTrace->push_back(prefix + std::string(markup ? markup.Get() : ""));
    }

    std::vector<std::string>* mTrace;
};

inline tGpsFix ValidFix(double latitude, double longitude) {
    tGpsFix fix;
    fix.mValid = fix.mThreeD = 1;
    fix.mPosition = tPosition(latitude, longitude);
    fix.mAltitude = 100.0;
    fix.mSpeed = 1.0;
    return fix;
}

class tGpsRig {
public:
    explicit tGpsRig(const tHostLocalTime& start = UtcStart()) : server(Now, start) {
        seconds = server.UtcSeconds();
        for (auto notice :
             {tGpsServer::kFixNotice, tGpsServer::kSatelliteNotice, tGpsServer::kStatusNotice})
            server.Subscribe(notice, 7, recorder.Address());
    }
    ~tGpsRig() { TestsServer().SetBurnInFlag(0); }

    // One receiver epoch with the fix (its position error 5 m), now.
    void Epoch(const tGpsFix& fix) {
        tMutexLock lock(server.Mutex());
        server.OnReceiverEpoch(&fix, 5.0);
        Drain();
    }
    // A second of host time and the clock's tick.
    void Second() {
        gNow += 1000;
        ++seconds;
        server.Dispatch(*MakeRef<tGpsSecondMessage>(seconds));
        Drain();
    }
    // The notices queued so far, into the trace; the fixes and statuses also into their lists.
    void Drain() {
        tRefPtr<tMessage> message;
        while (recorder.Get(&message) == kMailboxOk) {
            switch (message->mId) {
                case tGpsFixMessage::kId: {
                    const tGpsFix& fix = static_cast<const tGpsFixMessage&>(*message).mFix;
                    fixes.push_back(fix);
                    trace.push_back("fix p" + std::to_string(fix.mPresent) + " v" +
                                    std::to_string(fix.mValid) + (fix.mSimulated ? " sim" : ""));
                    break;
                }
                case tGpsSatelliteMessage::kId:
                    trace.push_back(
                        "satellites " +
                        std::to_string(
                            static_cast<const tGpsSatelliteMessage&>(*message).mData.mInView));
                    break;
                case tGpsStatusMessage::kId: {
                    const tGpsStatusValues& status =
                        static_cast<const tGpsStatusMessage&>(*message).mStatus;
                    statuses.push_back(status);
                    trace.push_back("status " + std::to_string(status.mBeaconState));
                    break;
                }
                default:
                    trace.push_back("message " + std::to_string(message->mId));
            }
        }
    }

    bool nowReset = ResetNow();
    testsupport::tConnectedMemorySettings settings;
    std::vector<std::string> trace;
    std::vector<tGpsFix> fixes;
    std::vector<tGpsStatusValues> statuses;
    tTraceOutput output{&trace};
    tMailbox recorder;
    tGpsServer server;
    int32_t seconds = 0;
};

}  // namespace gpstest
