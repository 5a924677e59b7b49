#!/usr/bin/env bash
# Installs what the build needs, builds, and starts the player: on its example scene
# (play/example.lrn beside it), or on the scene the arguments name.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/packages.sh"
tesmaro_install_packages
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" -j "$(nproc)" --target tesmaro
exec "$root/build/play/tesmaro" "$@"
