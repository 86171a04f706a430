// The chart the start takes from a card: chart files listed from the "SeaChart/Charts"
// sub-folder of the "Maps0" folder beside the executable by the host drive device.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/streams/ByteStream.h"
#include "charts/engine/ChartEngineMemory.h"
#include "charts/engine/ChartTableTrig.h"
#include "charts/host/ChartHost.h"
#include "charts/host/ChartMapChoice.h"
#include "host/HostFileNames.h"
#include "storage/devices/HostDriveDevice.h"
#include "storage/flash/StorageManager.h"
#include "support/MemorySettings.h"
#include "support/charts/ChartFileWriter.h"

namespace {

// A size other than 0 cuts the sample to that many bytes or pads it with zeros. The beingWritten
// mark has no effect on the file itself; the test passes it to the storage manager after mounting.
struct tFileSpec {
    std::string name;
    int32_t size;  // 0: a sample chart of the name's format
    bool beingWritten = false;
};

// Gives each test its own card folder, host and settings. The order of calls is Write, Mount,
// Choose and then mHost.Start(), because a mounted manager keeps the listing it made and the host
// looks at the choice when it starts.
class ChartChoice : public ::testing::Test {
protected:
    ChartChoice() {
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array
        // and not a string literal.
        char pattern[] = "/tmp/chart-choice-XXXXXX";
        mRoot = mkdtemp(pattern);
        mCharts = mRoot + "/Maps0/SeaChart/Charts";
        std::filesystem::create_directories(mCharts);
        // The host file names are shared by the whole process, so the old ones are kept before the
        // next line replaces them and are put back by the destructor.
        mOldNames = HostFileNames();
        // Only the folder part of this path matters here: no such executable is created, but Maps0
        // is looked for beside it.
        SetHostFileNames(DeriveHostFileNames(mRoot + "/emulator"));
        InstallChartHost(&mHost);
        RegisterChartHost();
    }
    // The installed pointers are cleared before the manager goes, so that nothing can reach it
    // through them once it is destroyed. The folder is removed last, when no device is using it
    // any more.
    ~ChartChoice() override {
        InstallChartHost(nullptr);
        InstallStorageManager(nullptr);
        mManager.reset();
        SetHostFileNames(mOldNames);
        std::filesystem::remove_all(mRoot);
    }

    // A storage manager that lists the folder as it now stands.
    void Mount() {
        // The assignment below destroys the previous manager, which must not be the installed one
        // at that moment.
        InstallStorageManager(nullptr);
        mManager = std::make_unique<tStorageManager>([](int16_t slot) -> tRefPtr<tStorageDevice> {
            // Only slot 0 has a card; a null device leaves the other slots empty.
            if (slot != 0) return nullptr;
            return MakeRef<tHostDriveDevice>(slot, slot);
        });
        InstallStorageManager(mManager.get());
        mManager->Start();
    }

