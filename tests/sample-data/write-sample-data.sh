#!/usr/bin/env bash
# Writes the tests' sample data (the maps and charts the gallery's data section walks) into a
# folder, for trying the data pages by hand:
#   <folder>/Maps0/     the map files, and the charts in its SeaChart/Charts sub-folder;
#   <folder>/card.img   a 64 MB FAT card image holding the same files.
# Usage: tests/sample-data/write-sample-data.sh <folder> [build folder, default build]
# The program that writes the files is built in the build folder when needed;
# SAMPLE_DATA_WRITER names one already built instead. Needs mkfs.fat (dosfstools) and mcopy
# (mtools).
set -euo pipefail

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
    echo "usage: $0 <folder> [build folder]" >&2
    exit 2
fi
folder=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
writer=${SAMPLE_DATA_WRITER:-}
if [ -z "$writer" ]; then
    build=${2:-$root/build}
    cmake --build "$build" --target write_sample_data > /dev/null
    writer=$build/tests/sample-data/write_sample_data
fi
for tool in mkfs.fat mcopy; do
    command -v "$tool" > /dev/null || { echo "$0: $tool is not installed" >&2; exit 1; }
done

mkdir -p "$folder"
rm -rf "$folder/Maps0" "$folder/card.img"
"$writer" "$folder/Maps0"
mkfs.fat -C -n SAMPLES "$folder/card.img" 65536 > /dev/null
export MTOOLS_SKIP_CHECK=1
mcopy -s -i "$folder/card.img" "$folder"/Maps0/* ::
echo "Sample data written: $folder/Maps0 and $folder/card.img"
