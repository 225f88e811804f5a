#!/usr/bin/env bash
# Builds the four programs with everything they find beside them (template, sounds, guide) and
# starts the counter; any arguments go to the counter (port=3,TAG=North, ...). With
# --build-only it builds them and starts nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja
cmake --build build --parallel --target programs
if [ "${1-}" = "--build-only" ]; then
  exit 0
fi
exec build/bin/brantock "$@"
