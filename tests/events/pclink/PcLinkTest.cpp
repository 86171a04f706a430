#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "PcLinkFrames.h"
#include "base/streams/Checksum.h"
#include "events/pclink/PcLink.h"

namespace {

using pclinktest::Block;
using pclinktest::Header;
using pclinktest::tBytes;
using pclinktest::WithCheck;

// Port 1 as the PC sees it: what the unit wrote and the rates it chose.
class tLoopPort : public tPcLinkPort {
public:
    void Open(int32_t baud, tComReceive receive, void* context) override {
        ++mOpens;
        mBaud = baud;
        mReceive = receive;
        mContext = context;
    }
    void Close() override { mReceive = nullptr; }
    bool Write(const uint8_t* data, int32_t length) override {
        mWrites.emplace_back(data, data + length);
        return true;
    }
    void SetBaudRate(int32_t baud) override { mBaud = baud; }

    // The PC sends bytes: they reach the receive callback as one chunk.
    void Send(const tBytes& bytes) {
        if (mReceive) mReceive(bytes.data(), static_cast<int32_t>(bytes.size()), mContext);
    }

    int32_t mOpens = 0;
    int32_t mBaud = 0;
    tComReceive mReceive = nullptr;
    void* mContext = nullptr;
    std::vector<tBytes> mWrites;
};

class tFakePeers : public tPcLinkPeers {
public:
    void SetPort1Busy(bool busy) override { mBusy = busy; }
    void ShowUpdateScreen() override { ++mScreens; }
    void LoadReceivedUserData(tByteBlock block) override { mLoaded.push_back(std::move(block)); }
    void SendUserData(tByteBlock) override { ++mSends; }
    void DrawProgrammingStatus(int32_t imageLength) override { mDrawn.push_back(imageLength); }
    uint32_t NowMs() override { return mNow; }

