#!/usr/bin/env bash
# The whole app against a local server: builds, starts narravel-operator-server (serving the built sample
# drama) on a free port with its own CA, runs narravel-app against it and stops the server at the end. In
# a window when a display exists; headless otherwise, writing a frame every second to out/app-frames/
# (the loading screen, the language list, the name prompt, then the first chapter). The app keeps its data
# in out/app-data/ (delete it to start as a new user). Extra arguments go to narravel-app.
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

build/$preset/apps/operator-server/narravel-operator-server --port 0 --ca-out "$work/ca.pem" >"$work/server.log" 2>&1 &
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
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    rm -rf out/app-frames
    mkdir -p out/app-frames
    args+=(--headless --frames 900 --capture out/app-frames --every 30)
fi
mkdir -p out/app-data
status=0
build/$preset/apps/app/narravel-app "${args[@]}" "$@" || status=$?
echo "server calls:"
grep ' call ' "$work/server.log" | tail -n 20 || true
[ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && echo "frames written to out/app-frames/"
exit "$status"
