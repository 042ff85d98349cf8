#!/usr/bin/env bash
# Plays 20 s of the game in an offscreen window into SDL's disk audio driver, once with the
# default settings and once with music and sounds switched off in the stored settings, and says
# how loud each run was. Expects a build in build/default (make build).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
game="$here/build/default/idle-resort"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run() {  # run NAME: plays into $work/NAME.raw with the data folder $work/NAME
    (cd "$work" && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/$1.raw" \
        "$game" --seconds 20 --realtime --autoplay --seed 1 --data-dir "$work/$1" >/dev/null 2>&1)
}
loudness() {  # peak and share of non-zero 16-bit samples of a raw file
    python3 - "$1" <<'PY'
import array, sys
data = open(sys.argv[1], 'rb').read()
s = array.array('h', data[:len(data) // 2 * 2])
peak = max((abs(x) for x in s), default=0)
print(f"{len(data)} bytes, peak {peak}, non-zero {sum(1 for x in s if x) / max(1, len(s)):.1%}")
PY
}

run on
mkdir -p "$work/off"
python3 - "$work/off/prefs.sqlite" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value)")
for key in ("Setting_MusicOn", "Setting_SoundOn"):  # as the settings page stores them (kind 1: int)
    db.execute("INSERT OR REPLACE INTO prefs VALUES (?, 1, 0)", (key,))
db.commit()
PY
run off
echo "music and sounds on:  $(loudness "$work/on.raw")"
echo "music and sounds off: $(loudness "$work/off.raw")"
