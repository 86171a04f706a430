#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <memory>

#include "LogTestSupport.h"
#include "storage/store/FlashLog.h"

using namespace logtest;

namespace {

struct tLoaded {
    std::vector<int32_t> offsets;
    std::vector<int32_t> kinds;
};

void _Collect(void* context, int32_t offset, int32_t kind) {
    auto* loaded = static_cast<tLoaded*>(context);
    loaded->offsets.push_back(offset);
    loaded->kinds.push_back(kind);
}

class FlashLogTest : public testing::Test {
protected:
    // Loads a log from the given image (or from no file at all).
    int32_t Load(const std::vector<uint8_t>* image = nullptr) {
        if (image) WriteFile(mScratch.Path(), *image);
        mLog = std::make_unique<tFlashLog>();
        mLog->SetPath(mScratch.Path().c_str());
        mLoaded = {};
        return mLog->Load(&_Collect, &mLoaded);
    }
    int32_t Append(int32_t kind, const std::vector<uint8_t>& payload) {
        mLog->Begin(kind);
        mLog->WriteBytes(payload.data(), static_cast<int32_t>(payload.size()));
        int32_t offset = -2;
        int32_t result = mLog->Append(&offset);
        return result == tFlashLog::kAppended ? offset : -1 - result;
    }
    std::vector<uint8_t> File() { return ReadFile(mScratch.Path()); }

    tScratch mScratch;
    std::unique_ptr<tFlashLog> mLog;
    tLoaded mLoaded;
};

}  // namespace

TEST_F(FlashLogTest, AMissingFileIsCreatedErasedAndTheFirstRecordGoesToOffsetZero) {
    ASSERT_EQ(Load(), tFlashLog::kCreated);
    EXPECT_EQ(File(), Erased());
    EXPECT_EQ(mLog->Free(), kFile);
    EXPECT_EQ(Append(7, {1, 2, 3}), 0);
    std::vector<uint8_t> expected = Erased();
    Put(expected, 0, Record(7, {1, 2, 3}));
    EXPECT_EQ(File(), expected);
    EXPECT_EQ(mLog->Head(), 9);
    EXPECT_EQ(mLog->Free(), kFile - 9);
}

TEST_F(FlashLogTest, ReadAcceptsOnlyWholeValidRecords) {
    std::vector<uint8_t> image = Erased();
    std::vector<uint8_t> big(4090, 0x11);
    Put(image, 0, Record(7, big));  // longest payload: valid
    std::vector<uint8_t> tooLong = Record(7, std::vector<uint8_t>(4091, 0x11));
    Put(image, 8192, tooLong);           // length 4091: invalid
    Put(image, 16384, Record(12, {1}));  // kind 12: invalid
    std::vector<uint8_t> bad = Record(3, {1, 2});
    bad[5] ^= 1;
    Put(image, 20000, bad);             // check mismatch: invalid
    Put(image, 24000, Record(11, {}));  // empty payload of kind 11: valid
    std::vector<uint8_t> past = Record(7, std::vector<uint8_t>(40, 1));
    Put(image, kFile - 20, std::vector<uint8_t>(past.begin(), past.begin() + 20));
    ASSERT_EQ(Load(&image), tFlashLog::kLoaded);

    struct {
        int32_t offset;
        int32_t result, kind, length;
    } cases[] = {{0, 0, 7, 4090},      {8192, 1, 0, 0},       {16384, 1, 0, 0}, {20000, 1, 0, 0},
                 {24000, 0, 11, 0},    {kFile - 20, 1, 0, 0}, {-1, 1, 0, 0},    {kFile, 1, 0, 0},
                 {kFile - 2, 1, 0, 0}, {1, 1, 0, 0}};
    for (auto& c : cases) {
        int32_t kind = -1, length = -1;
        EXPECT_EQ(mLog->Read(c.offset, &kind, &length), c.result) << c.offset;
        EXPECT_EQ(kind, c.kind) << c.offset;
        EXPECT_EQ(length, c.length) << c.offset;
    }
    EXPECT_EQ(mLoaded.offsets, (std::vector<int32_t>{0, 24000}));
}

