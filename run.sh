#!/usr/bin/env bash
# Installs what is missing, builds, and starts the viewer on the simulated cameras.
set -euo pipefail
cd "$(dirname "$0")"
. ./deps.sh
zeb_install_packages
zeb_build

export KRV_SDK_BIN_64="$PWD/build/bin"
export GENICAM_GENTL64_PATH="$PWD/build/bin/cti"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != "offscreen" ]; then
    cat >&2 <<'MSG'
There is no display to show the viewer on.
Run it inside a desktop session, or start a virtual one first, for example:
    xvfb-run -a -s "-screen 0 1920x1080x24" ./run.sh
MSG
    exit 1
fi
exec ./build/bin/Zebrant64 "$@"
