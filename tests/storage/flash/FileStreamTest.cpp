#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "StorageFixture.h"
#include "base/text/Char16.h"
#include "storage/flash/FileStream.h"
#include "storage/flash/FileWriteStream.h"

namespace {

class FileStreamTest : public tStorageFixture {
protected:
    // The catalogue id of the file at that host path.
    int32_t IdOf(const std::string& path) {
        int16_t count = 0;
        mManager->GetFileCount(count);
        for (int16_t n = 0; n < count; ++n) {
            tFileInfo info;
            if (mManager->GetFileInfo(n, info) != 0) continue;
            std::string name;
            for (int32_t i = 0; i < info.name.Length(); ++i)
                name += static_cast<char>(tChar16::Code(info.name.At(i)));
            if (name == path) return info.fileId;
        }
        return -1;
    }
    static std::string Contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(FileStreamTest, EveryFileReadThroughTheStreamMatchesItsHostFile) {
    const std::vector<std::pair<std::string, int32_t>> files = {
        {"/empty.qv7", 0},  {"/one.txt", 1},     {"/block.qv7", 512},
        {"/odd.tcm", 1000}, {"/big.trm", 70001}, {"/seachart/Charts/c.001", 4097},
    };
    for (size_t i = 0; i < files.size(); ++i)
        WriteFile(mMaps + files[i].first, files[i].second, static_cast<uint32_t>(i + 1));
    mManager->Start();
    for (bool cached : {true, false}) {
        for (const auto& [name, size] : files) {
            const std::string path = mMaps + name;
            tFileStream stream;
            ASSERT_TRUE(stream.OpenById(IdOf(path), cached)) << name;
            EXPECT_EQ(stream.FileSize(), size);
            // Read in uneven pieces so that values straddle the blocks.
            std::vector<uint8_t> bytes;
            while (static_cast<int32_t>(bytes.size()) + 4 <= size) {
                uint32_t value = 0;
                stream.ReadUInt32(&value);
                for (int b = 0; b < 4; ++b) bytes.push_back(static_cast<uint8_t>(value >> (8 * b)));
                uint8_t one = 0;
                if (static_cast<int32_t>(bytes.size()) < size) {
                    stream.ReadUInt8(&one);
                    bytes.push_back(one);
                }
            }
            while (static_cast<int32_t>(bytes.size()) < size) {
                uint8_t one = 0;
                stream.ReadUInt8(&one);
                bytes.push_back(one);
            }
            const std::string copy = mRoot + "/copy";
            std::ofstream(copy, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            EXPECT_EQ(Sha256(copy), Sha256(path)) << name << (cached ? " cached" : "");
            // Past the end: zeros, and the stream stays open.
            uint32_t past = 7;
            stream.ReadUInt32(&past);
            EXPECT_EQ(past, 0u);
            EXPECT_FALSE(stream.IsClosed());
        }
    }
}

TEST_F(FileStreamTest, SeeksWithinAndBeyondTheWindow) {
    const std::string path = WriteFile(mMaps + "/f.qv7", 1000, 3);
    const std::string bytes = Contents(path);
    mManager->Start();
    tFileStream stream;
    ASSERT_TRUE(stream.OpenById(IdOf(path), true));
    stream.Seek(10);
    uint8_t value = 0;
    stream.ReadUInt8(&value);
    EXPECT_EQ(value, static_cast<uint8_t>(bytes[10]));
    stream.Seek(500);  // inside the window: only the position moves
    stream.ReadUInt8(&value);
    EXPECT_EQ(value, static_cast<uint8_t>(bytes[500]));
    // An int32 across the block boundary at 512.
    stream.Seek(510);
    uint32_t word = 0;
    stream.ReadUInt32(&word);
    uint32_t expected = 0;
    std::memcpy(&expected, bytes.data() + 510, 4);
    EXPECT_EQ(word, expected);
    // An int32 across the end keeps its real bytes and takes zeros for the rest.
    stream.Seek(998);
    stream.ReadUInt32(&word);
    EXPECT_EQ(word, static_cast<uint8_t>(bytes[998]) | static_cast<uint8_t>(bytes[999]) << 8);
    stream.Seek(0);
    stream.Seek(1000);
    EXPECT_FALSE(stream.IsClosed());
    EXPECT_EQ(stream.Size(), 0);
    stream.ReadUInt32(&word);
    EXPECT_EQ(word, 0u);
    EXPECT_EQ(stream.GetDeviceType(), tStorageDevice::kKindHostDrive);
}

TEST_F(FileStreamTest, SkipAndBytesLeftCountTheFileNotTheWindow) {
    const std::string path = WriteFile(mMaps + "/s.qv7", 2000, 4);
    const std::string bytes = Contents(path);
    mManager->Start();
    tFileStream stream;
    ASSERT_TRUE(stream.OpenById(IdOf(path), true));
    EXPECT_EQ(stream.BytesLeft(), 2000);
    stream.Skip(1500);  // beyond the first window
    uint8_t value = 0;
    stream.ReadUInt8(&value);
    EXPECT_EQ(value, static_cast<uint8_t>(bytes[1500]));
    EXPECT_EQ(stream.BytesLeft(), 499);
    stream.Skip(10000);
    EXPECT_EQ(stream.Position(), 2000);
    EXPECT_EQ(stream.BytesLeft(), 0);
    EXPECT_FALSE(stream.PastEnd());
    // Zeros read past the end leave nothing to count, and the stream says it went past.
    uint32_t word = 1;
    stream.ReadUInt32(&word);
    EXPECT_EQ(word, 0u);
    EXPECT_EQ(stream.BytesLeft(), 0);
    EXPECT_TRUE(stream.PastEnd());
    // A read that ends on the last byte stays inside; a seek back clears the mark.
    stream.Seek(1996);
    EXPECT_FALSE(stream.PastEnd());
    stream.ReadUInt32(&word);
    EXPECT_EQ(stream.Position(), 2000);
    EXPECT_FALSE(stream.PastEnd());
    stream.Seek(1998);
    stream.ReadUInt32(&word);
    EXPECT_TRUE(stream.PastEnd());
}

TEST_F(FileStreamTest, OpenByNameAndFindFileIdByName) {
    const std::string path = WriteFile(mMaps + "/n.qv7", 10);
    mManager->Start();
    tString name;
    for (char c : path) name += tChar16::Make(static_cast<uint8_t>(c));
    int32_t id = -1;
    EXPECT_TRUE(FindFileIdByName(0, name, id));
    EXPECT_EQ(id, IdOf(path));
    tFileStream stream;
    EXPECT_FALSE(stream.OpenByName(1, name, true));
    EXPECT_TRUE(stream.IsClosed());
    EXPECT_EQ(stream.GetDeviceType(), -1);
}

TEST_F(FileStreamTest, AStreamOfAnExchangedCardFailsAndReadsZeros) {
    WriteFile(mCardA + "/a.qv7", 3000, 4);
    InsertCard(100, mCardA);
    mManager->Start();
    const int32_t id = IdOf(mCardA + "/a.qv7");
    tFileStream stream;
    ASSERT_TRUE(stream.OpenById(id, true));
    uint8_t value = 0;
    stream.ReadUInt8(&value);
    InsertCard(200, mCardB);
    mManager->Poll();
    stream.Seek(2000);
    EXPECT_TRUE(stream.IsClosed());
    uint32_t word = 1;
    stream.ReadUInt32(&word);
    EXPECT_EQ(word, 0u);
    tFileStream again;
    EXPECT_FALSE(again.OpenById(id, true));
}

TEST_F(FileStreamTest, ABlockHeldByAStreamSurvivesTheHeapTakingTheCacheBack) {
    const std::string path = WriteFile(mMaps + "/r.qv7", 4096, 5);
    const std::string bytes = Contents(path);
    mManager->Start();
    tFileStream stream;
    ASSERT_TRUE(stream.OpenById(IdOf(path), true));
    stream.Seek(512);
    uint8_t value = 0;
    stream.ReadUInt8(&value);
    while (mManager->Cache().ReleaseOne()) {
    }
    EXPECT_EQ(mManager->Cache().SetCount(), 8);
    std::vector<uint8_t> rest(4096 - 513);
    stream.ReadBytes(rest.data(), static_cast<int32_t>(rest.size()));
    EXPECT_EQ(std::string(rest.begin(), rest.end()), bytes.substr(513));
}

// Reads count bytes from the stream in pieces of 1, 2, 4 and 8 bytes in turn, so that values
// straddle the window ends and every refill carries some unread bytes over.
std::string ReadInPieces(tFileStream& stream, int32_t count) {
    std::string out;
    static constexpr int32_t kPieces[] = {1, 4, 2, 8, 1, 1, 4};
    for (int32_t p = 0; static_cast<int32_t>(out.size()) < count; ++p) {
        int32_t n = kPieces[p % 7];
        if (n > count - static_cast<int32_t>(out.size())) n = 1;
        uint8_t bytes[8] = {};
        if (n == 8) {
            double value = 0;
            stream.ReadDouble(&value);
            std::memcpy(bytes, &value, 8);
        } else if (n == 4) {
            uint32_t value = 0;
            stream.ReadUInt32(&value);
            std::memcpy(bytes, &value, 4);
        } else if (n == 2) {
            uint16_t value = 0;
            stream.ReadUInt16(&value);
            std::memcpy(bytes, &value, 2);
        } else {
            stream.ReadUInt8(bytes);
        }
        out.append(reinterpret_cast<const char*>(bytes), n);
    }
    return out;
}

TEST_F(FileStreamTest, ReadingOnFromASeekAcrossManyBlocksGivesTheFileBytes) {
    const std::string path = WriteFile(mMaps + "/chain.qv7", 5000, 6);
    const std::string bytes = Contents(path);
    mManager->Start();
    for (bool cached : {true, false}) {
        for (int32_t start : {0, 1, 37, 509, 511, 512, 513, 1023, 4990}) {
            tFileStream stream;
            ASSERT_TRUE(stream.OpenById(IdOf(path), cached));
            stream.Seek(start);
            const int32_t count = 5000 - start;
            EXPECT_EQ(ReadInPieces(stream, count), bytes.substr(start))
                << start << (cached ? " cached" : "");
            EXPECT_EQ(stream.Position(), 5000);
            uint32_t past = 7;
            stream.ReadUInt32(&past);
            EXPECT_EQ(past, 0u);
            EXPECT_FALSE(stream.IsClosed());
            // A seek back after the chain reads the file again, in and across blocks.
            stream.Seek(start / 2);
            EXPECT_EQ(ReadInPieces(stream, 700), bytes.substr(start / 2, 700).append(
                                                      std::max(0, start / 2 + 700 - 5000), '\0'));
        }
    }
}

TEST_F(FileStreamTest, SeeksBackAndForthWithinAndAcrossBlocksReadTheFile) {
    const std::string path = WriteFile(mMaps + "/jump.qv7", 3000, 7);
    const std::string bytes = Contents(path);
    mManager->Start();
    for (bool cached : {true, false}) {
        tFileStream stream;
        ASSERT_TRUE(stream.OpenById(IdOf(path), cached));
        uint32_t state = 12345;
        for (int i = 0; i < 400; ++i) {
            state = state * 1103515245u + 12345u;
            // Mostly short hops about the last position, now and then a far jump.
            const int32_t far = static_cast<int32_t>((state >> 8) % 3000);
            const int32_t near = std::clamp(stream.Position() - 40 +
                                                static_cast<int32_t>((state >> 4) % 96), 0, 2999);
            const int32_t to = (state & 3) == 0 ? far : near;
            const int32_t length = 1 + static_cast<int32_t>((state >> 20) % 24);
            stream.Seek(to);
            const std::string expected =
                bytes.substr(to, length).append(std::max(0, to + length - 3000), '\0');
            ASSERT_EQ(ReadInPieces(stream, length), expected)
                << "step " << i << " at " << to << (cached ? " cached" : "");
        }
        EXPECT_FALSE(stream.IsClosed());
    }
}

TEST_F(FileStreamTest, AKeptWindowServesSeeksIntoItAndOnlyThose) {
    const std::string path = WriteFile(mMaps + "/kept.qv7", 3000, 9);
    const std::string other = WriteFile(mMaps + "/other.qv7", 3000, 10);
    const std::string bytes = Contents(path);
    mManager->Start();
    for (bool cached : {true, false}) {
        tFileStream stream;
        ASSERT_TRUE(stream.OpenById(IdOf(path), cached));
        tStreamWindow kept;
        EXPECT_FALSE(stream.KeepWindow(&kept));  // no window yet
        stream.Seek(700);
        ASSERT_TRUE(stream.KeepWindow(&kept));
        EXPECT_EQ(kept.start, 700);
        EXPECT_GT(kept.size, 0);
        // Elsewhere and back: each seek reads the file's bytes, through the kept window while
        // it holds the offset and from the device beyond it; reads run on past it.
        const struct {
            int32_t from;
            int32_t to;
        } seeks[] = {{2500, 700},
                     {2500, 700 + kept.size - 1},
                     {2500, 699},
                     {10, 700 + kept.size},
                     {2500, 750}};
        for (const auto& c : seeks) {
            stream.Seek(c.from);
            stream.Seek(c.to, kept);
            EXPECT_EQ(stream.Position(), c.to);
            EXPECT_EQ(ReadInPieces(stream, 600), bytes.substr(c.to, 600))
                << c.to << (cached ? " cached" : "");
        }
        // Keeping the window the stream reads in place changes nothing; another keep takes the
        // stream's new window.
        stream.Seek(2500);
        stream.Seek(720, kept);
        EXPECT_TRUE(stream.KeepWindow(&kept));
        EXPECT_EQ(kept.start, 700);
        stream.Seek(1500);
        ASSERT_TRUE(stream.KeepWindow(&kept));
        EXPECT_EQ(kept.start, 1500);
        // A window of another file is not taken.
        tFileStream second;
        ASSERT_TRUE(second.OpenById(IdOf(other), cached));
        second.Seek(1510, kept);
        EXPECT_EQ(ReadInPieces(second, 40), Contents(other).substr(1510, 40));
    }
}

TEST_F(FileStreamTest, TheZerosPastTheEndAreNotKept) {
    const std::string path = WriteFile(mMaps + "/short.qv7", 100, 11);
    mManager->Start();
    tFileStream stream;
    ASSERT_TRUE(stream.OpenById(IdOf(path), true));
    stream.Seek(90);
    uint8_t skipped[20];
    stream.ReadBytes(skipped, 20);  // on into the zeros past the end
    tStreamWindow kept;
    EXPECT_FALSE(stream.KeepWindow(&kept));
    EXPECT_FALSE(kept.bytes);
}

TEST_F(FileStreamTest, ARefillAfterTheCardWasExchangedKeepsTheCarriedBytesThenZeros) {
    const std::string path = WriteFile(mCardA + "/v.qv7", 3000, 8);
    const std::string bytes = Contents(path);
    InsertCard(100, mCardA);
    mManager->Start();
    for (int32_t start : {0, 300}) {
        InsertCard(100, mCardA);
        mManager->Poll();
        tFileStream stream;
        ASSERT_TRUE(stream.OpenById(IdOf(path), true));
        // Read on to two bytes before the end of the first window, through a refill.
        stream.Seek(start);
        std::vector<uint8_t> head(1022 - start);
        stream.ReadBytes(head.data(), static_cast<int32_t>(head.size()));
        EXPECT_EQ(std::string(head.begin(), head.end()), bytes.substr(start, head.size()));
        InsertCard(200, mCardB);
        mManager->Poll();
        uint32_t word = 0;
        stream.ReadUInt32(&word);
        EXPECT_EQ(word, static_cast<uint8_t>(bytes[1022]) | static_cast<uint8_t>(bytes[1023]) << 8)
            << start;
        // The next device access closes the stream.
        stream.Seek(2500);
        EXPECT_TRUE(stream.IsClosed());
        word = 1;
        stream.ReadUInt32(&word);
        EXPECT_EQ(word, 0u);
    }
}

class FileWriteStreamTest : public FileStreamTest {
protected:
    void SetUp() override {
        InsertCard(100, mCardA);
        mManager->Start();
    }
    static tString Text(const char* text) { return tString(text); }
};

TEST_F(FileWriteStreamTest, WritesUnitsAndCutsTheFileAtClose) {
    tFileWriteStream stream;
    int16_t index = -1;
    ASSERT_EQ(stream.CreateNew(1, Text("out.txt"), 0, 0, 4, 0, index), 0);
    std::string expected;
    for (int32_t i = 0; i < 9000; ++i) {
        stream.WriteUInt8(static_cast<uint8_t>(i * 7));
        expected += static_cast<char>(i * 7);
    }
    const int32_t id = stream.FileId();
    EXPECT_EQ(mManager->IsBeingWritten(id), 1);
    stream.Close();
    EXPECT_FALSE(stream.Failed());
    EXPECT_EQ(mManager->IsBeingWritten(id), 0);
    EXPECT_EQ(Contents(mCardA + "/out.txt"), expected);

    // Appending reads the last partial unit back and continues after it.
    ASSERT_TRUE(stream.OpenForAppend(id));
    stream.WriteUInt32(0x04030201);
    tFileWriteStream second;
    EXPECT_FALSE(second.OpenForAppend(id));  // already being written
    stream.Close();
    expected += std::string("\x01\x02\x03\x04", 4);
    EXPECT_EQ(Contents(mCardA + "/out.txt"), expected);

    tFileStream reader;
    ASSERT_TRUE(reader.OpenById(id, true));
    EXPECT_EQ(reader.FileSize(), 9004);
    reader.Seek(9000);
    uint32_t word = 0;
    reader.ReadUInt32(&word);
    EXPECT_EQ(word, 0x04030201u);
}

TEST_F(FileWriteStreamTest, ShortFileIsOneUnitCutToItsLength) {
    tFileWriteStream stream;
    int16_t index = -1;
    ASSERT_EQ(stream.CreateNew(1, Text("ten.txt"), 0, 0, 4, 0, index), 0);
    for (uint8_t i = 0; i < 10; ++i) stream.WriteUInt8(i);
    stream.Close();
    EXPECT_EQ(Contents(mCardA + "/ten.txt"), std::string("\0\1\2\3\4\5\6\7\10\11", 10));
}

TEST_F(FileWriteStreamTest, ChartsGoIntoTheChartFolder) {
    tFileWriteStream stream;
    int16_t index = -1;
    ASSERT_EQ(stream.CreateNew(1, Text("c.001"), 0, 0, 12, 0, index), 0);
    stream.WriteUInt8(1);
    stream.Close();
    EXPECT_TRUE(std::filesystem::exists(mCardA + "/SeaChart/Charts/c.001"));
}

TEST_F(FileWriteStreamTest, HostileNamesAreRefusedAndCreateNothing) {
    const char* names[] = {"",       ".",    "..",  "...",         "../x.txt", "a/b.txt",
                           "/etc/x", "a\\b", "x:y", "bad\x01name", "q?.txt"};
    for (const char* name : names) {
        tFileWriteStream stream;
        int16_t index = 7;
        EXPECT_EQ(stream.CreateNew(1, Text(name), 0, 0, 4, 0, index), tHostDriveDevice::kBadName)
            << name;
        EXPECT_EQ(index, -1);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mCardA), {}), 0);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mRoot), {}), 3);  // no strays
    // The folder beside the executable takes no new files.
    tFileWriteStream stream;
    int16_t index = 7;
    EXPECT_EQ(stream.CreateNew(0, Text("ok.txt"), 0, 0, 4, 0, index), tHostDriveDevice::kNoVolume);
}

