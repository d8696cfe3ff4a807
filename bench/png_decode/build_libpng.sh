#!/usr/bin/env bash
# Cross-builds libpng from Debian's libpng1.6 source package for the PNG
# benchmark only (the product never links it), with the product's compiler,
# flags and zlib, into build/deps-bench/.  Does nothing when it is there.
# Its SSE2 filter code is built in, as our reader's is: libpng's CMake file
# takes "i686" for no Intel processor (its pattern "^i?86"), which is
# mended in the unpacked source.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
out="$top/build/deps-bench"
[ -f "$out/lib/libpng16.a" ] && [ -f "$out/intel-sse" ] && exit 0
rm -rf "$out"
src="$top/build/deps-bench-src"
rm -rf "$src"; mkdir -p "$src"
# The newest listed version can be missing from the mirror for a while: then
# the other versions the package lists are tried, newest first.
fetch() { (cd "$src" && apt-get source -qq "$1" >/dev/null 2>&1); }
if ! fetch libpng1.6; then
  for v in $(apt-cache showsrc libpng1.6 | sed -n 's/^Version: //p' | sort -rV); do
    rm -rf "${src:?}"/*
    fetch "libpng1.6=$v" && break
  done
fi
pdir=$(find "$src" -maxdepth 1 -type d -name 'libpng1.6-*' | head -n 1)
[ -n "$pdir" ] || { echo "libpng1.6 source not found (apt-get source libpng1.6)" >&2; exit 1; }
sed -i 's/"\^i?86"/"^i.86"/' "$pdir/CMakeLists.txt"
zlib=/usr/i686-w64-mingw32
cmake -Wno-dev -S "$pdir" -B "$src/build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-i686.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX="$out" \
  -DCMAKE_C_FLAGS="-msse2 -mfpmath=sse -mstackrealign" \
  -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DZLIB_LIBRARY="$zlib/lib/libz.a" -DZLIB_INCLUDE_DIR="$zlib/include" >/dev/null
cmake --build "$src/build" >/dev/null
cmake --install "$src/build" >/dev/null
# The SSE2 filters must be there, or the comparison is not like with like.
case "$(i686-w64-mingw32-nm "$out/lib/libpng16.a")" in
  *png_read_filter_row_avg4_sse2*) ;;
  *) echo "libpng was built without its SSE2 filters" >&2; exit 1 ;;
esac
touch "$out/intel-sse"
