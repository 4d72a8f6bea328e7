#!/usr/bin/env bash
# Builds the program (Release, into build/) and starts it; arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh run
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTRANA_BENCH=OFF >/dev/null
cmake --build build --target kestrana
exec build/kestrana "$@"
