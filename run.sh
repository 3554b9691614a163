#!/usr/bin/env bash
# Installs what is missing, builds, and starts the viewer on the simulated cameras.
set -euo pipefail
cd "$(dirname "$0")"
. ./deps.sh
zeb_install_packages
zeb_build

export KRV_SDK_BIN_64="$PWD/build/bin"
export GENICAM_GENTL64_PATH="$PWD/build/bin/cti"

# --virtual: a virtual screen of our own (Xvfb) with the first window manager
# installed, so that the main window is maximised and the discovery window
# sits in front of it, not over its menu bar.
if [ "${1:-}" = "--virtual" ]; then
    shift
    command -v Xvfb >/dev/null || { echo "run.sh --virtual needs Xvfb (Debian package xvfb)" >&2; exit 1; }
    display=":${ZEB_VIRTUAL_DISPLAY:-77}"
    Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp &
    xvfb_pid=$!
    trap 'kill $xvfb_pid 2>/dev/null' EXIT
    export DISPLAY="$display"
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
    wm=""
    for candidate in openbox fluxbox icewm xfwm4 metacity matchbox-window-manager twm; do
        if command -v "$candidate" >/dev/null; then wm=$candidate; break; fi
    done
    if [ -n "$wm" ]; then
        "$wm" >/dev/null 2>&1 &
    else
        cat >&2 <<'MSG'
No window manager is installed: the main window opens at its plain size at
the top left and the discovery window over its menu bar (move it away, or
install one, for example: apt-get install openbox).
MSG
    fi
    echo "Viewer on virtual display $display (1920x1080); watch it with a VNC server such as x11vnc -display $display." >&2
    ./build/bin/Zebrant64 "$@"
    exit $?
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != "offscreen" ]; then
    cat >&2 <<'MSG'
There is no display to show the viewer on.
Run it inside a desktop session, or on a virtual screen of its own:
    ./run.sh --virtual
MSG
    exit 1
fi
exec ./build/bin/Zebrant64 "$@"
