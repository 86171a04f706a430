// The stream reads that outside bytes go through (settings records, log records, user-data
// and card files): the fixed-width, compact and variable-length forms, texts and the records
// of base and storage, each read back by its writer. Every sequence of reads runs on a checked
// memory stream and on an unchecked stream that refills a few bytes at a time, as a file
// stream does at its block ends.
// Input: a count n, n operation bytes, a window size, then the stream's bytes.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "FuzzSupport.h"
#include "base/geo/MercatorPoint.h"
#include "base/geo/Position.h"
#include "base/streams/ByteStream.h"
#include "base/time/DstRule.h"
#include "storage/userdata/Icon.h"
#include "storage/userdata/TrailPoints.h"
#include "storage/userdata/Waypoint.h"
#include "storage/userdata/WaypointStore.h"

namespace {

// An unchecked stream over bytes given out a window at a time; what is unread is carried into
// the next window.
class tWindowStream : public tStream {
public:
    // The bytes are borrowed and have to outlive the stream. A window of 0 is raised to 1: with 0,
    // Refill would take nothing and still return true, so a read waiting for more bytes would
    // never get on. The constructor's own Refill provides the first window.
    tWindowStream(const uint8_t* data, size_t size, size_t window)
        : mData(data), mLeft(size), mWindow(std::max<size_t>(window, 1)) {
        mUnchecked = 1;
        Refill();
    }
    // Joins the unread rest and the next window in a new buffer. With 2 bytes unread, a window of
    // 3 and 10 left, the buffer becomes 5 bytes and 7 are left. Near the end it takes what there
    // is; once nothing is left it returns false and the buffer stays as it was, unread rest
    // included.
    bool Refill() override {
        if (mLeft == 0) return false;
        const size_t unread = static_cast<size_t>(mSize - mReadPosition);
        std::vector<uint8_t> next(mBuffer.begin() + mReadPosition, mBuffer.begin() + mSize);
        const size_t taken = std::min(mLeft, mWindow);
        next.insert(next.end(), mData, mData + taken);
        mData += taken;
        mLeft -= taken;
        // This gives up the storage the stream was reading from, so the rest has to be copied
        // before it and SetBuffer has to follow before the next read.
        mBuffer = std::move(next);
        SetBuffer(mBuffer.data(), static_cast<int32_t>(unread + taken));
        return true;
    }
    bool Flush() override { return false; }

private:
    const uint8_t* mData;
    size_t mLeft;
    size_t mWindow;
    std::vector<uint8_t> mBuffer;
};

// One read of the operation's form, written back to out.
void _Read(uint8_t op, tStream& in, tByteStream& out) {
    // The remainder makes any byte a valid operation: 200 gives 18, a rectangle, 26 gives 0 again,
    // and 25 lands in the default case. The plain numbers start at 0, so a read that fails without
    // storing anything still leaves a defined value to write back.
    switch (op % 26) {
        case 0: {
            int8_t v = 0;
            in.ReadInt8(&v);
            out.WriteInt8(v);
            break;
        }
        case 1: {
            uint16_t v = 0;
            in.ReadUInt16(&v);
            out.WriteUInt16(v);
            break;
        }
        case 2: {
            int32_t v = 0;
            in.ReadInt32(&v);
            out.WriteInt32(v);
            break;
        }
        case 3: {
            float v = 0;
            in.ReadFloat(&v);
            out.WriteFloat(v);
            break;
        }
        case 4: {
            double v = 0;
            in.ReadDouble(&v);
            out.WriteDouble(v);
            break;
        }
        case 5: {
            bool v = false;
            in.ReadBool(&v);
            out.WriteBool(v);
            break;
        }
        case 6: {
            uint8_t n = 0;
            in.ReadUInt8(&n);
            // The length is a single byte, at most 255, so the buffer has room for any length the
            // input can ask for.
            uint8_t bytes[256];
            in.ReadBytes(bytes, n);
            break;
        }
        case 7: {
            // From here to case 11 the value is read and dropped, with nothing written to out.
            int16_t a = 0, b = 0;
            in.ReadCompactPair(&a, &b);
            break;
        }
        case 8: {
            int16_t v = 0;
            in.ReadCompactInt16(&v);
            break;
        }
        case 9: {
            uint16_t v = 0;
            in.ReadCompactUInt16(&v);
            break;
        }
        case 10: {
            uint32_t v = 0;
            in.ReadVarUInt32(&v);
            break;
        }
        case 11: {
            int32_t v = 0;
            in.ReadVarInt32(&v);
            break;
        }
        case 12: {
            int32_t v = 0;
            ReadInt16AsInt32(in, &v);
            WriteInt16To(out, static_cast<int16_t>(v));
            break;
        }
        case 13: {
            int32_t v = 0;
            StreamGetLong(in, &v);
            StreamPutLong(out, v);
            break;
        }
        case 14: {
            tString text;
            text.ReadFrom(in);
            text.WriteTo(out);
            break;
        }
        case 15: {
            tString text;
            tWaypointStore::ReadShortText(in, &text);
            tWaypointStore::WriteShortText(out, text);
            break;
        }
        case 16: {
            tDstRule rule;
            DeserializeDstRule(in, &rule);
            SerializeDstRule(out, rule);
            break;
        }
        case 17: {
            tMercatorPoint p;
            DeserializeMercatorPoint(in, &p);
            SerializeMercatorPoint(out, p);
            break;
        }
        case 18: {
            tMercatorRect r;
            DeserializeMercatorRect(in, &r);
            SerializeMercatorRect(out, r);
            break;
        }
        case 19: {
            tPoint16 p;
            DeserializePoint16(in, &p);
            SerializePoint16(out, p);
            break;
        }
        case 20: {
            tPosition p;
            DeserializePosition(in, &p);
            SerializePosition(out, p);
            break;
        }
        case 21: {
            tIcon icon;
            DeserializeIcon(in, &icon);
            SerializeIcon(out, icon);
            break;
        }
        case 22: {
            tTrailPoints trail;
            // Written back only when the read reports success, so a trail that failed to load does
            // not reach the writer.
            if (DeserializeTrailPoints(in, &trail)) SerializeTrailPoints(out, trail);
            break;
        }
        case 23: {
            tWaypoint waypoint;
            DeserializeWaypoint(in, &waypoint);
            SerializeWaypoint(out, waypoint);
            tString part;
            waypoint.GetCommentPart0(&part);
            waypoint.GetCommentPart1(&part);
            waypoint.GetCommentPart2(&part);
            break;
        }
        case 24: {
            uint32_t v = 0;
            in.ReadUInt32(&v);
            out.WriteUInt32(v);
            break;
        }
        default: {
            int16_t v = 0;
            in.ReadInt16(&v);
            out.WriteInt16(v);
            break;
        }
    }
}

// The written bytes are thrown away, as the writers are run only to exercise them. The output
// stream sits behind a pointer so that it can be replaced by an empty one between two operations.
void _Run(const uint8_t* ops, size_t count, tStream& in) {
    auto out = std::make_unique<tByteStream>();
    for (size_t i = 0; i < count; ++i) {
        _Read(ops[i], in, *out);
        // The writer's window is bounded: start afresh before it fills.
        if (out->WritePosition() > 2048) out = std::make_unique<tByteStream>();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // The limit of size - 2 keeps room for the count and window bytes. A 4-byte input that begins
    // with 200 gives a count of 2, the window at data[3] and an empty stream. The size check above
    // keeps the subtraction from wrapping.
    const size_t count = std::min<size_t>(data[0], size - 2);
    const uint8_t* ops = data + 1;
    const size_t window = data[1 + count] % 32;
    // Both streams read this one copy, so it has to outlive them. It has exactly the stream's
    // length, which lets AddressSanitizer catch a read past the end.
    std::vector<uint8_t> bytes(data + 2 + count, data + size);

    tByteStream checked;
    checked.SetBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    _Run(ops, count, checked);
    tWindowStream unchecked(bytes.data(), bytes.size(), window);
    _Run(ops, count, unchecked);
    return 0;
}

// The writers' own output: each form written by its writer and read back in the same order.
void FuzzWriteSeeds(const std::string& folder) {
    // Builds an input in the layout the target takes apart: count, operations, window, stream. The
    // operations have to be listed in the order in which write calls the writers, or the reads
    // meet the wrong bytes, and at most 255 of them fit the count byte.
    auto seed = [&](const char* name, const std::vector<uint8_t>& ops, uint8_t window,
                    const auto& write) {
        tByteStream stream;
        write(stream);
        std::vector<uint8_t> bytes{static_cast<uint8_t>(ops.size())};
        bytes.insert(bytes.end(), ops.begin(), ops.end());
        bytes.push_back(window);
        bytes.insert(bytes.end(), stream.Data(), stream.Data() + stream.WritePosition());
        FuzzWriteSeed(folder, name, bytes);
    };
    // Operation 25 is the default case, an int16, so 24 and 25 match the last two writes of the
    // second line, and 12 and 13 match the two helper calls.
    seed("numbers", {0, 1, 2, 3, 4, 5, 24, 25, 12, 13}, 3, [](tStream& s) {
        s.WriteInt8(-5).WriteUInt16(65000).WriteInt32(-123456).WriteFloat(1.5f);
        s.WriteDouble(-2.25).WriteBool(true).WriteUInt32(0xDEADBEEF).WriteInt16(-300);
        WriteInt16To(s, -2);
        StreamPutLong(s, 77);
    });
    seed("texts", {14, 15, 14}, 7, [](tStream& s) {
        tString("Waypoint |1|\xC4\xEE\xEC").WriteTo(s);
        tWaypointStore::WriteShortText(s, tString("Short name"));
        tString().WriteTo(s);
    });
    seed("records", {16, 17, 18, 19, 20, 21, 23, 22}, 5, [](tStream& s) {
        SerializeDstRule(s, kDstPresets[1].mRule);
        SerializeMercatorPoint(s, {100, -200});
        SerializeMercatorRect(s, {{1, 2}, {3, 4}});
        SerializePoint16(s, {5, 6});
        SerializePosition(s, {0.5, -1.25});
        SerializeIcon(s, {{7, 8}, 9});
        tWaypoint waypoint;
        waypoint.mName = tString("Home");
        waypoint.mComment = tString("one~two~three");
        SerializeWaypoint(s, waypoint);
        tTrailPoints trail;
        trail.SetCount(4);
        for (int16_t i = 0; i < 4; ++i) {
            trail.Points()[i] = {i * 10, -i * 10};
            trail.SetPointFlag(i, i != 2);
        }
        SerializeTrailPoints(s, trail);
    });
    // The bytes are laid out by hand, as _Read has no writer for these forms. There are 21 of them
    // and the window is 1, so on the unchecked stream a value of several bytes is split between
    // refills.
    seed("compact", {7, 8, 9, 10, 11, 6}, 1, [](tStream& s) {
        s.WriteInt8(5).WriteInt8(-3);                                           // pair
        s.WriteUInt8(0x80).WriteInt16(-1000);                                   // int16
        s.WriteUInt8(0xFF).WriteUInt16(60000);                                  // uint16
        s.WriteUInt8(0x03).WriteUInt8(0x12).WriteUInt8(0x34).WriteUInt8(0x56);  // var
        s.WriteUInt8(0x00).WriteUInt8(0).WriteUInt8(0).WriteUInt8(0);
        // Operation 6 takes these: the length 4, then the four bytes it announces.
        s.WriteUInt8(4).WriteUInt8(1).WriteUInt8(2).WriteUInt8(3).WriteUInt8(4);
    });
}
