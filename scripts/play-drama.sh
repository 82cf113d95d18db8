#!/usr/bin/env bash
# The authoring path: set-up, build, then the player on a drama folder directly (the bundled sample
# drama, packed by the build into build/$preset/samples/sample-drama, unless --drama DIR is given), no
# server involved. In a window when a display exists (the reader clicks to read on and
# to choose), headless otherwise (lines advance by themselves, choices take the first button, or the ones
# given with --choose 1,0); either way the frames at the capture times are written to out/player-frames/:
# a line being revealed, the next line, the choice, and the scene chapter with its first and last line;
# then the DragonBones chapter on its own into out/player-frames/deckhand/. Extra arguments go to the player.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
preset=${NARRAVEL_PRESET:-default} # the build preset to use (default, ci, ...)
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)" --target narravel-player narravel_samples

export GALLIUM_DRIVER=${GALLIUM_DRIVER:-llvmpipe} MESA_SHADER_CACHE_DISABLE=true
args=(--capture out/player-frames --at 1.0,3.0,9.0,12.5,15.0 --seconds 15.5)
[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || args+=(--headless)
[ -f build/$preset/samples/sample-drama/drama.dat ] && args+=(--drama build/$preset/samples/sample-drama)
mkdir -p out/player-frames
build/$preset/apps/player/narravel-player "${args[@]}" "$@"
# The DragonBones chapter: the deckhand standing, then waving with the star on its hand.
deckhand=(--chapter deckhand --capture out/player-frames/deckhand --at 1.0,3.5 --seconds 4)
[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || deckhand+=(--headless)
[ -f build/$preset/samples/sample-drama/drama.dat ] && deckhand+=(--drama build/$preset/samples/sample-drama)
mkdir -p out/player-frames/deckhand
build/$preset/apps/player/narravel-player "${deckhand[@]}"
echo "frames written to out/player-frames/"
