#!/usr/bin/env bash
# The authoring path: set-up, build, then the player on a drama folder directly (the bundled sample
# drama, packed by the build into build/default/samples/sample-drama, unless --drama DIR is given), no
# server involved. In a window when a display exists (the reader clicks to read on and
# to choose), headless otherwise (lines advance by themselves, choices take the first button, or the ones
# given with --choose 1,0); either way the frames at the capture times are written to out/frames/:
# a line being revealed, the next line, the choice, and the scene chapter with its first and last line;
# then the DragonBones chapter on its own into out/frames/deckhand/. Extra arguments go to the player.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)"

export GALLIUM_DRIVER=${GALLIUM_DRIVER:-llvmpipe} MESA_SHADER_CACHE_DISABLE=true
args=(--capture out/frames --at 1.0,3.0,9.0,12.5,15.0 --seconds 15.5)
[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || args+=(--headless)
[ -f build/default/samples/sample-drama/drama.dat ] && args+=(--drama build/default/samples/sample-drama)
mkdir -p out/frames
build/default/apps/player/narravel-player "${args[@]}" "$@"
# The DragonBones chapter: the deckhand standing, then waving with the star on its hand.
deckhand=(--chapter deckhand --capture out/frames/deckhand --at 1.0,3.5 --seconds 4)
[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || deckhand+=(--headless)
[ -f build/default/samples/sample-drama/drama.dat ] && deckhand+=(--drama build/default/samples/sample-drama)
mkdir -p out/frames/deckhand
build/default/apps/player/narravel-player "${deckhand[@]}"
echo "frames written to out/frames/"
