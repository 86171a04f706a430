#include "gps/receiver/RecordingReceiverOutput.h"

namespace {

void _Keep(std::deque<std::string>* kept, const tString& text, const char* prefix = "") {
    tRefPtr<char> markup;
    text.ToMarkupText(&markup);
    kept->emplace_back(std::string(prefix) + (markup ? markup.Get() : ""));
    if (kept->size() > tRecordingReceiverOutput::kMaxKept) kept->pop_front();
}

}  // namespace

void tRecordingReceiverOutput::SendToReceiver(const tString& sentence) {
    _Keep(&mSentences, sentence);
}

void tRecordingReceiverOutput::ForwardToReceiver(const tString& line) { _Keep(&mForwarded, line); }

void tRecordingReceiverOutput::SendSentence(const tString& sentence) { _Keep(&mPort1, sentence); }

bool tRecordingReceiverOutput::SendVersionReport(const tString& receiverVersion) {
    _Keep(&mPort1, receiverVersion, "version ");
    return true;
}

void tRecordingReceiverOutput::SendReceiverBinary(const tReceiverMessage& message) {
    mBinary.push_back(message);
    if (mBinary.size() > kMaxKept) mBinary.pop_front();
}

tRecordingReceiverOutput& RecordingReceiverOutput() {
    static tRecordingReceiverOutput output;
    return output;
}