TEST_F(FlashLogTest, PayloadReadsStopAtTheEndOfTheRecord) {
    ASSERT_EQ(Load(), tFlashLog::kCreated);
    ASSERT_EQ(Append(7, {0x34, 0x12, 0x78}), 0);
    int32_t kind, length;
    ASSERT_EQ(mLog->Read(0, &kind, &length), 0);
    int16_t value = 0;
    mLog->ReadInt16(&value);
    EXPECT_EQ(value, 0x1234);
    EXPECT_FALSE(mLog->EndOfData());
    int16_t untouched = 77;
    mLog->ReadInt16(&untouched);
    EXPECT_EQ(untouched, 77);
    EXPECT_TRUE(mLog->EndOfData());
}

TEST_F(FlashLogTest, APayloadOverARecordIsRefusedAndNothingIsWritten) {
    ASSERT_EQ(Load(), tFlashLog::kCreated);
    EXPECT_EQ(Append(7, std::vector<uint8_t>(4091, 5)), -1 - tFlashLog::kNoRoom);
    EXPECT_EQ(File(), Erased());
    EXPECT_EQ(mLog->Head(), 0);
    EXPECT_EQ(mLog->Free(), kFile);
    // The log is still usable, and the largest payload fits.
    EXPECT_EQ(Append(7, std::vector<uint8_t>(4090, 5)), 0);
    EXPECT_EQ(mLog->Head(), 4096);
}

TEST_F(FlashLogTest, EachKindKeepsItsReserveOfFreeBytes) {
    const int32_t T = 6 + 10;
    std::vector<uint8_t> image = Erased();
    int32_t used = kFile - (8192 + T);
    Fill(image, 0, used, 0);
    ASSERT_EQ(Load(&image), tFlashLog::kLoaded);
    ASSERT_EQ(mLog->Free(), 8192 + T);
    ASSERT_EQ(mLog->Garbage(), used);
    EXPECT_EQ(Append(3, std::vector<uint8_t>(10, 1)), -1 - tFlashLog::kNoRoom);
    EXPECT_EQ(Append(0, std::vector<uint8_t>(10, 1)), -1 - tFlashLog::kNoRoom);
    EXPECT_EQ(Append(7, std::vector<uint8_t>(10, 1)), used);
    EXPECT_EQ(mLog->Free(), 8192);
    EXPECT_EQ(Append(7, {}), -1 - tFlashLog::kNoRoom);
}

TEST_F(FlashLogTest, ARecordThatWouldReachTheLastByteGoesToOffsetZero) {
    std::vector<uint8_t> image = Erased();
    Fill(image, 65536, kFile - 20, 0);  // FF before 65536, used up to 20 bytes before the end
    ASSERT_EQ(Load(&image), tFlashLog::kLoaded);
    ASSERT_EQ(mLog->Head(), kFile - 20);
    ASSERT_EQ(mLog->Tail(), 65536);
    int32_t garbage = mLog->Garbage();
    int32_t free = mLog->Free();
    // 20 bytes would end on the last byte: the record goes to 0.
    EXPECT_EQ(Append(7, std::vector<uint8_t>(14, 2)), 0);
    std::vector<uint8_t> file = File();
    EXPECT_EQ(std::vector<uint8_t>(file.end() - 20, file.end()), std::vector<uint8_t>(20, 0));
    EXPECT_EQ(mLog->Garbage(), garbage + 20);
    EXPECT_EQ(mLog->Free(), free - 20 - 20);
    EXPECT_EQ(mLog->Head(), 20);
}