TEST_F(FileWriteStreamTest, RewritingAnExistingFileReplacesItAtClose) {
    WriteFile(mCardA + "/same.txt", 100, 9);
    mManager->Poll();
    InsertCard(101, mCardA);  // remount to list the new host file
    mManager->Poll();
    const int32_t oldId = IdOf(mCardA + "/same.txt");
    ASSERT_GE(oldId, 0);
    const std::string old = Contents(mCardA + "/same.txt");

    tFileWriteStream stream;
    int16_t index = -1;
    ASSERT_EQ(stream.CreateNew(1, Text("same.txt"), 0, 0, 4, 0, index), 0);
    stream.WriteUInt32(0xAABBCCDD);
    // Until the close the old file is intact and still readable.
    EXPECT_EQ(Contents(mCardA + "/same.txt"), old);
    const int32_t newId = stream.FileId();
    stream.Close();
    EXPECT_EQ(Contents(mCardA + "/same.txt"), std::string("\xDD\xCC\xBB\xAA", 4));
    tFileInfo info;
    EXPECT_EQ(mManager->GetFileInfoById(oldId, info), 1);
    EXPECT_EQ(mManager->GetFileInfoById(newId, info), 0);
    EXPECT_EQ(info.size, 4);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(mCardA), {}), 1);
}

TEST_F(FileWriteStreamTest, AWriteOnAClosedStreamIsDiscardedAndReported) {
    tFileWriteStream stream;
    stream.WriteUInt32(5);
    EXPECT_TRUE(stream.Failed());
    EXPECT_FALSE(stream.IsOpen());
}

}  // namespace
