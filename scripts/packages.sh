# Sourced by run.sh and test.sh: installs the Debian packages the build needs.
TESMARO_PACKAGES=(
  build-essential cmake pkg-config
  zlib1g-dev libjpeg62-turbo-dev
  libgl-dev libopengl-dev libegl-dev libglu1-mesa-dev libgl1-mesa-dri libegl-mesa0 libglx-mesa0
  libfreetype-dev
  qt6-base-dev qt6-qpa-plugins libqt6test6 libqt6opengl6-dev
  libsdl2-dev
  libgtest-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev
  fonts-dejavu-core xvfb xauth
  xdotool
)

tesmaro_install_packages() {
  local missing=()
  local p
  for p in "${TESMARO_PACKAGES[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}