TEST_F(FlashLogTest, LoadFindsHeadTailAndFreeOfTheUsualFiles) {
    auto records = [](std::vector<uint8_t>& image, int32_t from, int32_t to) {
        for (int32_t at = from; at < to; at += 100)
            Put(image, at, Record(7, std::vector<uint8_t>(94, 3)));
    };
    struct tCase {
        const char* name;
        std::vector<uint8_t> image;
        int32_t head, tail, free, count;
    };
    std::vector<tCase> cases;
    cases.push_back({"erased", Erased(), 0, 0, kFile, 0});
    {
        auto image = Erased();
        records(image, 0, 5000);
        cases.push_back({"records then erased", image, 5000, 0, kFile - 5000, 50});
    }
    {
        auto image = Erased();
        records(image, 8000, 12000);
        cases.push_back({"erased, records, erased", image, 12000, 8000, kFile - 4000, 40});
    }
    {
        auto image = Erased();
        records(image, 0, 3000);
        records(image, 200000, 262100);
        Fill(image, 262100, kFile, 0);
        cases.push_back({"records, erased, records", image, 3000, 200000, 197000, 651});
    }
    {
        auto image = Erased();
        records(image, 100000, 262100);
        Fill(image, 262100, kFile, 0);
        cases.push_back({"erased then records", image, 0, 100000, 100000, 1621});
    }
    for (auto& c : cases) {
        ASSERT_EQ(Load(&c.image), tFlashLog::kLoaded) << c.name;
        EXPECT_EQ(mLog->Head(), c.head) << c.name;
        EXPECT_EQ(mLog->Tail(), c.tail) << c.name;
        EXPECT_EQ(mLog->Free(), c.free) << c.name;
        EXPECT_EQ(static_cast<int32_t>(mLoaded.offsets.size()), c.count) << c.name;
        int32_t live = c.count * 100;
        EXPECT_EQ(mLog->Garbage(), kFile - c.free - live) << c.name;
    }
}

TEST_F(FlashLogTest, LoadReportsRecordsInLogOrderFromTheTail) {
    // A log that ran round: the newest records lie at the start of the file.
    auto image = Erased();
    Put(image, 0, Record(7, {2}));
    Put(image, 7, Record(7, {3}));
    Put(image, 150000, Record(7, {0}));
    Put(image, 150007, Record(7, {1}));
    Fill(image, 150014, kFile, 0);
    ASSERT_EQ(Load(&image), tFlashLog::kLoaded);
    EXPECT_EQ(mLog->Tail(), 150000);
    EXPECT_EQ(mLog->Head(), 14);
    EXPECT_EQ(mLoaded.offsets, (std::vector<int32_t>{150000, 150007, 0, 7}));
}

TEST_F(FlashLogTest, LoadTakesTheLongestErasedRegionAndCountsTheOthersAsGarbage) {
    auto image = Erased();
    Fill(image, 0, kFile, 0);
    Fill(image, 10000, 10100, 0xFF);  // a short erased stretch
    Fill(image, 50000, 60000, 0xFF);  // the longest
    Fill(image, 70000, 70015, 0xFF);  // 15 bytes: no stretch at all
    Put(image, 60000, Record(7, {9}));
    ASSERT_EQ(Load(&image), tFlashLog::kLoaded);
    EXPECT_EQ(mLog->Head(), 50000);
    EXPECT_EQ(mLog->Tail(), 60000);
    EXPECT_EQ(mLog->Free(), 10000);
    EXPECT_EQ(mLog->Garbage(), kFile - 10000 - 7);
}

TEST_F(FlashLogTest, AnErasedRunEndsAtItsLastErasedByteWhereverItLies) {
    // {start, length}: runs shorter and longer than the scan's blocks, at odd offsets, up to
    // the end of the file.
    constexpr int32_t kRuns[][2] = {{1001, 16},  {1001, 63},  {2047, 64},       {3001, 65},
                                    {4093, 127}, {4093, 129}, {kFile - 77, 77}, {0, 1000}};
    for (const auto& [start, length] : kRuns) {
        auto image = Erased();
        Fill(image, 0, kFile, 0);
        Fill(image, start, start + length, 0xFF);
        ASSERT_EQ(Load(&image), tFlashLog::kLoaded);
        EXPECT_EQ(mLog->Head(), start) << start << "+" << length;
        EXPECT_EQ(mLog->Free(), length) << start << "+" << length;
    }
}

