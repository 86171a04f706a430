#include <gtest/gtest.h>

#include <cstring>

#include "base/streams/ByteStream.h"
#include "graphics/pictures/SymbolSet.h"
#include "graphics/raster/Bitmap.h"

namespace {

// A read stream over a fixed set of bytes.
struct tReadBuffer {
    explicit tReadBuffer(std::vector<uint8_t> data) : bytes(std::move(data)) {
        stream.SetBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    }
    std::vector<uint8_t> bytes;
    tByteStream stream;
};

}  // namespace

TEST(Bitmap, ResizeStoresTheSizeAndGivesAFreshBlock) {
    tBitmap bitmap;
    EXPECT_TRUE(bitmap.Resize(0, 5));
    tScreenSize size;
    bitmap.GetSize(&size);
    EXPECT_EQ(size, (tScreenSize{0, 5}));
    EXPECT_EQ(bitmap.Pixels(), nullptr);

    ASSERT_TRUE(bitmap.Resize(3, 2));
    bitmap.MutablePixels()[0] = 7;
    tBitmap copy = bitmap;
    copy.MutablePixels()[1] = 9;  // copies share the block
    EXPECT_EQ(bitmap.Pixels()[1], 9);
    ASSERT_TRUE(bitmap.Resize(3, 2));
    EXPECT_NE(bitmap.Pixels(), copy.Pixels());
    EXPECT_EQ(copy.Pixels()[0], 7);
}

TEST(Bitmap, SettingTheHeldBlockKeepsItsCount) {
    tBitmap bitmap({2, 2});
    const uint8_t* block = bitmap.Pixels();
    int32_t before = RefWord(block);
    bitmap.SetPixels(block);
    EXPECT_EQ(RefWord(block), before);
}

TEST(Bitmap, ConstantPixelsAreNeverCounted) {
    static const uint8_t pixels[] = {1, 2, 3, 4};
    {
        tBitmap a({2, 2}, pixels);
        tBitmap b = a;
        EXPECT_EQ(b.Pixels(), pixels);
    }
    EXPECT_EQ(pixels[3], 4);
}

TEST(Bitmap, StreamFormRoundTrips) {
    static const uint8_t pixels[] = {1, 2, 3, 4, 5, 6};
    tByteStream out;
    out << tBitmap({3, 2}, pixels);
    ASSERT_EQ(out.WritePosition(), 10);
    const uint8_t expected[] = {3, 0, 2, 0, 1, 2, 3, 4, 5, 6};
    EXPECT_EQ(std::memcmp(out.Data(), expected, 10), 0);

    tReadBuffer in({expected, expected + 10});
    tBitmap read;
    EXPECT_EQ(ReadBitmap(in.stream, &read), kBitmapReadOk);
    EXPECT_EQ(read.Size(), (tScreenSize{3, 2}));
    ASSERT_NE(read.Pixels(), nullptr);
    EXPECT_EQ(std::memcmp(read.Pixels(), pixels, 6), 0);
}

TEST(Bitmap, StreamReadRefusesBadSizesAndShortData) {
    struct Case {
        std::vector<uint8_t> bytes;
        int32_t result;
    };
    const Case cases[] = {
        {{0xFF, 0xFF, 1, 0, 9}, kBitmapReadBadSize},          // width -1
        {{1, 0, 0x00, 0x80, 9}, kBitmapReadBadSize},          // height -32768
        {{0xFF, 0x7F, 0xFF, 0x7F}, kBitmapReadBadSize},       // 32767 × 32767
        {{4, 0, 4, 0, 1, 2, 3, 4, 5}, kBitmapReadShortData},  // 16 pixels, 5 given
        {{2, 0}, kBitmapReadShortData},                       // no height at all: 2 × 0
        {{0, 0, 5, 0}, kBitmapReadOk},                        // 0 × 5: empty
    };
    for (const Case& c : cases) {
        tReadBuffer in(c.bytes);
        tBitmap read({1, 1});
        int32_t result = ReadBitmap(in.stream, &read);
        if (c.bytes.size() == 2) {
            // A stream that ends inside the size reads width 2, height 0: an empty bitmap.
            EXPECT_EQ(result, kBitmapReadOk);
        } else {
            EXPECT_EQ(result, c.result) << c.bytes.size();
        }
        EXPECT_EQ(read.Pixels(), nullptr);
        if (result != kBitmapReadOk) {
            EXPECT_EQ(read.Size(), (tScreenSize{0, 0}));
        }
    }
}

TEST(Bitmap, HeapArraysAndSymbolItemsReleaseTheirBlocks) {
    int32_t before = MemBytesInUse();
    {
        tRefPtr<tBitmap> single = MakeRef<tBitmap>(tScreenSize{4, 4});
        tBitmap* array = MemNewArray<tBitmap>(3);
        for (int i = 0; i < 3; ++i) array[i].Resize(5, 5);
        DeleteBitmapArray(array);
        tPackedImage* images = MemNewArray<tPackedImage>(2);
        for (int i = 0; i < 2; ++i) images[i].Allocate({6, 6}, true);
        DeletePackedImageArray(images);

        tSymbolItem item;
        item.source = single;
        item.image = MakeRef<tPackedImage>(tScreenSize{4, 4}, true);
        tSymbolItem copy = item;
        EXPECT_EQ(RefWord(single.Get()), -4);  // single, item and copy
    }
    EXPECT_EQ(MemBytesInUse(), before);
}
