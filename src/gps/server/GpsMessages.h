// The messages of the GPS family (server 9) that the GPS server receives, and its fix notice.
// The time, satellite and status notices are the events subsystem's classes
// (events/NavigationLinksMessages.h), which their subscribers there read.
#pragma once

#include <cstdint>

#include "base/text/String.h"
#include "gps/receiver/ReceiverMessage.h"
#include "gps/server/GpsFix.h"
#include "kernel/messages/Message.h"
#include "kernel/servers/ServerIds.h"

// 0: one accepted frame of the binary receiver protocol.
class tGpsBinaryMessage : public tMessage {
public:
    static constexpr int16_t kId = 0;
    explicit tGpsBinaryMessage(const tReceiverMessage& receiver)
        : tMessage(kGpsId, kId), mReceiver(receiver) {}

    tReceiverMessage mReceiver;
};

// 2: a published fix, to fix subscribers.
class tGpsFixMessage : public tMessage {
public:
    static constexpr int16_t kId = 2;
    tGpsFixMessage(uint16_t key, const tGpsFix& fix)
        : tMessage(kGpsId, kId), mKey(key), mFix(fix) {}

    uint16_t mKey;
    tGpsFix mFix;
};

// 17: the unit clock reached a new second (UTC seconds since 2000).
class tGpsSecondMessage : public tMessage {
public:
    static constexpr int16_t kId = 17;
    explicit tGpsSecondMessage(int32_t seconds) : tMessage(kGpsId, kId), mSeconds(seconds) {}

    int32_t mSeconds;
};

// 20: what the DGPS beacon receiver reported.
class tBeaconStatusMessage : public tMessage {
public:
    static constexpr int16_t kId = 20;
    tBeaconStatusMessage(int16_t strength, int16_t snr, int16_t bitRate, float frequency)
        : tMessage(kGpsId, kId),
          mStrength(strength),
          mSnr(snr),
          mBitRate(bitRate),
          mFrequency(frequency) {}

    int16_t mStrength;
    int16_t mSnr;      // dB
    int16_t mBitRate;  // index
    float mFrequency;  // kHz
};

// 21: one NMEA line from port 0 (the receiver) or port 1 (the external port).
class tGpsSentenceMessage : public tMessage {
public:
    static constexpr int16_t kId = 21;
    tGpsSentenceMessage(const tString& sentence, int16_t port)
        : tMessage(kGpsId, kId), mSentence(sentence), mPort(port) {}

    tString mSentence;
    int16_t mPort;
};