TEST_F(FlashLogTest, ALogOnAMemoryImageBehavesAsOnItsFile) {
    ASSERT_EQ(Load(), tFlashLog::kCreated);
    ASSERT_EQ(Append(7, {1, 2, 3}), 0);
    ASSERT_EQ(Append(5, {4}), 9);
    std::vector<uint8_t> image;
    tFlashLog memory;
    memory.UseMemory(&image);
    tLoaded loaded;
    ASSERT_EQ(memory.Load(&_Collect, &loaded), tFlashLog::kCreated);
    for (const auto& [kind, payload] :
         {std::pair{7, std::vector<uint8_t>{1, 2, 3}}, std::pair{5, std::vector<uint8_t>{4}}}) {
        memory.Begin(kind);
        memory.WriteBytes(payload.data(), static_cast<int32_t>(payload.size()));
        int32_t offset = -1;
        ASSERT_EQ(memory.Append(&offset), tFlashLog::kAppended);
    }
    EXPECT_EQ(image, File());
    ASSERT_EQ(memory.Load(&_Collect, &loaded), tFlashLog::kLoaded);
    EXPECT_EQ(loaded.offsets, (std::vector<int32_t>{0, 9}));
    EXPECT_EQ(memory.Head(), mLog->Head());
}

TEST_F(FlashLogTest, DeleteZeroesOnlyValidRecords) {
    ASSERT_EQ(Load(), tFlashLog::kCreated);
    ASSERT_EQ(Append(7, {1, 2}), 0);
    auto before = File();
    mLog->Delete(-1);
    mLog->Delete(1);
    mLog->Delete(500);
    EXPECT_EQ(File(), before);
    EXPECT_EQ(mLog->Garbage(), 0);
    mLog->Delete(0);
    auto after = File();
    EXPECT_EQ(std::vector<uint8_t>(after.begin(), after.begin() + 8), std::vector<uint8_t>(8, 0));
    EXPECT_EQ(mLog->Garbage(), 8);
}

namespace {

struct tMoves {
    std::vector<std::array<int32_t, 3>> moves;
    bool keep = true;
};

bool _Keep(void* context, int32_t newOffset, int32_t kind, int32_t oldOffset) {
    auto* moves = static_cast<tMoves*>(context);
    moves->moves.push_back({newOffset, kind, oldOffset});
    return moves->keep;
}

}  // namespace

TEST_F(FlashLogTest, CompactionStartsAtAFifthOfAPageOfGarbage) {
    for (int32_t garbage : {13106, 13107}) {
        auto image = Erased();
        Fill(image, 0, garbage, 0);
        Put(image, garbage, Record(7, {5}));
        ASSERT_EQ(Load(&image), tFlashLog::kLoaded);
        ASSERT_EQ(mLog->Garbage(), garbage);
        tMoves moves;
        uint8_t result = mLog->CompactStep(&_Keep, &moves);
        if (garbage == 13106) {
            EXPECT_EQ(result, tFlashLog::kNothingToDo);
            EXPECT_EQ(File(), image);
        } else {
            EXPECT_EQ(result, tFlashLog::kPageDone);
            EXPECT_EQ(mLog->Tail(), 4096);
            EXPECT_EQ(mLog->Garbage(), garbage - 4096);
            auto file = File();
            EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 4096),
                      std::vector<uint8_t>(4096, 0xFF));
            EXPECT_TRUE(moves.moves.empty());
        }
    }
}

TEST_F(FlashLogTest, CompactionMovesLiveRecordsToTheHeadAndDropsUnwantedOnes) {
    auto image = Erased();
    Put(image, 0, Record(7, {1}));
    Fill(image, 7, 20000, 0);
    Put(image, 20000, Record(7, {2}));
    Put(image, 3000, Record(2, {3, 3}));
    ASSERT_EQ(Load(&image), tFlashLog::kLoaded);
    ASSERT_EQ(mLog->Head(), 20007);
    tMoves moves;
    ASSERT_EQ(mLog->CompactStep(&_Keep, &moves), tFlashLog::kPageDone);
    ASSERT_EQ(moves.moves.size(), 2u);
    EXPECT_EQ(moves.moves[0], (std::array<int32_t, 3>{20007, 7, 0}));
    EXPECT_EQ(moves.moves[1], (std::array<int32_t, 3>{20014, 2, 3000}));
    int32_t kind, length;
    EXPECT_EQ(mLog->Read(20007, &kind, &length), 0);
    EXPECT_EQ(mLog->Read(20014, &kind, &length), 0);
    EXPECT_EQ(mLog->Read(0, &kind, &length), 1);
    EXPECT_EQ(mLog->Tail(), 4096);

    // Records nobody owns disappear with both copies.
    moves = {};
    moves.keep = false;
    ASSERT_EQ(mLog->CompactStep(&_Keep, &moves), tFlashLog::kPageDone);
    ASSERT_EQ(mLog->Tail(), 8192);
    int32_t head = mLog->Head();
    // Reload: exactly the two moved records remain, and the counters agree.
    int32_t garbage = mLog->Garbage(), free = mLog->Free();
    ASSERT_EQ(Load(), tFlashLog::kLoaded);
    EXPECT_EQ(mLoaded.offsets, (std::vector<int32_t>{20000, 20007, 20014}));
    EXPECT_EQ(mLog->Head(), head);
    EXPECT_EQ(mLog->Free(), free);
    EXPECT_EQ(mLog->Garbage(), garbage);
}

