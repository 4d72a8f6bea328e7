#!/usr/bin/env bash
# Builds the program (Release, into build/) and starts it in the directory
# this was called from; arguments go to the program.
set -euo pipefail
here=$(pwd)
top=$(cd "$(dirname "$0")" && pwd)
"$top"/scripts/install-deps.sh run
cmake -S "$top" -B "$top"/build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$top"/build --target kestrana
cd "$here"
exec "$top"/build/kestrana "$@"
