#!/usr/bin/env bash
# Makes the built-in music library into frontend/public/music/ (or the folder given): 56
# tracks composed by the project's own generator (scripts/gen/music/), played with FluidSynth
# and the General MIDI SoundFont, loudness-matched and encoded by ffmpeg, with their
# catalogue and licence page. A library that is already complete and current is kept.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
exec node "$root/scripts/gen/music/make.mjs" "$@"
