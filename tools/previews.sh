#!/usr/bin/env bash
# Remakes the README's pictures with the headless backend:
#   docs/config-dialog.png  the configuration dialog once it has opened
#   docs/saver.png          a frame from the middle of a saver run
# Both show the default options: the runs get an empty options folder of
# their own. QUIRLO_BUILD names the build folder (default: build/, which is
# built first when it holds no program yet).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${QUIRLO_BUILD:-$top/build}
if [[ ! -x "$build/quirlo" ]]; then
  "$top/tools/build.sh"
  build=$top/build
fi
quirlo=$build/quirlo

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config
mkdir -p "$work/dialog" "$work/saver" "$top/docs"

# The dialog is left alone for a second, then closed with Escape; the last
# frame recorded before that shows it complete.
printf '1000 key ESCAPE\n' >"$work/close.txt"
"$quirlo" -platform headless -screen 640x640 -record "$work/dialog" -input "$work/close.txt" /c
dialog_frames=("$work"/dialog/frame-*.png)
if [[ ! -f "${dialog_frames[0]}" ]]; then
  echo "previews: the dialog recorded no frame" >&2
  exit 1
fi
cp "${dialog_frames[-1]}" "$top/docs/config-dialog.png"

# Two virtual seconds of the saver; the run ends with status 124 when its
# time is up.
status=0
"$quirlo" -platform headless -duration 2000 -record "$work/saver" /s || status=$?
if [[ $status -ne 124 ]]; then
  echo "previews: the saver ended with status $status" >&2
  exit 1
fi
saver_frames=("$work"/saver/frame-*.png)
cp "${saver_frames[$((${#saver_frames[@]} / 2))]}" "$top/docs/saver.png"
echo "previews: wrote docs/config-dialog.png and docs/saver.png"
