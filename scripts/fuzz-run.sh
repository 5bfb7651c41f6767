#!/usr/bin/env bash
# Runs one libFuzzer target for SECONDS, seeded with the given files: scripts/fuzz-run.sh TARGET
# SECONDS SEED_FILE... Builds with clang + libFuzzer + ASan/UBSan into build/fuzz (its own build
# folder), prints the number of executions and exits non-zero on any crash (the input is kept in
# build/fuzz/). scripts/fuzz-save.sh and scripts/fuzz-content.sh say what to seed with.
set -euo pipefail
target="$1"
seconds="$2"
shift 2
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/fuzz"

cxx="$(command -v clang++-14 || command -v clang++ || true)"
if [ -z "$cxx" ] || ! ls /usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
    echo "$target: installing clang-14 and libclang-rt-14-dev" >&2
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq >&2
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends clang-14 libclang-rt-14-dev >&2
    cxx="$(command -v clang++-14)"
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER="$cxx" \
    -DBB_FUZZ=ON -DBB_TESTS=OFF -DBB_BENCH=OFF >/dev/null
cmake --build "$build" --target "$target" -j "${BB_FUZZ_JOBS:-8}"

corpus="$(mktemp -d "${TMPDIR:-/tmp}/$target.XXXXXX")"
log="$corpus.log"
trap 'rm -rf "$corpus" "$log"' EXIT
n=0
for seed in "$@"; do
    n=$((n + 1))
    cp "$seed" "$corpus/$n-$(basename "$seed")"
done

set +e
"$build/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$build/$target-" \
    ${BB_FUZZ_ARGS:-} "$corpus" >"$log" 2>&1
rc=$?
set -e
tail -n 25 "$log"
execs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
echo "$target: ${execs:-0} executions in ${seconds} s (exit $rc)"
exit "$rc"
