#!/usr/bin/env bash
# Remakes the README's pictures with the headless backend:
#   docs/config-dialog.png  the configuration dialog once it has opened
#   docs/about-box.png      the about box over it, opened with "Info..."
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
mkdir -p "$work/dialog" "$work/about" "$work/saver" "$top/docs"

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

# Twelve tabs take the focus from the first field to "Info...", which Space
# presses; the about box is then left open until the run's time is up. The
# screen is a little wider, so the box stands where its template puts it
# rather than pushed back from the edge.
{
  for i in $(seq 1 12); do echo "$((100 + 10 * i)) key TAB"; done
  echo "400 key SPACE"
} >"$work/about.txt"
status=0
"$quirlo" -platform headless -screen 720x640 -duration 1500 -record "$work/about" -input "$work/about.txt" /c ||
  status=$?
about_frames=("$work"/about/frame-*.png)
if [[ $status -ne 124 || ! -f "${about_frames[0]}" ]]; then
  echo "previews: the about box run ended with status $status" >&2
  exit 1
fi
cp "${about_frames[-1]}" "$top/docs/about-box.png"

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
echo "previews: wrote docs/config-dialog.png, docs/about-box.png and docs/saver.png"
