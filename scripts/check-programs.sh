#!/usr/bin/env bash
# Checks that the run command builds what the README promises in build/bin: removes it there,
# builds the way `bash scripts/run.sh` does, and looks for every piece.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/bin
programs=(brantock brantockreports brantockmultiportconfig brantockmultiportloader
  brantock-portsim brantock-datagen)
files=(empty.hbt help/brantock.html BrantockReports.clsBrantockReports.service)
folders=(sounds sounds/Tones)

for p in "${programs[@]}" "${files[@]}"; do
  rm -f "$bin/$p"
done
rm -rf "$bin/sounds" "$bin/help"

bash scripts/run.sh --build-only

missing=0
for p in "${programs[@]}"; do
  [ -x "$bin/$p" ] || { echo "The run command did not build $bin/$p"; missing=1; }
done
for f in "${files[@]}"; do
  [ -s "$bin/$f" ] || { echo "The run command did not make $bin/$f"; missing=1; }
done
for d in "${folders[@]}"; do
  compgen -G "$bin/$d/*.wav" >/dev/null ||
    { echo "The run command left $bin/$d without sounds"; missing=1; }
done
[ "$missing" -eq 0 ] && echo "The run command builds the four programs, their files and the tools in $bin."
exit "$missing"
