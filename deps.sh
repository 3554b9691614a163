# Sourced by run.sh and test.sh: installs the Debian packages the build needs
# when they are missing, then configures and builds into ./build.

ZEB_PACKAGES=(
    build-essential cmake pkg-config
    qtbase5-dev qtbase5-dev-tools
    libqcustomplot-dev libeigen3-dev
    libpng-dev zlib1g-dev
    xvfb xauth
    python3
)

zeb_install_packages() {
    local missing=()
    for p in "${ZEB_PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null 2>&1 || { echo "Need root or sudo to install: ${missing[*]}" >&2; return 1; }
        sudo="sudo"
    fi
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
}

zeb_build() {
    local type="${ZEB_BUILD_TYPE:-RelWithDebInfo}"
    cmake -S . -B build -DCMAKE_BUILD_TYPE="$type" ${ZEB_CMAKE_ARGS:-} >/dev/null
    cmake --build build -j "$(nproc)"
}
