# sway_session.sh: a headless sway for one test, the programs the test runs
# on it, typing into them and looking at the outputs. Source it from bash;
# QUIRLO_SWAY_KEYS names the typing client (sway_keys.cpp).
#
#   sway_start [WxH] [--outputs N] [--no-xwayland]
#                           outputs HEADLESS-1..N side by side (800x600 each);
#                           exports WAYLAND_DISPLAY, XDG_RUNTIME_DIR, SWAYSOCK
#                           and, with XWayland, DISPLAY
#   sway_run NAME CMD...    CMD as the test user in the background; its pid in
#                           SWAY_LAST_PID, its output in $SWAY_LOGS/NAME.log
#   sway_wait_window TITLE [S]  until a window of that title is shown (10 s)
#   sway_shot FILE OUTPUT   the output's pixels as a PPM file
#   sway_type ITEM...       types (see sway_keys.cpp); one call at a time
#   sway_wait_exit PID [S]  the exit status, or 124 while it still runs after S s (5)
#   sway_stop               ends all that was started; 1 when something is left
#
# SWAY_HOME is the test user's home, SWAY_PID sway's pid.
#
# Why it is built so:
# - sway refuses to run as root, so as root everything runs as nobody
#   (setpriv), in a runtime folder of the run's own (mode 0700, the user's),
#   where sway's socket lives: runs side by side never meet.
# - The headless backend makes outputs without a screen, and the pixman
#   renderer draws them without a GPU.
# - Programs start from an empty environment: nothing of the caller's
#   desktop reaches them, and the session bus leads nowhere, so that no
#   toolkit starts a bus daemon that outlives the test.
# - Every process started carries the run's token in its environment, and
#   so does what they start (Xwayland, an idle daemon's command): at the end
#   whatever still carries it is ended.

_sway_pids=()

_sway_fail() { printf 'sway session: %s\n' "$*" >&2; return 1; }

# CMD as the test user with the run's own environment (exec: the caller's
# subshell becomes CMD).
_sway_as_user() {
  local env=(env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$SWAY_HOME" LANG=C.UTF-8
    XDG_RUNTIME_DIR="$_sway_runtime" DBUS_SESSION_BUS_ADDRESS="unix:path=$_sway_runtime/no-bus"
    QUIRLO_SWAY_TOKEN="$_sway_token")
  [[ -n ${WAYLAND_DISPLAY:-} ]] && env+=(WAYLAND_DISPLAY="$WAYLAND_DISPLAY")
  [[ -n ${DISPLAY:-} ]] && env+=(DISPLAY="$DISPLAY")
  if ((EUID == 0)); then
    exec setpriv --reuid="$_sway_uid" --regid="$_sway_gid" --clear-groups -- "${env[@]}" "$@"
  fi
  exec "${env[@]}" "$@"
}

# The size of the output's picture as grim takes it ("W H"), empty while there is none.
_sway_output_size() { grim -t ppm -o "$1" - 2>/dev/null | head -c 40 | sed -n 2p; }

