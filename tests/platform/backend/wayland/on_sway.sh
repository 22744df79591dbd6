#!/usr/bin/env bash
# The built program on a headless sway, as a user on a Wayland desktop runs
# it: the configuration dialog on SDL's Wayland driver, the saver's run over
# the layer shell. One case a run:
#   on_sway.sh CASE
# QUIRLO_PROGRAM names the built program; QUIRLO_WAYLAND_HARNESS the folder
# of the headless-sway harness (harness.sh), WAYLAND_HARNESS_BIN where its
# keyboard client is built. Exit 77 skips a case that lacks a tool, except
# under CI=true, where that is a failure.
set -uo pipefail

case_name=${1:?which case}
program=${QUIRLO_PROGRAM:?the program under test}
harness=${QUIRLO_WAYLAND_HARNESS:?the harness folder}

fail() { echo "FAIL: $*" >&2; exit 1; }
missing() {
  if [[ ${CI:-} == true ]]; then fail "missing: $*"; fi
  echo "SKIPPED: missing $*" >&2
  exit 77
}

[[ -f $harness/harness.sh ]] || missing "the headless-sway harness ($harness/harness.sh)"
for tool in sway grim swaymsg wayland-scanner convert; do
  command -v "$tool" >/dev/null || missing "$tool (Debian packages sway, grim, libwayland-bin, imagemagick)"
done
command -v swayidle >/dev/null || [[ $case_name != idle* ]] || missing "swayidle (Debian package swayidle)"

# shellcheck source=/dev/null
. "$harness/harness.sh"
trap 'stop_sway >/dev/null 2>&1' EXIT

# The program, its desktop library and its pictures where the test user
# reaches them (the build tree may lie in a folder only root enters).
install_program() {
  local dir=$WH_RUN/program
  mkdir -p "$dir"
  cp "$program" "$(dirname "$program")"/libquirlo-desktop.so "$(dirname "$program")"/QRLO2_*.BMP "$dir/"
  chmod -R a+rX "$dir"
  quirlo=$dir/quirlo
}

settings_file() { echo "$WH_HOME/.config/quirlo/quirlo.INI"; }

# Whether sway floats the window of that title (a tiled one is a "con").
floats() {
  swaymsg -t get_tree | grep -B40 "\"name\": \"$1\"" | grep -q '"type": "floating_con"'
}

# Built once before the cases run side by side.
case_harness_tools() {
  bash "$harness/build.sh" "${WAYLAND_HARNESS_BIN:?where to build}" >/dev/null || fail "the harness's build failed"
}

case_dialog_takes_typed_numbers() {
  start_sway 1024x768 --no-xwayland || fail "sway did not start"
  install_program
  run_client dialog "$quirlo" /c
  local app=$WH_LAST_PID
  wait_window "Konfiguration einstellen" || fail "the dialog never showed: $(cat "$WH_LOGS/dialog.log")"
  floats "Konfiguration einstellen" || fail "the dialog is tiled, not floating"
  typekeys "42" -k Tab "33" -k Return
  wait_exit "$app"
  local status=$?
  ((status == 0)) || fail "the dialog ended with status $status: $(cat "$WH_LOGS/dialog.log")"
  grep -qx "x Speed=42" "$(settings_file)" && grep -qx "y Speed=33" "$(settings_file)" ||
    fail "the settings do not hold the typed numbers: $(cat "$(settings_file)" 2>&1)"
}

declare -F "case_$case_name" >/dev/null || fail "no case $case_name"
"case_$case_name"
stop_sway || fail "something the run started was left running"
trap - EXIT
echo "passed: $case_name"
