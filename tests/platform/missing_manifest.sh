#!/usr/bin/env bash
# The program finds its manifests beside itself: a copy of it in a folder without them
# stops at start-up with the library loader's error, shown as "Error", and returns -1.
set -u
exe="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp "$exe" "$dir/"
err=$(SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$dir/$(basename "$exe")" 2>&1 >/dev/null)
rc=$?
if [ "$rc" -ne 255 ]; then
  echo "exit code $rc, expected 255 (-1)"
  exit 1
fi
case "$err" in
  'Error: There is no asset library with an ID of "songs"'*) echo "reported: $err" ;;
  *) echo "unexpected report: $err"; exit 1 ;;
esac
