// write_sample_data FOLDER: writes the tests' sample data (support/sample/SampleData.h) into
// FOLDER, the map files at its top and the charts in its SeaChart/Charts folder, as the unit's
// map folder "Maps0" and a card hold them. write-sample-data.sh runs it.
#include <cstdio>

#include "kernel/tasks/KernelLock.h"
#include "support/sample/SampleData.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_sample_data FOLDER\n");
        return 2;
    }
    // The writers use the unit's texts, which run under the kernel lock as in the unit.
    SetKernelLockActive(true);
    if (!sampledata::WriteSampleFiles(argv[1])) {
        std::fprintf(stderr, "write_sample_data: cannot write the files into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
