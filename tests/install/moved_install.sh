#!/usr/bin/env bash
# Installs the game into a temporary prefix, moves the whole tree elsewhere and plays it headless
# from there: the installed game must find its own assets and carry no path of the build.
#   moved_install.sh CMAKE BUILD_DIR SOURCE_DIR
set -euo pipefail
cmake=$1 build=$2 source=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "moved install: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$tmp/first" --strip >"$tmp/install.log" 2>&1 ||
  { cat "$tmp/install.log" >&2; fail "cmake --install failed"; }
mv "$tmp/first" "$tmp/moved"
root=$tmp/moved
for f in bin/idle-resort share/idle-resort/assets/config share/applications/idle-resort.desktop \
         share/icons/hicolor/256x256/apps/idle-resort.png share/doc/idle-resort/README.md \
         share/doc/idle-resort/LICENSE; do
  [ -e "$root/$f" ] || fail "$f is not installed"
done
if grep -q -F -- "$source" "$root/bin/idle-resort"; then fail "the installed binary holds the path $source"; fi

# From another folder, so that nothing is found relative to where it is started.
cd "$tmp"
rc=0
SDL_VIDEODRIVER=dummy "$root/bin/idle-resort" --headless --seconds 5 --data-dir "$tmp/data" \
  --log "$tmp/run.log" >/dev/null 2>&1 || rc=$?
[ "$rc" -eq 0 ] || { cat "$tmp/run.log" >&2; fail "the moved game exited with $rc"; }
grep -q -F "加载界面UIMainMenu" "$tmp/run.log" || { cat "$tmp/run.log" >&2; fail "the main menu was not reached"; }
if grep -q -F -- "$source" "$tmp/run.log"; then fail "the moved game used files of the build"; fi
echo "moved install: $root/bin/idle-resort reached the main menu"
