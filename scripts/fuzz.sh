#!/usr/bin/env bash
# The libFuzzer targets in fuzz/, built with clang into their own build folder.
#
#   bash scripts/fuzz.sh build                  configure and build the targets only
#   bash scripts/fuzz.sh regress                each target over its seeds and the inputs that
#                                               once failed (seconds; run by the test command)
#   bash scripts/fuzz.sh run SECONDS [TARGET..] a campaign: each target (all by default) for
#                                               SECONDS; inputs it finds interesting gather in
#                                               the build folder, failing ones in fuzz/crashes
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
FUZZ_BUILD_DIR=${FUZZ_BUILD_DIR:-$ROOT/build-fuzz}
TARGETS=(fuzz_rtf_read fuzz_rtf_layout fuzz_cf_html fuzz_file_list fuzz_dropfiles
         fuzz_settings_ini fuzz_translation_file)
# Qt keeps caches for the life of the process; its start-up allocations are not leaks of ours.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}
export QT_QPA_PLATFORM=offscreen

build() {
    if ! command -v clang++ >/dev/null; then
        echo "clang++ is missing: the fuzz targets need clang (see scripts/common.sh)" >&2
        return 2
    fi
    local launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    [ -f "$FUZZ_BUILD_DIR/CMakeCache.txt" ] ||
        cmake -S "$ROOT" -B "$FUZZ_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DCMAKE_CXX_COMPILER=clang++ -DSTASHWELL_FUZZ=ON -DBUILD_TESTING=OFF \
            "${launcher[@]}" >/dev/null
    cmake --build "$FUZZ_BUILD_DIR" --target fuzz_targets -j "$(nproc)"
}

binary() {
    echo "$FUZZ_BUILD_DIR/fuzz/$1"
}

regress() {
    local target failed=0 inputs
    for target in "${TARGETS[@]}"; do
        # Every seed and reproducer, run once each; libFuzzer stops at the first failure.
        inputs=$(find "$ROOT/fuzz/corpus/$target" "$ROOT/fuzz/crashes/$target" -type f \
                 ! -name .keep | wc -l)
        if "$(binary "$target")" -runs=0 -artifact_prefix="$FUZZ_BUILD_DIR/$target-" \
            "$ROOT/fuzz/corpus/$target" \
            "$ROOT/fuzz/crashes/$target" >"$FUZZ_BUILD_DIR/$target.log" 2>&1; then
            echo "$target: $inputs inputs passed"
        else
            echo "$target: FAILED (log: $FUZZ_BUILD_DIR/$target.log)"
            tail -30 "$FUZZ_BUILD_DIR/$target.log"
            failed=1
        fi
    done
    return $failed
}

run() {
    local seconds=$1
    shift
    local targets=("$@")
    [ ${#targets[@]} -gt 0 ] || targets=("${TARGETS[@]}")
    local target work
    for target in "${targets[@]}"; do
        work="$FUZZ_BUILD_DIR/corpus/$target"
        mkdir -p "$work" "$ROOT/fuzz/crashes/$target"
        echo "== $target for $seconds s"
        "$(binary "$target")" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=3072 \
            -max_len=65536 -print_final_stats=1 \
            -artifact_prefix="$ROOT/fuzz/crashes/$target/" \
            "$work" "$ROOT/fuzz/corpus/$target" 2>&1 | tail -15 || true
    done
}

case "${1:-}" in
build) build ;;
regress) build >/dev/null && regress ;;
run)
    [ $# -ge 2 ] || { echo "usage: $0 run SECONDS [TARGET...]" >&2; exit 2; }
    shift
    build >/dev/null
    run "$@"
    ;;
*)
    sed -n '2,10p' "$0" >&2
    exit 2
    ;;
esac
