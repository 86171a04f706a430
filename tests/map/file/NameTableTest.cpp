#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text/Char16.h"
#include "map/file/QV7Library.h"
#include "storage/flash/FileStream.h"
#include "support/MapFileWriter.h"
#include "support/map/MapFileRig.h"

namespace {

std::string _Text(const tString& text) {
    std::string s;
    for (int32_t i = 0; i < text.Length(); ++i) s += static_cast<char>(tChar16::Code(text.At(i)));
    return s;
}

class NameTableTest : public testing::Test {
protected:
    tMapFileRig mRig;
};

TEST_F(NameTableTest, NamesWithAnEmptyFirstTextAreSkippedForEveryCount) {
    for (int n = 0; n <= 9; ++n) {
        for (int k = 0; k <= n; ++k) {
            tMapFileSpec spec = SampleMapSpec(6);
            spec.names.clear();
            for (int i = 0; i < n; ++i)
                spec.names.push_back(
                    tFeatureNameSpec{{i < k ? "" : "n" + std::to_string(i), "b", "c", "d"},
                                     static_cast<uint32_t>(i)});
            tRefPtr<tQV7Library> library = mRig.Open(WriteMapFile(spec));
            ASSERT_TRUE(library->IsUsable());
            ASSERT_EQ(library->NameCount(), n - k) << n << " names, " << k << " empty";
            tFileStream stream;
            ASSERT_TRUE(stream.OpenById(library->FileId(), true));
            for (int j = 0; j < n - k; ++j) {
                tFeatureName name;
                ASSERT_TRUE(library->ReadNameAt(stream, j, &name));
                EXPECT_EQ(_Text(name.mTexts[0]), "n" + std::to_string(k + j));
                EXPECT_EQ(name.mValue, static_cast<uint32_t>(k + j));
            }
            tFeatureName untouched;
            EXPECT_FALSE(library->ReadNameAt(stream, n - k, &untouched));
            EXPECT_FALSE(library->ReadNameAt(stream, -1, &untouched));
        }
    }
}

TEST_F(NameTableTest, WithoutTextRecordsTheNameTableIsEmpty) {
    tMapFileSpec spec = SampleMapSpec(6);
    spec.textRecords.clear();
    tRefPtr<tQV7Library> library = mRig.Open(WriteMapFile(spec));
    ASSERT_TRUE(library->IsUsable());
    EXPECT_EQ(library->TextRecordCount(), 0);
    EXPECT_EQ(library->NameCount(), 0);
    EXPECT_EQ(library->NameOffsets(), 0);
}

TEST_F(NameTableTest, NameRecordsOutsideTheFileLeaveTheTableEmpty) {
    tMapFileSpec spec = SampleMapSpec(6);
    tMapFileLayout layout;
    std::vector<uint8_t> bytes = WriteMapFile(spec, &layout);
    // The last offset of the name table points far beyond the file.
    const size_t last = layout.namesAt + 1 + 4 * (spec.names.size() - 1);
    bytes[last + 3] = 0x7F;
    tRefPtr<tQV7Library> library = mRig.Open(bytes);
    ASSERT_TRUE(library->IsUsable());
    EXPECT_EQ(library->NameCount(), 0);
}

}  // namespace
