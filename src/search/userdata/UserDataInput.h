// Where a user-data reader takes its bytes, and the decoder that turns the bytes of the file or
// block form back into records. Every read is checked against the bytes the data still holds:
// a read that would pass the end takes nothing and fails, and no count taken from the data
// allocates more than the data holds.
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"
#include "base/text/String.h"
#include "search/userdata/UserDataFormat.h"
#include "storage/userdata/Icon.h"
#include "storage/userdata/TrailPoints.h"
#include "storage/userdata/Waypoint.h"

class tFileStream;

class tUserDataInput {
public:
    virtual ~tUserDataInput() = default;
    // Exactly count bytes, or false and nothing read when fewer are left.
    virtual bool Read(uint8_t* out, int32_t count) = 0;
    virtual int64_t BytesLeft() const = 0;
    // Back to the first byte; false when the data cannot be read again.
    virtual bool Rewind() = 0;
};

// A buffer in memory (a PC-link block).
class tBufferInput : public tUserDataInput {
public:
    tBufferInput(const uint8_t* data, int32_t length) : mData(data), mLength(length) {}
    bool Read(uint8_t* out, int32_t count) override;
    int64_t BytesLeft() const override { return mLength - mPosition; }
    bool Rewind() override;

private:
    const uint8_t* mData;
    int32_t mLength;
    int32_t mPosition = 0;
};

// An open card file.
class tFileInput : public tUserDataInput {
public:
    explicit tFileInput(tFileStream& stream) : mStream(stream) {}
    bool Read(uint8_t* out, int32_t count) override;
    int64_t BytesLeft() const override;
    bool Rewind() override;

private:
    tFileStream& mStream;
};

class tUserDataDecoder {
public:
    tUserDataDecoder(tUserDataForm form, tUserDataInput& in) : mForm(form), mIn(in) {}

    // Each is false when the data ends early or holds a value the form does not allow.
    bool UInt16(uint16_t* out);
    bool Int32(int32_t* out);
    bool Bool(bool* out);
    // File form: a byte count of 0 to 1024; block form: a cell count of 0 up to what is left.
    bool Text(tString* out);
    bool Point(tMercatorPoint* out);
    bool Waypoint(tWaypoint* out);
    bool Icon(tIcon* out);
    // A trail chunk of 1 to 9999 points; false for any other count. max bounds the count.
    bool Chunk(tTrailPoints* out, int32_t max);

    tUserDataInput& Input() { return mIn; }

private:
    tUserDataForm mForm;
    tUserDataInput& mIn;
};

// The bytes of one trail point in both forms: northing, easting, joined flag.
constexpr int32_t kUserDataPointBytes = 9;
