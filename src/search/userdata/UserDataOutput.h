// Where a user-data writer puts its bytes, and the encoder that turns records into the bytes of
// the file or block form.
#pragma once

#include <cstdint>

#include "base/geo/MercatorPoint.h"
#include "base/text/String.h"
#include "kernel/memory/RefArray.h"
#include "search/userdata/UserDataFormat.h"
#include "storage/userdata/Icon.h"
#include "storage/userdata/Waypoint.h"

class tStream;

class tUserDataOutput {
public:
    virtual ~tUserDataOutput() = default;
    virtual void Put(const uint8_t* bytes, int32_t count) = 0;
};

// Through the stream's writes (a card file's write stream reports its own failures).
class tStreamOutput : public tUserDataOutput {
public:
    explicit tStreamOutput(tStream& stream) : mStream(stream) {}
    void Put(const uint8_t* bytes, int32_t count) override;

private:
    tStream& mStream;
};

// Into a buffer of fixed size; what does not fit is dropped and marks the output overflowed.
class tBufferOutput : public tUserDataOutput {
public:
    tBufferOutput(uint8_t* buffer, int32_t capacity) : mBuffer(buffer), mCapacity(capacity) {}
    void Put(const uint8_t* bytes, int32_t count) override;
    int32_t Length() const { return mLength; }
    bool Overflowed() const { return mOverflowed; }

private:
    uint8_t* mBuffer;
    int32_t mCapacity;
    int32_t mLength = 0;
    bool mOverflowed = false;
};

class tUserDataEncoder {
public:
    tUserDataEncoder(tUserDataForm form, tUserDataOutput& out) : mForm(form), mOut(out) {}

    void UInt16(uint16_t value);
    void Int32(int32_t value);
    void Bool(bool value);
    void Text(const tString& text);
    void Point(const tMercatorPoint& point);
    void Waypoint(const tWaypoint& waypoint);
    void Icon(const tIcon& icon);

private:
    tUserDataForm mForm;
    tUserDataOutput& mOut;
};
