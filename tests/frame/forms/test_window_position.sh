#!/usr/bin/env bash
# The main window's position under a real window manager (Xvfb and openbox): with "Remember the
# last Window setting" on, the window's frame comes back where it was when Velora ended, to the
# pixel, start after start, also after the user moved it; and a position off the screen comes
# back onto it. Exits 77 (skipped) where Xvfb, openbox, xdotool or the X utilities are missing.
#   test_window_position.sh velora
set -euo pipefail
velora="$1"
for tool in Xvfb openbox xdotool xwininfo xprop; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
fail() { echo "FAIL: $*" >&2; exit 1; }

work="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display of its own: Xvfb names a free one on the descriptor it is given.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 3>"$work/display" &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -1 "$work/display")"
openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
# The window manager is ready once it tells the current desktop.
for _ in $(seq 200); do xdotool get_desktop >/dev/null 2>&1 && break; sleep 0.05; done
xdotool get_desktop >/dev/null 2>&1 || fail "openbox did not start"

# The test run asks every other program for the offscreen platform; this one needs the display.
export QT_QPA_PLATFORM=xcb
export VELORA_CONFIG_DIR="$work/config" VELORA_DATA_DIR="$work/data"
mkdir -p "$VELORA_CONFIG_DIR"
ini="$VELORA_CONFIG_DIR/velora.ini"
saved() { # TOP LEFT WIDTH HEIGHT of the settings file
  awk -F= '{sub(/\r$/, "")} /^\[/{s=$0} s=="[LAST_WINDOW]"&&/^(TOP|LEFT|WIDTH|HEIGHT)=/{v[$1]=$2}
           END{print v["TOP"], v["LEFT"], v["WIDTH"], v["HEIGHT"]}' "$ini"
}
# The frame's top and left on the screen: the window's own position less the frame's margins.
frame() {
  local inside extents
  inside="$(xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
                                     /^ *Width:/{w=$2} /^ *Height:/{h=$2} END{print y, x, w, h}')"
  extents="$(xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ,)"
  [ -n "$extents" ] || return 1
  read -r y x w h <<< "$inside"
  read -r left _ top _ <<< "$extents"
  echo "$((y - top)) $((x - left)) $w $h"
}
# Waits until the window stands still in its frame, then prints where.
settled() {
  local last="" now
  for _ in $(seq 100); do
    now="$(frame "$1" 2>/dev/null || true)"
    [ -n "$now" ] && [ "$now" = "$last" ] && { echo "$now"; return 0; }
    last="$now"
    sleep 0.1
  done
  fail "the window did not settle: $last"
}
start() {
  "$velora" >/dev/null 2>"$work/stderr" &
  velora_pid=$!
  pids+=("$velora_pid")
  # A search fails now and then while the splash window goes away under it: it is asked again.
  window=""
  for _ in $(seq 300); do
    window="$(xdotool search --onlyvisible --name '^Velora$' 2>/dev/null | head -1)" || true
    [ -n "$window" ] && return 0
    kill -0 "$velora_pid" 2>/dev/null || break
    sleep 0.1
  done
  fail "no main window: $(cat "$work/stderr")"
}
end() {
  xdotool windowactivate --sync "$window" key alt+F4
  for _ in $(seq 100); do kill -0 "$velora_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$velora_pid" 2>/dev/null && fail "Velora did not end"
  wait "$velora_pid" || true
}

printf '[General]\nrememberLastWindow=1\nconfirmOnExit=0\n[LAST_WINDOW]\nTOP=100\nLEFT=150\nWIDTH=700\nHEIGHT=500\n' > "$ini"
start
[ "$(settled "$window")" = "100 150 700 500" ] || fail "restored at $(settled "$window"), saved at 100 150 700 500"
# The user moves the window; it is saved where it ends.
xdotool windowmove "$window" 310 230
sleep 0.3
moved="$(settled "$window")"
[ "$moved" != "100 150 700 500" ] || fail "the window did not move"
end
[ "$(saved)" = "$moved" ] || fail "saved $(saved), the window ended at $moved"

for run in 2 3 4; do
  start
  at="$(settled "$window")"
  end
  [ "$at" = "$moved" ] || fail "start $run: the window came at $at, it ended at $moved"
  [ "$(saved)" = "$moved" ] || fail "start $run: saved $(saved), the window ended at $moved"
done

# A position above the screen, where the title bar cannot be reached, comes onto the screen.
sed -i 's/^TOP=.*/TOP=-5000\r/' "$ini"
start
at="$(settled "$window")"
end
read -r _ left width height <<< "$moved"
[ "$at" = "0 $left $width $height" ] || fail "a window saved above the screen came at $at"
echo "PASS: the window came back where it ended, start after start"
