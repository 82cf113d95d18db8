#!/usr/bin/env bash
# Set-up, build and every test: the warnings-as-errors build with its tests, then the same suite under
# AddressSanitizer + UBSan, then each fuzz target for a short bounded time. `.ci/run` calls exactly this.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

# One llvmpipe thread: tests draw small pictures, and worker threads racing the leak checker at exit
# crash it.
export GALLIUM_DRIVER=llvmpipe LP_NUM_THREADS=0 MESA_SHADER_CACHE_DISABLE=true SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1
jobs=$(nproc)

echo "== format check"
bash scripts/format.sh --check

for preset in ci sanitize; do
  echo "== build ($preset)"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== test ($preset)"
  # intercept_tls_get_addr=0: the leak checker's tracer crashed at exit scanning the dynamic TLS of the
  # GL driver ("Tracer caught signal 11") after a test had passed.
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer/lsan.supp:intercept_tls_get_addr=0" \
    ctest --test-dir "build/$preset" -j "$jobs" --output-on-failure --timeout 300
done

if [ -d fuzz ]; then
  echo "== fuzz (short bounded runs)"
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "$jobs" --target narravel_fuzz_all
  bash scripts/fuzz.sh 6
fi
