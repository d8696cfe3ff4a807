#!/usr/bin/env bash
# Builds and runs the PNG benchmark natively (x86-64, the build machine's
# compiler at -O2, the product's flags otherwise) against libpng built
# natively from the same Debian source as the Wine benchmark's, with its
# SSE2 filter code (Debian's own libpng for x86-64 has none), and the
# system's zlib, on the images make_images.sh writes.
# Usage: bench/png_decode/native.sh [OUT_DIR] [ROUNDS [IMAGE...]]
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
out=${1:-$top/build/bench-native}
"$top/bench/png_decode/make_images.sh" "$top/build/bench-images/png"
# The source build_libpng.sh unpacks (and mends) for the Wine benchmark.
"$top/bench/png_decode/build_libpng.sh"
png=$top/build/deps-bench-native
if [ ! -f "$png/lib/libpng16.a" ]; then
  pdir=$(find "$top/build/deps-bench-src" -maxdepth 1 -type d -name 'libpng1.6-*' | head -n 1)
  cmake -Wno-dev -S "$pdir" -B "$top/build/deps-bench-src/native" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS="-O2" -DCMAKE_INSTALL_PREFIX="$png" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF >/dev/null
  cmake --build "$top/build/deps-bench-src/native" >/dev/null
  cmake --install "$top/build/deps-bench-src/native" >/dev/null
fi
case "$(nm "$png/lib/libpng16.a")" in
  *png_read_filter_row_avg4_sse2*) ;;
  *) echo "native libpng was built without its SSE2 filters" >&2; exit 1 ;;
esac
mkdir -p "$out"
paint=$top/skin/paint
g++ -std=c++20 -O2 -DKV_NATIVE=1 -I"$top" -I"$png/include" "$top/bench/png_decode/native.cpp" \
  "$paint/kvPNG_Decoder.cpp" "$paint/kvPNG_ColorManager.cpp" "$top/classlib/rtl/System.cpp" \
  "$png/lib/libpng16.a" -lz -lm -o "$out/png_decode_native"
"$out/png_decode_native" "$top/build/bench-images/png" "${2:-15}" "${@:3}"
