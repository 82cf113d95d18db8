#!/usr/bin/env bash
# The main job: set-up, build, then the whole app (narravel-app) against the bundled operator server
# (narravel-operator-server on a free port with its own CA, serving the built sample drama), stopped at the
# end. In a window when a display exists (you read, choose and open the menu yourself); headless otherwise:
# the app reads the whole sample by itself (the default choices, or --choose 1,0), visits the menu, the
# shop, the settings, the season list and the slot machine once, and writes a frame of every screen, line,
# choice list and dialog it shows to out/frames/ (its log says what each was). The app keeps its data in
# out/app-data/ (deleted at the start of a headless run, so it starts as a new user; a window run keeps
# it). Extra arguments go to narravel-app (e.g. --choose 1,0, --answer 1). To play a drama folder directly
# with the player (the authoring path), use scripts/play-drama.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
preset=${NARRAVEL_PRESET:-default} # the build preset to use (default, ci, ...)
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)" --target narravel-app narravel-operator-server narravel_samples

export GALLIUM_DRIVER=${GALLIUM_DRIVER:-llvmpipe} MESA_SHADER_CACHE_DISABLE=true
# A fresh client secret for this run, shared by the server and the app through the environment only.
secret=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
export NARRAVEL_OPERATOR_CLIENT_SECRET=$secret NARRAVEL_CLIENT_SECRET=$secret

work=$(mktemp -d)
server_pid=
cleanup() {
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

build/$preset/apps/operator-server/narravel-operator-server --port 0 --ca-out "$work/ca.pem" ${NARRAVEL_SERVER_ARGS:-} \
    >"$work/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 100); do
    grep -q '^ca: ' "$work/server.log" 2>/dev/null && break
    kill -0 "$server_pid" 2>/dev/null || { cat "$work/server.log"; echo "the server did not start" >&2; exit 1; }
    sleep 0.1
done
token_url=$(sed -n 's/^token: //p' "$work/server.log")
api_url=$(sed -n 's/^api: //p' "$work/server.log")
[ -n "$token_url" ] && [ -n "$api_url" ] || { cat "$work/server.log"; echo "no server address" >&2; exit 1; }
echo "server: $api_url"

args=(--token-url "$token_url" --api-url "$api_url" --ca-file "$work/ca.pem" --data out/app-data)
headless=
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    headless=1
    rm -rf out/frames out/app-data
    mkdir -p out/frames
    # Ends at the game end; the frame limit (15 minutes of story time) only stops a story that hangs.
    args+=(--headless --menu --capture out/frames --capture-shown --frames 27000)
fi
mkdir -p out/app-data
status=0
build/$preset/apps/app/narravel-app "${args[@]}" "$@" 2>&1 | tee "$work/app.log" || status=$?
echo "server calls:"
grep ' call ' "$work/server.log" | tail -n 20 || true
if [ -n "$headless" ]; then
    cp "$work/app.log" out/frames/app.log
    echo "frames written to out/frames/ ($(ls out/frames | grep -c '\.png$') frames; what each shows: out/frames/app.log)"
fi
exit "$status"
