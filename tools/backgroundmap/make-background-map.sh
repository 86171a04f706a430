#!/usr/bin/env bash
# Remakes assets/rom/BackGroundMap16.sp0, the demo ROM file with the built-in background map,
# from the GSHHG data that Debian packages for GMT (gmt, gmt-gshhg-low). The result is
# committed; the build only copies it beside the executable.
#   tools/backgroundmap/make-background-map.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

command -v gmt >/dev/null || { echo "needs gmt and gmt-gshhg-low (apt-get install gmt gmt-gshhg-low)" >&2; exit 1; }
cmake --build "$build" --target make_background_map >/dev/null

# Shore pieces (levels 1 to 4), national borders, and the shore level at every 10-degree node.
# (GMT keeps its history file in the folder it runs in.)
(
    cd "$work"
    gmt coast -Rd -Dl -W -M >shores.txt
    gmt coast -Rd -Dl -N1 -M >borders.txt
    gmt grdlandmask -Rd -I10 -Dl -N0/1/2/3/4 -Gmask.nc
    gmt grd2xyz mask.nc >corners.txt
)

mkdir -p "$root/assets/rom"
"$build/tools/backgroundmap/make_background_map" "$work/shores.txt" "$work/borders.txt" \
    "$work/corners.txt" "$root/assets/rom/BackGroundMap16.sp0"
