// tests/sample-data/write-sample-data.sh, as a person runs it to try the data pages by hand:
// the map folder and the card image it writes hold the gallery's sample data, byte for byte,
// and the card is a clean FAT volume that mtools reads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/sample/SampleData.h"

namespace {

bool _Shell(const std::string& command) {
    return std::system(("export MTOOLS_SKIP_CHECK=1; " + command + " >/dev/null 2>&1").c_str()) ==
           0;
}

std::vector<uint8_t> _Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(SampleDataScript, WritesTheMapFolderAndACardImageWithTheSameFiles) {
    if (!_Shell("command -v mkfs.fat && command -v mcopy && command -v fsck.fat"))
        GTEST_SKIP() << "dosfstools and mtools are not installed";
    const std::string folder = "/tmp/sample_data_" + std::to_string(getpid());
    const std::string image = folder + "/card.img";
    ASSERT_TRUE(_Shell(std::string("SAMPLE_DATA_WRITER='") + SAMPLE_DATA_WRITER + "' '" +
                       SAMPLE_DATA_SCRIPT + "' '" + folder + "'"));

    EXPECT_TRUE(_Shell("fsck.fat -n '" + image + "'"));
    size_t files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder + "/Maps0"))
        files += entry.is_regular_file();
    const std::vector<sampledata::tSampleFile> sample = sampledata::SampleFiles();
    EXPECT_EQ(files, sample.size());
    for (const sampledata::tSampleFile& file : sample) {
        SCOPED_TRACE(file.path);
        EXPECT_EQ(_Bytes(folder + "/Maps0/" + file.path), file.bytes);
        const std::string copy = folder + "/copy";
        ASSERT_TRUE(_Shell("mcopy -n -i '" + image + "' '::" + file.path + "' '" + copy + "'"));
        EXPECT_EQ(_Bytes(copy), file.bytes);
        std::remove(copy.c_str());
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
