#!/usr/bin/env bash
# The saver under the hosts that run it, each on an Xvfb of its own:
#
# 1. A daemon's window resized every 100 ms for QUIRLO_STORM_SECONDS (30)
#    seconds: between 1 x 1 and 8000 x 8000 ("wide"), the same ending on
#    8000 x 8000 ("large"), and between 1 x 1 and 320 x 240 ("small"). The
#    program with -window-id in it, then each peer hack of the daemon's
#    (xscreensaver-data and -extra) in the same window's storm; for each the
#    CPU over the storm and the second after it (percent of one core, from
#    /proc/PID/task/*/schedstat) and the peak resident memory (VmHWM). Beside
#    them, the program's own peak in a window that holds still at 640 x 480
#    and at 8000 x 8000: the memory of the largest size a storm shows.
# 2. Windows mapped and raised above the running saver (`/s`), bare and
#    under openbox with picom: the milliseconds until the saver is stacked
#    above them again and until the screen no longer shows them, over
#    QUIRLO_COVER_ROUNDS (25) rounds of quirlo-cover-probe.
#
# usage: bench/hosts/hosts.sh [BUILD_FOLDER]   (the build/ beside it by default)
# QUIRLO_HOSTS_ONLY=storm or =cover runs one of the two.
# Needs Xvfb, openbox, picom and the hacks; run it on a few cores of its own
# (taskset -c 2-4 bench/hosts/hosts.sh).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$(cd "${1:-$top/build}" && pwd)
seconds=${QUIRLO_STORM_SECONDS:-30}
rounds=${QUIRLO_COVER_ROUNDS:-25}
hacks=/usr/libexec/xscreensaver
peers=(pacman deco greynetic attraction)
scratch=$(mktemp -d)
children=()
trap 'for pid in "${children[@]}"; do kill "$pid" 2>/dev/null || true; done; rm -rf "$scratch"' EXIT
export XDG_CONFIG_HOME=$scratch/config HOME=$scratch
mkdir -p "$XDG_CONFIG_HOME"

# An Xvfb of the size; sets DISPLAY and server_pid.
start_server() {
  local fifo=$scratch/displayfd.$RANDOM
  mkfifo "$fifo"
  Xvfb -displayfd 3 -nolisten tcp -screen 0 "$1"x24 3>"$fifo" >/dev/null 2>&1 &
  server_pid=$!
  children+=("$server_pid")
  local number
  read -r -t 10 number <"$fifo"
  rm -f "$fifo"
  export DISPLAY=:$number
}

stop() {
  kill "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

cpu_ns() {
  local total=0 onCpu rest
  for stat in /proc/"$1"/task/*/schedstat; do
    read -r onCpu rest <"$stat" || continue
    total=$((total + onCpu))
  done
  echo "$total"
}

peak_mib() {
  awk '/^VmHWM:/ { printf "%.1f", $2 / 1024 }' /proc/"$1"/status
}

now_ns() { date +%s%N; }

# storm PATTERN WINDOW_SIZE NAME PROGRAM ARGS... : one line of figures. The
# word WINDOW among the arguments is the window's id.
storm() {
  local pattern=$1 size=$2 name=$3
  shift 3
  coproc window { "$build/bench/hosts/quirlo-storm-window" "$pattern" "$seconds" "$size"; }
  local id
  read -r id <&"${window[0]}"
  local argv=()
  for word in "$@"; do [[ $word == WINDOW ]] && argv+=("$id") || argv+=("$word"); done
  "${argv[@]}" >/dev/null 2>&1 &
  local program=$!
  sleep 1
  local before started
  before=$(cpu_ns "$program")
  started=$(now_ns)
  echo go >&"${window[1]}"
  local said
  read -r said <&"${window[0]}"
  sleep 1  # the last size followed, and shown for a second
  local after ended
  after=$(cpu_ns "$program")
  ended=$(now_ns)
  local peak
  peak=$(peak_mib "$program")
  local alive=yes
  kill -0 "$program" 2>/dev/null || alive=no
  stop "$program"
  exec {window[1]}>&-
  wait "$window_PID" 2>/dev/null || true
  awk -v name="$name" -v pattern="$pattern" -v cpu=$((after - before)) -v spent=$((ended - started)) \
      -v peak="$peak" -v alive="$alive" \
      'BEGIN { printf "%-10s %-6s cpu %6.2f %%  peak %7s MiB  %s\n", name, pattern, 100 * cpu / spent, peak,
               alive == "yes" ? "" : "(ended early)" }'
}

only=${QUIRLO_HOSTS_ONLY:-}

if [[ $only != cover ]]; then
echo "== a daemon's window in a resize storm, every 100 ms for $seconds s"
start_server 1920x1080
for pattern in wide large small; do
  storm "$pattern" 640x480 quirlo "$build/quirlo" -window-id WINDOW
  for peer in "${peers[@]}"; do
    [[ -x $hacks/$peer ]] && storm "$pattern" 640x480 "$peer" "$hacks/$peer" -window-id WINDOW
  done
done
echo "-- the program in a window that holds still (the memory of one size)"
for size in 640x480 8000x8000; do
  storm none "$size" "quirlo" "$build/quirlo" -window-id WINDOW | sed "s/none  /$size/"
done
stop "$server_pid"
fi

# cover DESKTOP: the probe's summary over the running saver.
cover() {
  start_server 1024x768
  local desktop=()
  if [[ $1 == openbox+picom ]]; then
    openbox >/dev/null 2>&1 &
    desktop+=($!)
    sleep 1
    picom --backend xrender >/dev/null 2>&1 &
    desktop+=($!)
    sleep 1
  fi
  "$build/quirlo" /s >/dev/null 2>&1 &
  local saver=$!
  sleep 2
  echo "-- $1"
  "$build/bench/hosts/quirlo-cover-probe" "$rounds" | grep -v '^mapped:\|^raised:' || true
  stop "$saver"
  for pid in "${desktop[@]}"; do stop "$pid"; done
  stop "$server_pid"
}

if [[ $only != storm ]]; then
  echo "== windows shown above the running saver, $rounds rounds"
  cover bare
  cover openbox+picom
fi