TEST_F(FlashLogTest, RelocationWrappingToZeroAccountsTheSkippedEndBytes) {
    auto image = Erased();
    Put(image, 16384, Record(7, std::vector<uint8_t>(30, 1)));
    Fill(image, 16420, kFile - 10, 0);
    ASSERT_EQ(Load(&image), tFlashLog::kLoaded);
    ASSERT_EQ(mLog->Head(), kFile - 10);
    ASSERT_EQ(mLog->Tail(), 16384);
    int32_t garbage = mLog->Garbage(), free = mLog->Free();
    ASSERT_EQ(free, 16394);
    tMoves moves;
    ASSERT_EQ(mLog->CompactStep(&_Keep, &moves), tFlashLog::kPageDone);
    ASSERT_EQ(moves.moves.size(), 1u);
    EXPECT_EQ(moves.moves[0][0], 0);
    auto file = File();
    EXPECT_EQ(std::vector<uint8_t>(file.end() - 10, file.end()), std::vector<uint8_t>(10, 0));
    EXPECT_EQ(mLog->Head(), 36);
    EXPECT_EQ(mLog->Tail(), 20480);
    EXPECT_EQ(mLog->Free(), free - 10 - 36 + 4096);
    EXPECT_EQ(mLog->Garbage(), garbage + 10 + 36 - 4096);
    int32_t expectedFree = mLog->Free(), expectedGarbage = mLog->Garbage();
    ASSERT_EQ(Load(), tFlashLog::kLoaded);
    EXPECT_EQ(mLog->Free(), expectedFree);
    EXPECT_EQ(mLog->Garbage(), expectedGarbage);
    EXPECT_EQ(mLoaded.offsets, std::vector<int32_t>{0});
}

TEST_F(FlashLogTest, OnlyOneLogMayHaveTheFileOpen) {
    ASSERT_EQ(Load(), tFlashLog::kCreated);
    tFlashLog second;
    second.SetPath(mScratch.Path().c_str());
    testing::internal::CaptureStderr();
    EXPECT_EQ(second.Load(nullptr, nullptr), tFlashLog::kLocked);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("in use"), std::string::npos);
    mLog->Close();
    EXPECT_EQ(second.Load(nullptr, nullptr), tFlashLog::kLoaded);
}

TEST_F(FlashLogTest, AFileThatCannotBeOpenedStopsTheLoadAndIsNotReplaced) {
    mkdir(mScratch.Path().c_str(), 0700);  // a folder where the file should be
    mLog = std::make_unique<tFlashLog>();
    mLog->SetPath(mScratch.Path().c_str());
    testing::internal::CaptureStderr();
    EXPECT_EQ(mLog->Load(nullptr, nullptr), tFlashLog::kOpenFailed);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(mScratch.Path()), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(mScratch.Path()));
}

