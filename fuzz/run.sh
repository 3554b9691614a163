#!/usr/bin/env bash
# fuzz/run.sh NAME [SECONDS]: builds the harness fuzz_NAME with clang and
# libFuzzer into build-fuzz/ and fuzzes it for SECONDS (default 60), starting
# from the seed corpus fuzz/corpus/NAME. New inputs go to build-fuzz/corpus/NAME;
# a crashing input is written to build-fuzz/ and should be added to the seeds
# once fixed.
set -euo pipefail
cd "$(dirname "$0")/.."
name=${1:?usage: fuzz/run.sh NAME [SECONDS]}
seconds=${2:-60}
command -v clang++ >/dev/null || { echo "fuzz/run.sh needs clang (apt-get install clang libclang-rt-14-dev)" >&2; exit 1; }
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DZEB_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target "fuzz_$name"
mkdir -p "build-fuzz/corpus/$name"
export QT_QPA_PLATFORM=offscreen KRV_SDK_BIN_64="$PWD/build-fuzz/bin" GENICAM_GENTL64_PATH="$PWD/build-fuzz/bin/cti"
cd build-fuzz
exec "./fuzz/bin/fuzz_$name" -max_total_time="$seconds" -artifact_prefix="./crash-$name-" \
     "corpus/$name" "../fuzz/corpus/$name"
