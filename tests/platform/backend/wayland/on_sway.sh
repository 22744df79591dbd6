#!/usr/bin/env bash
# The built program on a headless sway, as a user on a Wayland desktop runs
# it: the configuration dialog on SDL's Wayland driver, the saver's run over
# the layer shell, and through XWayland on X. One case a run:
#   on_sway.sh CASE
# QUIRLO_PROGRAM names the built launcher, QUIRLO_PRIVATE_DIR the folder
# beside it that holds the program, QUIRLO_SWAY_KEYS the typing client.
# Exit 77 skips a case that lacks a tool, except under CI=true, where that
# is a failure.
set -uo pipefail

case_name=${1:?which case}
program=${QUIRLO_PROGRAM:?the program under test}
: "${QUIRLO_PRIVATE_DIR:?the folder of the program beside the launcher}"

fail() { echo "FAIL: $*" >&2; exit 1; }
missing() {
  if [[ ${CI:-} == true ]]; then fail "missing: $*"; fi
  echo "SKIPPED: missing $*" >&2
  exit 77
}

for tool in sway grim swaymsg convert setpriv; do
  command -v "$tool" >/dev/null || missing "$tool (Debian packages sway, grim, imagemagick, util-linux)"
done
[[ $case_name != *xwayland* ]] || command -v Xwayland >/dev/null || missing "Xwayland (Debian package xwayland)"
command -v swayidle >/dev/null || [[ $case_name != idle* ]] || missing "swayidle (Debian package swayidle)"

# shellcheck source=../../../support/wayland/sway_session.sh
. "$(dirname "${BASH_SOURCE[0]}")/../../../support/wayland/sway_session.sh"
trap 'sway_stop >/dev/null 2>&1' EXIT

# The launcher, the program's private folder (the program, its desktop and
# Wayland libraries) and its pictures where the test user reaches them, laid
# out as in the build tree (which may lie in a folder only root enters).
install_program() {
  local dir=$SWAY_RUN/program
  local built
  built=$(dirname "$program")
  mkdir -p "$dir/$QUIRLO_PRIVATE_DIR"
  cp "$program" "$built"/QRLO2_*.BMP "$dir/"
  cp "$built/$QUIRLO_PRIVATE_DIR"/{quirlo,libquirlo-desktop.so,libquirlo-wayland.so} "$dir/$QUIRLO_PRIVATE_DIR/"
  chmod -R a+rX "$dir"
  quirlo=$dir/quirlo
}

settings_file() { echo "$SWAY_HOME/.config/quirlo/quirlo.INI"; }

# Whether sway floats the window of that title (a tiled one is a "con").
floats() {
  swaymsg -t get_tree | grep -B40 "\"name\": \"$1\"" | grep -q '"type": "floating_con"'
}

# The shell sway shows the window of that title through: xdg_shell or xwayland.
shell_of() {
  swaymsg -t get_tree | grep -A60 "\"name\": \"$1\"" | grep -m1 '"shell"' | sed 's/.*"shell": "\([a-z_]*\)".*/\1/'
}

# The dialog floats, and typed digits, Tab and Return write the settings.
# The shell it is to show through, and sway's options: on Wayland alone, or
# with XWayland (where SDL prefers X).
dialog_takes_typed_numbers() {
  local shell=$1
  shift
  sway_start 1024x768 "$@" || fail "sway did not start"
  install_program
  sway_run dialog "$quirlo" /c
  local app=$SWAY_LAST_PID
  sway_wait_window "Konfiguration einstellen" || fail "the dialog never showed: $(cat "$SWAY_LOGS/dialog.log")"
  floats "Konfiguration einstellen" || fail "the dialog is tiled, not floating"
  [[ $(shell_of "Konfiguration einstellen") == "$shell" ]] ||
    fail "the dialog shows through $(shell_of "Konfiguration einstellen"), not $shell"
  sway_type "42" -k Tab "33" -k Return
  sway_wait_exit "$app"
  local status=$?
  ((status == 0)) || fail "the dialog ended with status $status: $(cat "$SWAY_LOGS/dialog.log")"
  grep -qx "x Speed=42" "$(settings_file)" && grep -qx "y Speed=33" "$(settings_file)" ||
    fail "the settings do not hold the typed numbers: $(cat "$(settings_file)" 2>&1)"
}

case_dialog_takes_typed_numbers() { dialog_takes_typed_numbers xdg_shell --no-xwayland; }
case_dialog_through_xwayland() { dialog_takes_typed_numbers xwayland; }

