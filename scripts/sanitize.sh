#!/usr/bin/env bash
# Builds and runs the tests under the sanitizers, on demand (too slow for every run):
#   scripts/sanitize.sh [asan|tsan|all]   (default: asan)
# asan: AddressSanitizer + UndefinedBehaviorSanitizer, every test program, in ./build-asan.
# tsan: ThreadSanitizer, the processor and dsp test programs, in ./build-tsan.
# A report stops the failing test with the sanitizer's stack on its output. Every step runs even when
# an earlier one failed (tests only after their own build succeeded); the failures are listed at the
# end, and the script then exits non-zero.
set -uo pipefail
cd "$(dirname "$0")/.."

which="${1:-asan}"
jobs="${CORVANE_JOBS:-4}"
export CCACHE_BASEDIR="$PWD"
here="$PWD"
failed=()

# Runs one step by name; a failure is noted and the run goes on. Returns the step's status.
step() # name, command...
{
    local name="$1"
    shift
    echo "=== $name"
    if "$@"; then
        return 0
    fi
    failed+=("$name")
    echo "=== $name: FAILED"
    return 1
}

configure() # build dir, sanitizer flags
{
    local flags="$2 -fno-omit-frame-pointer"
    local link="${2%%,float-cast-overflow}"
    cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_STANDALONE_RUN_SECONDS=10 \
        -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
        -DCMAKE_EXE_LINKER_FLAGS="$link" -DCMAKE_SHARED_LINKER_FLAGS="$link" -DCMAKE_MODULE_LINKER_FLAGS="$link"
}

run_tests() # build dir, extra ctest arguments...
{
    local dir="$1"
    shift
    ctest --test-dir "$dir" --output-on-failure --parallel "$jobs" --timeout 1200 "$@"
}

skipped() # name
{
    failed+=("$1 (not run: its build failed)")
}

if [[ "$which" == asan || "$which" == all ]]; then
    if step "asan: configure" configure build-asan "-fsanitize=address,undefined,float-cast-overflow" \
        && step "asan: build" cmake --build build-asan --parallel "$jobs"; then
        asan="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
        export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$here/tests/support/ubsan.supp"
        ASAN_OPTIONS="$asan" step "asan: tests" run_tests build-asan -E corvane_standalone_starts
        # The standalone program's X11 libraries, which the framework unloads at quit, leave blocks
        # that the leak checker can only attribute to an unknown module: no leak check there.
        ASAN_OPTIONS="$asan:detect_leaks=0" step "asan: standalone start" run_tests build-asan -R corvane_standalone_starts
    else
        skipped "asan: tests"
    fi
fi

if [[ "$which" == tsan || "$which" == all ]]; then
    if step "tsan: configure" configure build-tsan "-fsanitize=thread" \
        && step "tsan: build" cmake --build build-tsan --parallel "$jobs" --target corvane_processor_tests corvane_dsp_tests; then
        TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1" \
            step "tsan: tests" run_tests build-tsan -L "corvane_processor_tests|corvane_dsp_tests"
    else
        skipped "tsan: tests"
    fi
fi

if [[ ${#failed[@]} -gt 0 ]]; then
    echo "=== sanitize: ${#failed[@]} step(s) failed:"
    printf '  - %s\n' "${failed[@]}"
    exit 1
fi
echo "=== sanitize: every step passed"