    bool mBusy = false;
    int32_t mScreens = 0;
    std::vector<tByteBlock> mLoaded;
    int32_t mSends = 0;
    std::vector<int32_t> mDrawn;
    uint32_t mNow = 1000;
};

tBytes Concat(tBytes a, const tBytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string Text(const tBytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

class PcLinkTest : public testing::Test {
protected:
    void SetUp() override { link.OpenPort(tPcLink::kLinkBaud); }

    void Send(const std::string& text) { port.Send(tBytes(text.begin(), text.end())); }

    tLoopPort port;
    tFakePeers peers;
    tPcLink link{port, peers};
};

TEST_F(PcLinkTest, OpeningTakesPort1At115200) {
    EXPECT_TRUE(peers.mBusy);
    EXPECT_EQ(port.mBaud, 115200);
    link.ClosePort();
    EXPECT_FALSE(peers.mBusy);
}

TEST_F(PcLinkTest, SerialNumberSentenceIsAnsweredAndSet) {
    Send("$PTSRSNUM,12\r");
    ASSERT_EQ(port.mWrites.size(), 1u);
    EXPECT_EQ(Text(port.mWrites[0]), "$PTSRSNUM,0*1C\r\n");

    Send("$PTSRSNUM,13,123\r");
    ASSERT_EQ(port.mWrites.size(), 2u);
    EXPECT_EQ(Text(port.mWrites[1]), "$PTSRSNUM,123*1C\r\n");
    EXPECT_EQ(link.SerialNumber(), 123u);
}

TEST_F(PcLinkTest, OverlongTextLineEndsAfter38CharactersAndTheRestIsWatchedAsBinary) {
    // 38 characters, a dropped 39th, then a handshake that must still be seen.
    const tBytes handshake =
        Header(4, 0, tPcLink::kHandshakeValue >> 8, tPcLink::kHandshakeValue & 0xFF);
    port.Send(Concat(tBytes{'$', 'P', 'T', 'S', 'R', 'S', 'N', 'U', 'M'},
                     Concat(tBytes(39, 'x'), handshake)));
    ASSERT_EQ(port.mWrites.size(), 1u);
    EXPECT_EQ(port.mWrites[0].size(), 12u);
}

TEST_F(PcLinkTest, HandshakeAnswersOnlyTheAgreedValue) {
    const uint8_t a = tPcLink::kHandshakeValue >> 8, b = tPcLink::kHandshakeValue & 0xFF;
    port.Send(Header(4, 0, a, b ^ 1));
    port.Send(Header(4, 1, a, b));
    EXPECT_TRUE(port.mWrites.empty());
    port.Send(Header(4, 0, a, b));
    ASSERT_EQ(port.mWrites.size(), 1u);
    EXPECT_EQ(port.mWrites[0], Concat(Header(4, 1, a, b), WithCheck({0x01})));
}

TEST_F(PcLinkTest, BaudBlockChangesTheRateOnlyWithItsCheckValue) {
    tBytes bad = WithCheck({0x00, 0x96, 0x00});
    bad.back() ^= 1;
    port.Send(Concat(Header(5, 3), bad));
    EXPECT_EQ(port.mBaud, 115200);
    port.Send(Concat(Header(5, 3), WithCheck({0x00, 0x96, 0x00})));
    EXPECT_EQ(port.mBaud, 38400);
    EXPECT_TRUE(port.mWrites.empty());
}

// What each frame leaves behind after one tick: user data handed over, and whether the link
// is still watching headers (a handshake sent afterwards is answered).
struct tFrameCase {
    const char* name;
    tBytes bytes;
    size_t handedOver;
    bool idleAfter;
};

TEST_F(PcLinkTest, FramesTable) {
    const tBytes data = {1, 2, 3, 4, 5};
    tBytes badCheck = Concat(Header(8, 5), WithCheck(data));
    badCheck.back() ^= 0xFF;
    tBytes type7NoCheck = Concat(Header(7, 5), WithCheck(data));
    type7NoCheck[8] ^= 0xFF;
    tBytes type7OverCap = Header(7, tPcLink::kMaxPacketBytes);
    type7OverCap[8] ^= 0xFF;
    const tFrameCase cases[] = {
        {"good user data", Concat(Header(8, 5), WithCheck(data)), 1, true},
        {"bad check value", badCheck, 0, true},
        {"largest user data block", Concat(Header(8, 393216), WithCheck(tBytes(393216, 7))), 1,
         true},
        {"over-cap length", Header(8, tPcLink::kMaxPacketBytes - 1), 0, true},
        {"type 7 without header check", type7NoCheck, 1, true},
        {"type 7 over the cap", type7OverCap, 0, true},
        {"bad baud index", Header(9, 0x060001, 2, tPcLink::kProductCode), 0, true},
        {"unfinished user data", Header(8, 5), 0, false},
    };
    const uint8_t a = tPcLink::kHandshakeValue >> 8, b = tPcLink::kHandshakeValue & 0xFF;
    for (const tFrameCase& c : cases) {
        SCOPED_TRACE(c.name);
        link.OpenPort(tPcLink::kLinkBaud);
        peers.mLoaded.clear();
        port.mWrites.clear();
        port.Send(c.bytes);
        link.OnTick();
        ASSERT_EQ(peers.mLoaded.size(), c.handedOver);
        if (c.handedOver) {
            EXPECT_EQ(peers.mLoaded[0].mTag, 15);
            EXPECT_EQ(peers.mLoaded[0].mLength, static_cast<int32_t>(c.bytes.size()) - 9);
        }
        EXPECT_EQ(port.mBaud, 115200);
        EXPECT_FALSE(link.Status().downloadActive);
        port.Send(Header(4, 0, a, b));
        EXPECT_EQ(port.mWrites.size(), c.idleAfter ? 1u : 0u);
    }
}

TEST_F(PcLinkTest, Type7WithoutLengthSendsTheUserDataEvenWithAWrongHeaderCheck) {
    tBytes request = Header(7, 0);
    request[8] ^= 0x5A;
    port.Send(request);
    EXPECT_EQ(peers.mSends, 0);  // the reader thread only notes the request
    link.OnTick();
    EXPECT_EQ(peers.mSends, 1);
}

class BlockDownload : public PcLinkTest {
protected:
    void StartStream(int32_t blocks, uint8_t baudIndex = 5) {
        port.Send(Header(9, (uint32_t{baudIndex} << 16) | static_cast<uint32_t>(blocks), 2,
                         tPcLink::kProductCode));
    }
    // The block numbers the unit asked for since the last call.
    std::vector<int32_t> Requests() {
        std::vector<int32_t> numbers;
        for (const tBytes& w : port.mWrites) {
            EXPECT_EQ(w.size(), 13u);
            EXPECT_EQ(tBytes(w.begin(), w.begin() + 9), Header(9, 2));
            numbers.push_back((w[9] << 8) | w[10]);
        }
        port.mWrites.clear();
        return numbers;
    }
};

TEST_F(BlockDownload, StreamCompletesAtTheChosenRateAndReturnsTo115200) {
    StartStream(3);
    EXPECT_EQ(port.mBaud, 230400);
    link.OnTick();
    EXPECT_EQ(peers.mScreens, 1);
    port.Send(Concat(Block(0), Block(1)));
    port.Send(Block(2));
    link.OnTick();
    const tPcLink::tStatus status = link.Status();
    EXPECT_TRUE(status.done);
    EXPECT_FALSE(status.failed);
    EXPECT_FALSE(status.downloadActive);
    EXPECT_EQ(status.bytesReceived, 3 * 1024);
    EXPECT_EQ(port.mBaud, 115200);
    EXPECT_TRUE(Requests().empty());
}

TEST_F(BlockDownload, CorruptedBlockIsResynchronisedOrAskedForAgain) {
    StartStream(3);
    link.OnTick();
    // Line noise before block 0 shifts the stream: the unit finds block 0's number inside the
    // bad block and takes the block from there. Block 1 has a flipped bit: it and the
    // out-of-order block 2 are dropped.
    tBytes corrupted = Block(1);
    corrupted[600] ^= 0x10;
    port.Send(Concat(Concat(tBytes{0x11, 0x22, 0x33}, Block(0)), Concat(corrupted, Block(2))));
    link.OnTick();
    EXPECT_FALSE(link.Status().done);
    EXPECT_EQ(link.Status().bytesReceived, 1024);
    EXPECT_TRUE(Requests().empty());
    // After 2000 ms without a good block, block 1 is asked for again, and then sent.
    peers.mNow += 2001;
    link.OnTick();
    EXPECT_EQ(Requests(), std::vector<int32_t>{1});
    port.Send(Concat(Block(1), Block(2)));
    link.OnTick();
    EXPECT_TRUE(link.Status().done);
    EXPECT_EQ(link.Status().bytesReceived, 3 * 1024);
    EXPECT_EQ(port.mBaud, 115200);
}

TEST_F(BlockDownload, SingleBlockImageDrawsTheStatusScreen) {
    const tBytes image(10000, 0x42);
    port.Send(Concat(Header(2, 10000, 2, tPcLink::kProductCode), WithCheck(image)));
    link.OnTick();
    EXPECT_EQ(peers.mScreens, 1);
    EXPECT_EQ(peers.mDrawn, std::vector<int32_t>{10000});
    EXPECT_TRUE(link.Status().done);
    EXPECT_FALSE(link.Status().downloadActive);
}

TEST_F(BlockDownload, BadSingleBlockReopensThePortAndFails) {
    tBytes frame = Concat(Header(2, 100, 2, tPcLink::kProductCode), WithCheck(tBytes(100, 1)));
    frame.back() ^= 1;
    port.Send(frame);
    const int32_t opens = port.mOpens;
    link.OnTick();
    EXPECT_TRUE(peers.mDrawn.empty());
    EXPECT_TRUE(link.Status().failed);
    EXPECT_EQ(port.mOpens, opens + 1);
}

TEST_F(BlockDownload, OtherProductShowsTheScreenAndEndsWithoutRequests) {
    port.Send(Header(9, 0x050003, 2, 0x11));
    EXPECT_EQ(port.mBaud, 115200);
    link.OnTick();
    peers.mNow += 5000;
    link.OnTick();
    EXPECT_EQ(peers.mScreens, 1);
    EXPECT_TRUE(link.Status().wrongProduct);
    EXPECT_FALSE(link.Status().downloadActive);
    EXPECT_TRUE(Requests().empty());
}

}  // namespace
