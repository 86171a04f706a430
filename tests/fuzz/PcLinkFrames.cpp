// What a PC sends the unit on port 1, as the PC link frames it: the serial-number sentence,
// headers with their check values, handshakes, baud blocks, user data, and software download
// blocks with resynchronisation and retries. The bytes arrive in pieces, as the port's reader
// delivers them, and the EventGenerator tick runs between pieces with the clock moving on.
// Input: pieces of a length byte and that many bytes.
#include <algorithm>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "events/pclink/PcLink.h"

namespace {

class tPort : public tPcLinkPort {
public:
    void Open(int32_t, tComReceive receive, void* context) override {
        mReceive = receive;
        mContext = context;
    }
    void Close() override { mReceive = nullptr; }
    bool Write(const uint8_t*, int32_t) override { return true; }
    void SetBaudRate(int32_t) override {}

    void Deliver(const uint8_t* data, int32_t count) {
        if (mReceive) mReceive(data, count, mContext);
    }

private:
    tComReceive mReceive = nullptr;
    void* mContext = nullptr;
};

class tPeers : public tPcLinkPeers {
public:
    void SetPort1Busy(bool) override {}
    void ShowUpdateScreen() override {}
    void LoadReceivedUserData(tByteBlock) override {}
    void SendUserData(tByteBlock) override {}
    void DrawProgrammingStatus(int32_t) override {}
    uint32_t NowMs() override { return mNow; }

    uint32_t mNow = 1000;
};

constexpr uint32_t kTickMs = 700;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tPort port;
    tPeers peers;
    tPcLink link(port, peers);
    link.OpenPort(tPcLink::kLinkBaud);
    for (size_t at = 0; at < size;) {
        const size_t count = std::min<size_t>(data[at], size - at - 1);
        port.Deliver(data + at + 1, static_cast<int32_t>(count));
        at += 1 + count;
        peers.mNow += kTickMs;
        link.OnTick();
        link.Status();
    }
    // Long enough for every retry time-out to run out.
    for (int32_t n = 0; n < 8; ++n) {
        peers.mNow += tPcLink::kRetryPeriodMs;
        link.OnTick();
    }
    link.ClosePort();
    return 0;
}

namespace {

using tBytes = std::vector<uint8_t>;

tBytes _Header(uint8_t type, uint32_t value, uint8_t a = 0, uint8_t b = 0) {
    tBytes header(9);
    tPcLink::BuildHeader(type, value, a, b, header.data());
    return header;
}

tBytes _WithCheck(tBytes payload) {
    uint8_t check[2];
    tPcLink::PutCheck(payload.data(), static_cast<int32_t>(payload.size()), check);
    payload.insert(payload.end(), check, check + 2);
    return payload;
}

tBytes _Block(int32_t number) {
    tBytes block(tPcLink::kBlockData + 2);
    block[0] = static_cast<uint8_t>(number >> 8);
    block[1] = static_cast<uint8_t>(number);
    for (size_t i = 2; i < block.size(); ++i) block[i] = static_cast<uint8_t>(i * 7 + number);
    return _WithCheck(block);
}

// The frames cut into pieces of at most 200 bytes, as the input form has them.
tBytes _Pieces(const std::vector<tBytes>& frames) {
    tBytes input;
    for (const tBytes& frame : frames) {
        for (size_t at = 0; at < frame.size(); at += 200) {
            const size_t count = std::min<size_t>(200, frame.size() - at);
            input.push_back(static_cast<uint8_t>(count));
            input.insert(input.end(), frame.begin() + at, frame.begin() + at + count);
        }
    }
    return input;
}

tBytes _Text(const char* text) { return tBytes(text, text + std::char_traits<char>::length(text)); }

}  // namespace

// Exchanges made of the link's own frame writers.
void FuzzWriteSeeds(const std::string& folder) {
    const uint8_t a = tPcLink::kHandshakeValue >> 8, b = tPcLink::kHandshakeValue & 0xFF;
    FuzzWriteSeed(folder, "serial-number",
                  _Pieces({_Text("$PTSRSNUM,12\r"), _Text("$PTSRSNUM,13,123\r")}));
    FuzzWriteSeed(folder, "handshake-and-baud",
                  _Pieces({_Header(4, 0, a, b), _Header(5, 3), _WithCheck({0x00, 0x96, 0x00})}));
    tBytes user(40);
    for (size_t i = 0; i < user.size(); ++i) user[i] = static_cast<uint8_t>(i);
    FuzzWriteSeed(folder, "user-data",
                  _Pieces({_Header(4, 0, a, b), _Header(8, 40), _WithCheck(user), _Header(7, 0)}));
    FuzzWriteSeed(folder, "block-download",
                  _Pieces({_Header(9, (uint32_t{4} << 16) | 3, 2, tPcLink::kProductCode), _Block(0),
                           _Block(2), _Block(1), _Block(2)}));
    FuzzWriteSeed(folder, "single-block-image",
                  _Pieces({_Header(2, 300, 2, tPcLink::kProductCode), _WithCheck(tBytes(300, 9))}));
}