# On Wayland SDL waits for the dialog's events itself, and an end signal must
# wake that wait: SIGTERM ends the dialog with status 0, its settings untouched.
case_dialog_ends_on_a_signal() {
  sway_start 1024x768 --no-xwayland || fail "sway did not start"
  install_program
  sway_run dialog "$quirlo" /c
  local app=$SWAY_LAST_PID
  sway_wait_window "Konfiguration einstellen" || fail "the dialog never showed: $(cat "$SWAY_LOGS/dialog.log")"
  kill -TERM "$app"
  sway_wait_exit "$app"
  local status=$?
  ((status == 0)) || fail "SIGTERM ended the dialog with status $status: $(cat "$SWAY_LOGS/dialog.log")"
  [[ ! -e $(settings_file) ]] || fail "the dialog wrote its settings on SIGTERM"
}

# Screenshots of one output: the pixels that are not black, as
# "COUNT WxH+X+Y" (their number and their bounding box).
ink() {
  local file=$SWAY_RUN/shot-$1.ppm
  sway_shot "$file" "$1" || { echo "0 none"; return; }
  convert "$file" -fill white +opaque black -format '%[fx:round(mean*w*h)] %@\n' info: 2>/dev/null
}

# Whether the output shows the saver: black, but for the logo if it is
# there; the desktop's grey anywhere would spread the box over the output.
shows_saver() {
  local count box w h
  read -r count box < <(ink "$1")
  [[ $box == none ]] && return 1
  ((count == 0)) && return 0
  w=${box%%x*} h=${box#*x} h=${h%%+*}
  ((w * h < OUTPUT_W * OUTPUT_H / 10 && count <= w * h))
}

OUTPUT_W=800 OUTPUT_H=600

# Polls a condition for up to S seconds (5).
within() {
  local seconds=$1 i
  shift
  for ((i = 0; i < seconds * 10; i++)); do "$@" && return 0; sleep 0.1; done
  return 1
}

both_show_saver() { shows_saver HEADLESS-1 && shows_saver HEADLESS-2; }
logo_box() { echo "$(ink HEADLESS-1) $(ink HEADLESS-2)"; }
logo_moved_from() { [[ $(logo_box) != "$1" ]]; }

start_saver() {
  sway_run saver "$quirlo" "$@" /s
  saver=$SWAY_LAST_PID
}

# The saver on one output of a sway without XWayland (with it for the X
# backend, "-platform x11"), once it covers the output.
saver_on_one_output() {
  local xwayland=--no-xwayland
  [[ ${1:-} == -platform && ${2:-} == x11 ]] && xwayland=
  sway_start ${OUTPUT_W}x$OUTPUT_H $xwayland || fail "sway did not start"
  install_program
  start_saver "$@"
  within 10 shows_saver HEADLESS-1 || fail "the saver does not cover the output: $(cat "$SWAY_LOGS/saver.log")"
}

# The saver's exit status is the one expected, after what ended it.
saver_ends_with() {
  local expected=$1 cause=$2 status
  sway_wait_exit "$saver"
  status=$?
  ((status == expected)) || fail "$cause ended the saver with status $status, not $expected: $(cat "$SWAY_LOGS/saver.log")"
}

milliseconds() { date +%s%3N; }

case_saver_covers_both_outputs() {
  sway_start ${OUTPUT_W}x$OUTPUT_H --outputs 2 --no-xwayland || fail "sway did not start"
  install_program
  start_saver
  within 5 both_show_saver || fail "the saver does not cover both outputs: $(logo_box); it said: $(cat "$SWAY_LOGS/saver.log")"
  local first
  first=$(logo_box)
  [[ $first != "0 "*" 0 "* ]] || fail "no logo on either output"
  within 5 logo_moved_from "$first" || fail "the logo did not move from $first"
  both_show_saver || fail "a desktop pixel shows beside the moving logo: $(logo_box)"
  kill -0 "$saver" || fail "the saver ended by itself"
  sway_type -k space
  saver_ends_with 0 "a key"
  within 5 eval '! shows_saver HEADLESS-1' || fail "the saver's surface stays after its end"
}

# After the first frames of each surface, which show it whole (the saver's
# first paint is the whole black screen), a frame tells the compositor only
# of the rectangles it wrote: the logo's old and new places.
case_saver_damages_only_what_frames_wrote() {
  sway_start ${OUTPUT_W}x$OUTPUT_H --no-xwayland || fail "sway did not start"
  install_program
  sway_run saver env WAYLAND_DEBUG=1 "$quirlo" /s
  saver=$SWAY_LAST_PID
  within 10 shows_saver HEADLESS-1 || fail "the saver does not cover the output: $(tail -n 3 "$SWAY_LOGS/saver.log")"
  sleep 1
  kill -TERM "$saver"
  saver_ends_with 0 "SIGTERM"
  local report
  report=$(grep -o 'wl_surface@[0-9]*\.damage_buffer([0-9, ]*)' "$SWAY_LOGS/saver.log" | tr '@.(),' '     ' |
    awk -v screen=$((OUTPUT_W * OUTPUT_H)) '
      { surface = $2; area = $6 * $7 }
      !(surface in drawn) && area == screen { next }
      { drawn[surface] = 1; frames++; if (area > 200 * 200) bad = bad " " $6 "x" $7 }
      END { print frames + 0, bad }')
  local frames=${report%% *} bad=${report#* }
  ((frames >= 10)) || fail "only $frames damaged rectangles after the first frame"
  [[ -z ${bad// /} ]] || fail "frames damaged more than they wrote:$bad"
}

# The logo is 59 by 76 of USER's pixels: at the output's scale 2 each of
# them covers 2 by 2 of the output's, and with -scale 1 one.
case_saver_takes_the_output_scale() {
  sway_start ${OUTPUT_W}x$OUTPUT_H --no-xwayland || fail "sway did not start"
  swaymsg -q output HEADLESS-1 scale 2
  install_program
  local wanted
  for wanted in "2 " "1 -scale 1"; do
    local factor=${wanted%% *} count box
    start_saver ${wanted#* }
    within 10 shows_saver HEADLESS-1 || fail "the saver does not cover the output: $(cat "$SWAY_LOGS/saver.log")"
    read -r count box < <(ink HEADLESS-1)
    [[ $box == "$((59 * factor))x$((76 * factor))+"* ]] || fail "at scale $factor the logo covers $box"
    kill -TERM "$saver"
    saver_ends_with 0 "SIGTERM"
  done
}

case_saver_ends_when_an_output_comes() {
  saver_on_one_output
  swaymsg -q create_output
  saver_ends_with 0 "a new output"
}

case_saver_ends_on_a_signal() {
  saver_on_one_output
  kill -TERM "$saver"
  saver_ends_with 0 "SIGTERM"
}

case_saver_loses_the_compositor() {
  saver_on_one_output
  kill -KILL "$SWAY_PID"
  saver_ends_with 1 "the compositor's end"
  local said
  said=$(cat "$SWAY_LOGS/saver.log")
  [[ $said == "quirlo: lost the Wayland display" ]] || fail "the saver said: '$said'"
}

case_saver_through_xwayland() {
  saver_on_one_output -platform x11
  sway_type -k space
  saver_ends_with 0 "a key"
}

# With both there, the saver runs on Wayland: sway starts Xwayland only for
# its first X client, and none comes.
case_saver_prefers_wayland() {
  sway_start ${OUTPUT_W}x$OUTPUT_H || fail "sway did not start"
  [[ -n ${DISPLAY:-} ]] || fail "no XWayland display"
  install_program
  start_saver
  within 10 shows_saver HEADLESS-1 || fail "the saver does not cover the output: $(cat "$SWAY_LOGS/saver.log")"
  local pid
  for pid in $(_sway_session_pids); do
    [[ $(cat "/proc/$pid/comm" 2>/dev/null) != Xwayland ]] || fail "the saver ran on X through XWayland"
  done
  sway_type -k space
  saver_ends_with 0 "a key"
}

case_idle_starts_the_saver() {
  sway_start ${OUTPUT_W}x$OUTPUT_H --no-xwayland || fail "sway did not start"
  install_program
  sway_run idle swayidle -w timeout 3 "$quirlo /s"
  sleep 0.5
  sway_type -k shift
  local typed
  typed=$(milliseconds)
  within 8 shows_saver HEADLESS-1 || fail "the saver did not start after 3 s idle: $(cat "$SWAY_LOGS/idle.log")"
  local waited=$(($(milliseconds) - typed))
  echo "the saver covered the output $waited ms after the last key"
  ((waited >= 2500 && waited <= 4500)) || fail "the saver started $waited ms after the last key, not about 3 s"
  sway_type -k space
  within 5 eval '! shows_saver HEADLESS-1' || fail "a key did not end the saver"
}

declare -F "case_$case_name" >/dev/null || fail "no case $case_name"
"case_$case_name"
sway_stop || fail "something the run started was left running"
trap - EXIT
echo "passed: $case_name"
