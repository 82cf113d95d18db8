#!/usr/bin/env bash
# Set-up, build and the main job: the player on the bundled sample drama. In a window when a display
# exists, headless otherwise; either way the frames at the capture times are written to out/frames/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"

export GALLIUM_DRIVER=${GALLIUM_DRIVER:-llvmpipe} MESA_SHADER_CACHE_DISABLE=true
args=(--capture out/frames --at 0.5,1.0,2.0 --seconds 2.5)
[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || args+=(--headless)
[ -d samples/sample-drama ] && args+=(--drama samples/sample-drama)
mkdir -p out/frames
build/default/apps/player/narravel-player "${args[@]}" "$@"
echo "frames written to out/frames/"
