#!/usr/bin/env bash
# Installs what the build needs, builds, and starts the player.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/packages.sh"
tesmaro_install_packages
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j "$(nproc)"
if [ -x "$root/build/play/tesmaro" ]; then
  exec "$root/build/play/tesmaro" "$@"
fi
echo "Tesmaro's engine libraries are built; the player program is not part of this build yet."