sway_start() {
  local size=800x600 outputs=1 xwayland=enable i
  while (($#)); do
    case $1 in
      --outputs) outputs=$2; shift ;;
      --no-xwayland) xwayland=disable ;;
      *x*) size=$1 ;;
      *) _sway_fail "unknown argument $1"; return 2 ;;
    esac
    shift
  done
  _sway_uid=$(id -u) _sway_gid=$(id -g)
  if ((EUID == 0)); then _sway_uid=$(id -u nobody) _sway_gid=$(id -g nobody); fi
  SWAY_RUN=$(mktemp -d /tmp/quirlo-sway.XXXXXX) || return 1
  _sway_runtime=$SWAY_RUN/runtime SWAY_HOME=$SWAY_RUN/home SWAY_LOGS=$SWAY_RUN/logs
  mkdir -p "$_sway_runtime" "$SWAY_HOME" "$SWAY_LOGS" "$SWAY_RUN/bin"
  chmod 755 "$SWAY_RUN" && chmod 700 "$_sway_runtime"
  ((EUID == 0)) && chown "$_sway_uid:$_sway_gid" "$_sway_runtime" "$SWAY_HOME"
  cp "${QUIRLO_SWAY_KEYS:?the typing client}" "$SWAY_RUN/bin/" && chmod 755 "$SWAY_RUN/bin/"*
  _sway_token=$(od -An -N8 -tx8 /dev/urandom | tr -d ' ')
  _sway_saved=("${XDG_RUNTIME_DIR-}" "${WAYLAND_DISPLAY-}" "${DISPLAY-}" "${SWAYSOCK-}")
  local width=${size%x*}
  {
    echo "xwayland $xwayland"
    for ((i = 1; i <= outputs; i++)); do echo "output HEADLESS-$i mode $size position $(((i - 1) * width)) 0"; done
  } >"$SWAY_RUN/sway.conf"
  (unset WAYLAND_DISPLAY DISPLAY
   _sway_as_user env WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
     sway -c "$SWAY_RUN/sway.conf") >"$SWAY_LOGS/sway.log" 2>&1 &
  SWAY_PID=$!
  export XDG_RUNTIME_DIR=$_sway_runtime SWAYSOCK=$_sway_runtime/sway-ipc.$_sway_uid.$SWAY_PID.sock
  unset WAYLAND_DISPLAY DISPLAY
  local socket
  for ((i = 0; i < 200; i++)); do
    kill -0 "$SWAY_PID" 2>/dev/null || { _sway_fail "sway ended: $(tail -n 3 "$SWAY_LOGS/sway.log")"; sway_stop; return 1; }
    for socket in "$_sway_runtime"/wayland-*; do
      [[ -S $socket ]] && export WAYLAND_DISPLAY=${socket##*/}
    done
    [[ -n ${WAYLAND_DISPLAY:-} ]] && swaymsg -t get_version >/dev/null 2>&1 && break
    sleep 0.05
  done
  [[ -n ${WAYLAND_DISPLAY:-} ]] || { _sway_fail "sway did not come up"; sway_stop; return 1; }
  for ((i = 2; i <= outputs; i++)); do swaymsg -q create_output; done
  # Ready once every output shows a picture of its size, at its place.
  local n
  for ((i = 1; i <= outputs; i++)); do
    for ((n = 0; n < 100; n++)); do
      [[ $(_sway_output_size "HEADLESS-$i") == "${size/x/ }" ]] && break
      swaymsg -q output "HEADLESS-$i" mode "$size" position $(((i - 1) * width)) 0 2>/dev/null
      sleep 0.05
    done
    ((n < 100)) || { _sway_fail "HEADLESS-$i did not come up at $size"; sway_stop; return 1; }
  done
  # sway starts Xwayland for the first X client; the display is the X lock
  # file that holds sway's pid.
  if [[ $xwayland == enable ]]; then
    local lock
    for ((n = 0; n < 100; n++)); do
      for lock in /tmp/.X*-lock; do
        [[ -f $lock && $(tr -dc 0-9 <"$lock") == "$SWAY_PID" ]] && { lock=${lock#/tmp/.X}; export DISPLAY=:${lock%-lock}; }
      done
      [[ -n ${DISPLAY:-} ]] && break
      sleep 0.05
    done
    [[ -n ${DISPLAY:-} ]] || { _sway_fail "XWayland has no display"; sway_stop; return 1; }
  fi
}

sway_run() {
  local name=$1
  shift
  (_sway_as_user "$@") >"$SWAY_LOGS/$name.log" 2>&1 &
  SWAY_LAST_PID=$!
  _sway_pids+=("$SWAY_LAST_PID")
}

sway_wait_window() {
  local i
  for ((i = 0; i < ${2:-10} * 10; i++)); do
    swaymsg -t get_tree 2>/dev/null | grep -qF "\"name\": \"$1\"" && return 0
    sleep 0.1
  done
  return 1
}

sway_shot() { grim -t ppm -o "$2" "$1"; }

# One keyboard at a time: a second one that stays confuses the compositor's
# keymaps for clients that start meanwhile.
sway_type() { (_sway_as_user "$SWAY_RUN/bin/${QUIRLO_SWAY_KEYS##*/}" "$@"); }

sway_wait_exit() {
  local i
  for ((i = 0; i < ${2:-5} * 20; i++)); do
    kill -0 "$1" 2>/dev/null || { wait "$1"; return; }
    sleep 0.05
  done
  return 124
}

_sway_end() {
  local i
  kill -TERM "$1" 2>/dev/null
  for ((i = 0; i < 20; i++)); do kill -0 "$1" 2>/dev/null || break; sleep 0.05; done
  kill -KILL "$1" 2>/dev/null
  wait "$1" 2>/dev/null
  return 0
}

# The run's live processes: those that carry its token.
_sway_session_pids() {
  grep -lsza "^QUIRLO_SWAY_TOKEN=$_sway_token\$" /proc/[0-9]*/environ | sed 's|/proc/\([0-9]*\)/environ|\1|'
}

sway_stop() {
  [[ -n ${_sway_token:-} ]] || return 0
  local pid left i
  for pid in "${_sway_pids[@]}"; do _sway_end "$pid"; done
  [[ -n ${SWAY_PID:-} ]] && _sway_end "$SWAY_PID"
  for ((i = 0; i < 40; i++)); do left=$(_sway_session_pids); [[ -z $left ]] && break; sleep 0.05; done
  for pid in $left; do kill -KILL "$pid" 2>/dev/null; done
  for ((i = 0; i < 40; i++)); do left=$(_sway_session_pids); [[ -z $left ]] && break; sleep 0.05; done
  # The X lock of a sway that was killed stays behind.
  local display=${DISPLAY:-}
  display=${display#:}
  [[ -n $display && $(tr -dc 0-9 2>/dev/null <"/tmp/.X$display-lock") == "${SWAY_PID:-}" ]] &&
    rm -f "/tmp/.X$display-lock" "/tmp/.X11-unix/X$display"
  rm -rf "$SWAY_RUN"
  local names=(XDG_RUNTIME_DIR WAYLAND_DISPLAY DISPLAY SWAYSOCK)
  for i in 0 1 2 3; do
    if [[ -n ${_sway_saved[i]} ]]; then export "${names[i]}=${_sway_saved[i]}"; else unset "${names[i]}"; fi
  done
  _sway_pids=()
  unset SWAY_PID _sway_token SWAY_LAST_PID
  [[ -z $left ]] || { _sway_fail "still running: $left"; return 1; }
}
