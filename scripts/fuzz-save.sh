#!/usr/bin/env bash
# Fuzzes the save-file reader for SECONDS (default 60), seeded with the save fixtures.
# Builds with clang + libFuzzer + ASan/UBSan into build/fuzz (its own build folder), prints the
# number of executions and exits non-zero on any crash (the input is kept in build/fuzz/).
set -euo pipefail
seconds="${1:-60}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/fuzz"
shared="${BB_SHARED_DIR:-$root/../shared}"

cxx="$(command -v clang++-14 || command -v clang++ || true)"
if [ -z "$cxx" ] || ! ls /usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
    echo "fuzz-save: installing clang-14 and libclang-rt-14-dev" >&2
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq >&2
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends clang-14 libclang-rt-14-dev >&2
    cxx="$(command -v clang++-14)"
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$cxx" \
    -DBB_FUZZ=ON -DBB_TESTS=OFF -DBB_BENCH=OFF >/dev/null
cmake --build "$build" --target nrbf_fuzz

corpus="$(mktemp -d "${TMPDIR:-/tmp}/fuzz-save.XXXXXX")"
log="$corpus.log"
trap 'rm -rf "$corpus" "$log"' EXIT
cp "$shared"/fixtures/save/*.bin "$corpus"/

set +e
"$build/fuzz/nrbf_fuzz" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$build/" \
    "$corpus" >"$log" 2>&1
rc=$?
set -e
tail -n 25 "$log"
execs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
echo "fuzz-save: ${execs:-0} executions in ${seconds} s (exit $rc)"
exit "$rc"
