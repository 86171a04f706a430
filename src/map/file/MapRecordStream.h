// A stream over one record of a map file held in memory (a feature definition's raw bytes):
// reads never go beyond the record's buffer, and Overran tells whether a decode needed more
// bytes than the record has. The buffer carries kPadBytes zero bytes after the record, so the
// compact reads (which need up to 6 bytes in the window) work up to the record's last byte.
#pragma once

#include <cstdint>

#include "base/streams/Stream.h"
#include "kernel/memory/RefArray.h"

class tMapRecordStream : public tStream {
public:
    static constexpr int32_t kPadBytes = 8;

    // A buffer for a record of size bytes with the zero pad after it; empty when the heap
    // cannot supply it or size is negative.
    static tRefArray<uint8_t> MakeBuffer(int32_t size);

    // Reads the record of recordSize bytes at the start of buffer (made by MakeBuffer).
    tMapRecordStream(const tRefArray<uint8_t>& buffer, int32_t recordSize, int16_t version);

    bool Refill() override;
    bool Flush() override { return false; }
    int64_t BytesLeft() const override;
    // A skip beyond the record's end goes to its end and counts as an overrun.
    void Skip(int64_t count) override;

    int32_t RecordSize() const { return mRecordSize; }
    // True when a read wanted bytes past the record's end.
    bool Overran() const { return mOverran || mReadPosition > mRecordSize; }
    bool PastEnd() const override { return Overran(); }

private:
    tRefArray<uint8_t> mBuffer;
    int32_t mRecordSize = 0;
    bool mOverran = false;
};