    void Write(const tFileSpec& file) {
        std::vector<uint8_t> bytes;
        // The search starts at index 1, so a name that begins with NV2 gets plain contents:
        // "NV2CHART.001" is written as a plain chart and "CHART.NV2" as an indexed one.
        if (file.name.find("NV2", 1) != std::string::npos)
            bytes = WriteIndexedChart(SampleIndexedChart());
        else
            bytes = WritePlainChart(SamplePlainChart());
        if (file.size > 0) bytes.resize(file.size);
        std::ofstream out(mCharts + "/" + file.name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }

    // The catalogue's name of a chart file (the host drive names files by their path).
    std::string PathOf(const std::string& name) { return mCharts + "/" + name; }

    // Catalogue names in catalogue order.
    std::vector<std::string> Names() {
        // The order is the manager's own and need not be the order in which the files were
        // written.
        std::vector<std::string> names;
        int16_t count = 0;
        mManager->GetFileCount(count);
        for (int16_t n = 0; n < count; ++n) {
            tFileInfo info;
            mManager->GetFileInfo(n, info);
            tRefPtr<char> text;
            info.name.ToMarkupText(&text);
            names.push_back(text.Get());
        }
        return names;
    }

    // Stores the map choice as the settings record the host reads at its next start. The fields
    // are read back by position, so their order and widths must stay as they are. The name has to
    // be the catalogue's full path for a file to match.
    void Choose(int32_t kind, const std::string& name) {
        tByteStream stream;
        WriteInt16To(stream, 2);
        stream.WriteBool(true);
        WriteInt16To(stream, static_cast<int16_t>(kind));
        stream.WriteBool(false);
        tString(name.c_str()).WriteTo(stream);
        stream.WriteBool(false);
        WriteInt16To(stream, 0);
        mSettings.WriteSettingsRecord(kMapDataChoiceRecord, 0, stream);
    }

    // The name of the chart the host took, or "".
    std::string Taken() {
        const tChartFileEntry* row = mHost.ChartFile(0);
        // No row means that no chart was taken, which the cases write as an empty name.
        if (!row) return "";
        tFileInfo info;
        mManager->GetFileInfoById(row->mFileId, info);
        tRefPtr<char> text;
        info.name.ToMarkupText(&text);
        // The catalogue holds full paths, so the folder is cut off to compare with the short names
        // in the cases.
        return std::filesystem::path(text.Get()).filename().string();
    }

    std::string mRoot;
    std::string mCharts;
    tHostFileNames mOldNames;
    testsupport::tConnectedMemorySettings mSettings;
    std::unique_ptr<tStorageManager> mManager;
    tChartHost mHost;
};

// Stands for whichever file the catalogue lists second. The test looks it up after mounting, so
// the case does not rely on a listing order.
constexpr const char* kSecondInCatalogue = "@second";

// When chosen is kSecondInCatalogue, taken is not used, because the expected name comes from the
// catalogue.
struct tChoiceCase {
    const char* rule;
    std::vector<tFileSpec> files;
    std::string chosen;  // a file name, kSecondInCatalogue or any other text
    std::string taken;   // "" for none
    int32_t formatKind;
};

// The chosen name wins if its file can serve. Otherwise the first chart file of more than 512
// bytes is taken, so 512 is refused and 513 accepted, and this limit holds for a chosen file too.
TEST_F(ChartChoice, TheChartTakenFromTheCatalogue) {
    const tChoiceCase cases[] = {
        {"the chosen name, even when second",
         {{"A.001", 0}, {"B.001", 0}},
         kSecondInCatalogue,
         "",
         0},
        {"an unmatched name takes the first of more than 512 bytes",
         {{"SMALL.001", 512}, {"BIG.001", 513}},
         "OTHER.001",
         "BIG.001",
         0},
        {"exactly 512 bytes never", {{"EDGE.001", 512}}, "", "", 0},
        {"a chosen file of 512 bytes gives way",
         {{"EDGE.001", 512}, {"BIG.001", 0}},
         "EDGE.001",
         "BIG.001",
         0},
        {"a file being written is skipped", {{"BUSY.001", 0, true}}, "", "", 0},
        {"nv2 at the first character is plain", {{"NV2CHART.001", 0}}, "", "NV2CHART.001", 0},
        {"nv2 later is cell-indexed", {{"CHART.NV2", 0}}, "", "CHART.NV2", 1},
        {"files of other kinds are not charts", {{"MAP.qv7", 2000}, {"C.001", 0}}, "", "C.001", 0},
    };
    for (const tChoiceCase& c : cases) {
        SCOPED_TRACE(c.rule);
        // Files left by the previous case would otherwise be candidates in this one.
        std::filesystem::remove_all(mCharts);
        std::filesystem::create_directories(mCharts);
        for (const tFileSpec& file : c.files) Write(file);
        Mount();
        // The mark is kept by file id, which exists only once the manager has listed the folder,
        // so this comes after Mount.
        for (const tFileSpec& file : c.files) {
            if (!file.beingWritten) continue;
            int32_t id = -1;
            for (int16_t n = 0; n < 16; ++n) {
                tFileInfo info;
                // A nonzero result means that there is no file at this index, so running past the
                // end of a short catalogue does no harm.
                if (mManager->GetFileInfo(n, info) == 0 &&
                    info.name == tString(PathOf(file.name).c_str()))
                    id = info.fileId;
            }
            mManager->SetBeingWritten(id, 1);
        }
        std::string expected = c.taken;
        if (c.chosen == kSecondInCatalogue) {
            const std::vector<std::string> names = Names();
            // Guards names[1] below.
            ASSERT_EQ(names.size(), 2u);
            Choose(kMapKindVectorCharts, names[1]);
            expected = std::filesystem::path(names[1]).filename().string();
        } else {
            // An empty choice must stay empty: PathOf("") would give the folder's path with a
            // slash at its end.
            Choose(kMapKindVectorCharts, c.chosen.empty() ? "" : PathOf(c.chosen));
        }
        mHost.Start();
        EXPECT_EQ(Taken(), expected);
        EXPECT_EQ(mHost.ChartCount(), expected.empty() ? 0 : 1);
        if (!expected.empty()) {
            ASSERT_NE(mHost.ContextAt(0), nullptr);
            EXPECT_EQ(mHost.ContextAt(0)->mFormatKind, c.formatKind);
            EXPECT_EQ(mHost.ChartFile(0)->mBaseOffset, 0);
        }
    }
}

// A handle holds the context's slot in its upper 16 bits and the chart's index in the lower 16.
// With chart 0, context 0 has handle 0 and context 2 has 2 << 16 = 131072.
TEST_F(ChartChoice, EveryHandleOfAContextCarriesItsSlot) {
    Write({"CHART.NV2", 0});
    Write({"PLAIN.001", 0});
    Mount();
    for (const char* name : {"CHART.NV2", "PLAIN.001"}) {
        SCOPED_TRACE(name);
        // Both files are on the card, so each round depends on the chosen name to get its own
        // format.
        Choose(kMapKindVectorCharts, PathOf(name));
        mHost.Start();
        ASSERT_EQ(Taken(), name);
        const tChartEngineContext& c0 = *mHost.ContextAt(0);
        std::vector<std::pair<int32_t, int32_t>> handles;  // (context 0, context n)
        for (int16_t n = 1; n < tChartHost::kContextCount; ++n) {
            const tChartEngineContext& cn = *mHost.ContextAt(n);
            if (c0.mFormatKind == kChartFormatIndexed) {
                // An empty index would let the handle checks pass without comparing a cell.
                ASSERT_GT(c0.mIndexCount, 0);
                for (int32_t i = 0; i < c0.mIndexCount; ++i)
                    handles.push_back({c0.mIndex[i].mHandle, cn.mIndex[i].mHandle});
                handles.push_back({c0.mSelection.mHandle, cn.mSelection.mHandle});
            } else {
                ASSERT_GT(c0.mCellCount, 0);
                for (int32_t i = 0; i < c0.mCellCount; ++i)
                    handles.push_back({c0.mCells[i].mHandle, cn.mCells[i].mHandle});
                handles.push_back({c0.mView.mChartHandle, cn.mView.mChartHandle});
            }
            for (auto [h0, hn] : handles) {
                EXPECT_EQ(h0, 0);
                EXPECT_EQ(hn >> 16, n);
                EXPECT_EQ(hn & 0xFFFF, h0 & 0xFFFF);
            }
            // Pairs left from this context would be checked against the next slot number and fail.
            handles.clear();
        }
        // The start closed every slot.
        for (int16_t n = 0; n < tChartHost::kContextCount; ++n)
            EXPECT_FALSE(mHost.ReadSlot(n).IsOpen());
    }
}

// Starting with another map kind releases the contexts, the sine table and both work buffers, but
// the count of charts stays at 1. A chart count above zero therefore does not mean that a context
// exists.
TEST_F(ChartChoice, AnotherMapKindFreesTheEngineAndKeepsTheChartTable) {
    Write({"PLAIN.001", 0});
    Mount();
    Choose(kMapKindVectorCharts, "");
    mHost.Start();
    ASSERT_NE(mHost.ContextAt(0), nullptr);
    EXPECT_NE(ChartEngineMemory().mSineTable, nullptr);
    Choose(0, "");
    mHost.Start();
    EXPECT_EQ(mHost.ContextAt(0), nullptr);
    EXPECT_EQ(ChartEngineMemory().mSineTable, nullptr);
    EXPECT_EQ(ChartEngineMemory().mWorkBuffer1, nullptr);
    EXPECT_EQ(ChartEngineMemory().mWorkBuffer2, nullptr);
    EXPECT_EQ(mHost.ChartCount(), 1);
    // A later user allocates again, with a filled sine table.
    ASSERT_NE(mHost.GetContext(1), nullptr);
    EXPECT_NEAR(TableSin(0.5), std::sin(0.5), 2e-4);
}

// The sine table is filled for every new block, not once per run.
TEST_F(ChartChoice, ARestartFillsTheNewSineTable) {
    Write({"PLAIN.001", 0});
    Mount();
    // The first round would pass even if the table were filled once per run; the later rounds show
    // that a block allocated after a release is filled too.
    for (int32_t round = 0; round < 3; ++round) {
        Choose(kMapKindVectorCharts, "");
        mHost.Start();
        EXPECT_NEAR(TableSin(1.0), std::sin(1.0), 2e-4) << round;
        EXPECT_NEAR(TableCos(1.0), std::cos(1.0), 2e-4) << round;
        Choose(0, "");
        mHost.Start();
    }
}

TEST_F(ChartChoice, NoChartMeansNoStartAndNoReads) {
    Mount();
    Choose(kMapKindVectorCharts, "");
    mHost.Start();
    EXPECT_EQ(mHost.ChartCount(), 0);
    EXPECT_EQ(mHost.ChartFile(0), nullptr);
    const tChartEngineContext* context = mHost.ContextAt(0);
    // The engine's memory is allocated even without a chart, and the context then reports the
    // plain format with no cells.
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->mFormatKind, kChartFormatPlain);
    EXPECT_EQ(context->mCellCount, 0);
    tChartCursor cursor;
    ChartCursorInit(cursor, 0, 4);
    EXPECT_EQ(ChartReadU16(cursor), 0);
    // With no chart behind the handle the read gives 0 and the cursor stays at 4 instead of moving
    // on to 6.
    EXPECT_EQ(cursor.mPosition, 4);
}

}  // namespace
