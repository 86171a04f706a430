// The receiver output that stands in until the SerialServer registers its own: it keeps the
// last sentences, lines and binary messages sent, newest last, and reports an NMEA receiver whose
// last "$PSRF109" was of kind 1.
#pragma once

#include <deque>
#include <string>

#include "gps/receiver/ReceiverOutput.h"

class tRecordingReceiverOutput : public tReceiverOutput {
public:
    static constexpr size_t kMaxKept = 32;

    void SendToReceiver(const tString& sentence) override;
    void SendReceiverBinary(const tReceiverMessage& message) override;
    void ForwardToReceiver(const tString& line) override;
    void SendSentence(const tString& sentence) override;
    // Kept with the sentences of port 1; reports success.
    bool SendVersionReport(const tString& receiverVersion) override;
    bool NmeaReceiver() override { return mNmeaReceiver; }
    bool LastPsrf109KindOne() override { return mLastKindOne; }

    std::deque<std::string> mSentences;
    std::deque<tReceiverMessage> mBinary;
    std::deque<std::string> mForwarded;
    std::deque<std::string> mPort1;  // sentences and version reports
    bool mNmeaReceiver = true;
    bool mLastKindOne = true;
};

// The one stand-in (tests read what it kept).
tRecordingReceiverOutput& RecordingReceiverOutput();
