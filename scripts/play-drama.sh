#!/usr/bin/env bash
# The authoring path: set-up, build, then the player on a drama folder directly (the bundled sample
# drama, packed by the build into build/$preset/samples/sample-drama, unless --drama DIR is given), no
# server involved. In a window when a display exists (the reader clicks to read on and
# to choose), headless otherwise (lines advance by themselves, choices take the first button, or the ones
# given with --choose 1,0, dialogs their first button, or the ones given with --answer 1,0); either way the
# frames at the capture times are written to out/player-frames/. Headless, the run takes the sample's whole
# default road through both episodes (about 105 seconds of story): the first chapter's lines and choice, the
# scene chapter (pictures, Spine keeper, snow, the sea video under the storm light), the chapter-end menu,
# the quick-time chapter, each scene transition, the DragonBones deckhand, the episode-end menu, the
# island's object transitions, camera moves, skins, particles, popups, the banner, the premium choice and
# the game end. Then the DragonBones chapter on its own into out/player-frames/deckhand/. Extra arguments
# go to the player.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
preset=${NARRAVEL_PRESET:-default} # the build preset to use (default, ci, ...)
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)" --target narravel-player narravel_samples

export GALLIUM_DRIVER=${GALLIUM_DRIVER:-llvmpipe} MESA_SHADER_CACHE_DISABLE=true
at=1.0,3.0,9.0,12.5,16.5,17.8,21.0,28.6,31.6,34.6,37.6,40.6,43.6,46.6,50.5,53.5,60.6
at+=,61.6,63.6,64.6,66.6,68.6,70.6,72.6,74.0,75.5,77.0,79.0,81.0,82.5,84.6,86.0,87.2,89.0,92.0,95.5,97.3
at+=,98.5,100.5,103.0
args=(--capture out/player-frames --at "$at" --seconds 104)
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
