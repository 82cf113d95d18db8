#!/usr/bin/env bash
# The former name of the main job: the whole app against the bundled operator server (scripts/run.sh).
exec "$(dirname "$0")/run.sh" "$@"
