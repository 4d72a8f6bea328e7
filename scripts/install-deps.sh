#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
# Usage: scripts/install-deps.sh [run|test]
set -euo pipefail
want=(cmake ninja-build g++ pkg-config libsdl2-dev libpng-dev)
if [ "${1:-run}" = test ]; then
  want+=(libgtest-dev libgmock-dev googletest libbenchmark-dev clang libclang-rt-14-dev
         xvfb xauth ghostscript netpbm python3 fonts-urw-base35 imagemagick)
fi
missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y "${missing[@]}"
