// The root of the map file's serialisable style records, and the tagged reading they share.
// A style object has two roles with one layout: as the style record of a feature definition it
// is read fresh (its own tag words come first), and as the record of one feature of that
// definition a copy of the definition's object is read again with its remembered style id as
// the tag word. The map library, the renderers and the searches read styles through
// ReadStyleObject.
#pragma once

#include <cstdint>

#include "base/streams/Stream.h"
#include "kernel/memory/RefArray.h"
#include "map/file/MapStream.h"

class tSerialRecord {
public:
    // Bit 15 of the style id: the object has been read once (it is a loaded template).
    static constexpr uint16_t kLoaded = 0x8000;

    tSerialRecord() = default;
    tSerialRecord(const tSerialRecord&) = default;
    tSerialRecord& operator=(const tSerialRecord&) = default;
    virtual ~tSerialRecord() = default;

    // Reads one part for every set bit of tag, in the order of the class's tag table. A tag
    // with kLoaded set is a feature record read into a copy of the definition's object.
    virtual void Read(tStream& stream, uint32_t tag) = 0;

    uint16_t StyleId() const { return mStyleId; }
    bool IsLoaded() const { return (mStyleId & kLoaded) != 0; }

protected:
    friend void ReadStyleObject(tStream& stream, tSerialRecord* object);

    uint16_t mStyleId = 0;
};

// A loaded object is read with its style id as the tag word and no tag words from the stream.
// Otherwise two u32 are read: the low 16 bits of the first become the style id, the second is
// the tag word of Read; then the object is marked loaded.
void ReadStyleObject(tStream& stream, tSerialRecord* object);

// The least number of bytes of a fresh style object in a list (its two tag words).
inline constexpr int32_t kFreshStyleObjectBytes = 8;

// A list of style objects: a varcount and that many fresh objects, each read with
// ReadStyleObject. False (and an empty list) when the count cannot fit the bytes left.
template <class T>
bool ReadStyleObjectArray(tStream& stream, tRefArray<T>* out) {
    uint32_t n = 0;
    if (!ReadListCount(stream, kFreshStyleObjectBytes, &n)) {
        *out = tRefArray<T>();
        return false;
    }
    tRefArray<T> list = n > 0 ? tRefArray<T>::Make(static_cast<int32_t>(n)) : tRefArray<T>();
    if (n > 0 && !list) {
        stream.Skip(stream.BytesLeft() + 1);
        *out = tRefArray<T>();
        return false;
    }
    for (int32_t i = 0; i < static_cast<int32_t>(n); ++i) ReadStyleObject(stream, &list[i]);
    *out = std::move(list);
    return true;
}