// A device or a pipe in the data file's place would take every write and keep nothing (or hang
// the first read): the log says so and keeps the session's records in memory instead.
TEST_F(FlashLogTest, APathThatIsNoRegularFileGivesALogInMemoryAndSaysSo) {
    for (const char* kind : {"link to /dev/zero", "pipe"}) {
        SCOPED_TRACE(kind);
        std::filesystem::remove(mScratch.Path());
        if (std::string(kind) == "pipe")
            ASSERT_EQ(mkfifo(mScratch.Path().c_str(), 0600), 0);
        else
            std::filesystem::create_symlink("/dev/zero", mScratch.Path());
        mLog = std::make_unique<tFlashLog>();
        mLog->SetPath(mScratch.Path().c_str());
        testing::internal::CaptureStderr();
        EXPECT_EQ(mLog->Load(nullptr, nullptr), tFlashLog::kCreated);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(mScratch.Path() + " is not a regular file"), std::string::npos) << said;
        EXPECT_NE(said.find("nothing of this session will be kept"), std::string::npos) << said;
        EXPECT_EQ(Append(7, {1, 2, 3}), 0);
        int32_t readKind = 0, length = 0;
        EXPECT_EQ(mLog->Read(0, &readKind, &length), tFlashLog::kValid);
        EXPECT_EQ(readKind, 7);
        EXPECT_EQ(length, 3);
        EXPECT_FALSE(std::filesystem::is_regular_file(mScratch.Path()));
    }
}

TEST_F(FlashLogTest, AShortFileIsExtendedWithErasedBytesAndALongOneKept) {
    std::vector<uint8_t> shortImage = Record(7, {4});
    ASSERT_EQ(Load(&shortImage), tFlashLog::kLoaded);
    auto expected = Erased();
    Put(expected, 0, Record(7, {4}));
    EXPECT_EQ(File(), expected);
    EXPECT_EQ(mLoaded.offsets, std::vector<int32_t>{0});
    EXPECT_EQ(mLog->Head(), 7);

    auto longImage = expected;
    longImage.resize(kFile + 100, 0x42);
    ASSERT_EQ(Load(&longImage), tFlashLog::kLoaded);
    EXPECT_EQ(File().size(), longImage.size());
    EXPECT_EQ(mLog->Free(), kFile - 7);
}

TEST_F(FlashLogTest, UsedFractionAndLowSpace) {
    auto image = Erased();
    Fill(image, 0, kFile - 65536, 0);
    ASSERT_EQ(Load(&image), tFlashLog::kLoaded);
    EXPECT_FLOAT_EQ(mLog->UsedFraction(), static_cast<float>(kFile - 65536) / 228557.0f);
    EXPECT_FALSE(mLog->IsLow());
    image = Erased();
    Fill(image, 0, kFile - 1000, 0);
    ASSERT_EQ(Load(&image), tFlashLog::kLoaded);
    EXPECT_FLOAT_EQ(mLog->UsedFraction(), 1.0f);
    EXPECT_FALSE(mLog->IsLow());  // the garbage can be reclaimed
    image = Erased();
    Fill(image, 0, 65536, 0);
    for (int32_t at = 65536; at + 4000 < kFile - 1000; at += 4000)
        Put(image, at, Record(7, std::vector<uint8_t>(3994, 1)));
    ASSERT_EQ(Load(&image), tFlashLog::kLoaded);
    EXPECT_TRUE(mLog->IsLow() == (mLog->Free() + mLog->Garbage() < 65536));
}

TEST_F(FlashLogTest, StreamWritesPastARecordAreDroppedAndTheWindowStays) {
    ASSERT_EQ(Load(), tFlashLog::kCreated);
    mLog->Begin(7);
    const uint8_t* window = mLog->Data();
    for (int32_t i = 0; i < 5000; ++i) mLog->WriteUInt8(static_cast<uint8_t>(i));
    EXPECT_EQ(mLog->Data(), window);
    EXPECT_LE(mLog->WritePosition(), 4 + tFlashLog::kMaxPayload);
    int32_t offset = 0;
    EXPECT_EQ(mLog->Append(&offset), tFlashLog::kNoRoom);
    EXPECT_EQ(offset, -1);
    EXPECT_EQ(File(), Erased());
    mLog->Begin(7);
    mLog->WriteInt32(0x01020304);
    ASSERT_EQ(mLog->Append(&offset), tFlashLog::kAppended);
    EXPECT_EQ(mLog->Data(), window);
    int32_t kind, length;
    ASSERT_EQ(mLog->Read(offset, &kind, &length), 0);
    int32_t value = 0;
    mLog->ReadInt32(&value);
    EXPECT_EQ(value, 0x01020304);
}
