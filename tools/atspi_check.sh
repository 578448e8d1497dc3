#!/bin/sh
# Runs Zelinto on the sample database under a private X server (Xvfb), openbox and a session bus of its own,
# with Qt's AT-SPI bridge on, and lists its controls as a screen reader sees them (tools/atspi_tree.py).
# Usage: tools/atspi_check.sh <build folder>     (needs xvfb, openbox, at-spi2-core and the system python3 with python3-pyatspi)
set -eu
build=$(cd "${1:-build}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
DISPLAY=:$(cat "$work/display")
export DISPLAY
cd "$work"
"$build/tools/criar_banco" --exemplo >/dev/null
HOME="$work" XDG_CONFIG_HOME="$work/config" dbus-run-session -- sh -c '
  openbox >/dev/null 2>&1 &
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb "$0/main/zelinto" >zelinto.log 2>&1 &
  program=$!
  sleep 3
  /usr/bin/python3 "$1/atspi_tree.py" --open; status=$?
  kill $program 2>/dev/null
  exit $status' "$build" "$here"
