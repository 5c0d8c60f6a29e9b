#!/usr/bin/env bash
# scripts/play builds only what the game needs (the two programs, the driver, the force-feedback kit
# and datagen), writes the world and starts the game in it with the arguments given. It runs on a
# copy of the scripts with stand-ins for cmake, the programs and the package check.
set -euo pipefail
top=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/scripts" "$tree/stand-ins" "$tree/build/bin"
cp "$top/scripts/play" "$top/scripts/build" "$tree/scripts/"
printf '#!/bin/sh\n' >"$tree/scripts/setup"
printf '#!/bin/sh\necho "$*" >>"%s/cmake.log"\n' "$tree" >"$tree/stand-ins/cmake"
printf '#!/bin/sh\necho "datagen $*" >>"%s/run.log"\nfor d; do :; done\nmkdir -p "$d"\n' "$tree" >"$tree/build/bin/datagen"
printf '#!/bin/sh\necho "Halvoren $* in $(pwd)" >>"%s/run.log"\n' "$tree" >"$tree/build/bin/Halvoren"
chmod +x "$tree/scripts/setup" "$tree/stand-ins/cmake" "$tree/build/bin/datagen" "$tree/build/bin/Halvoren"

PATH="$tree/stand-ins:$PATH" "$tree/scripts/play" -dontshowintro >/dev/null

builds=$(grep -- '--build' "$tree/cmake.log" || true)
[ "$(grep -c . <<<"$builds")" -eq 1 ] || { echo "not one build:"; cat "$tree/cmake.log"; exit 1; }
want="--target Halvoren Pyxen WendrikC iforce datagen"
grep -qF -- "$want" <<<"$builds" || { echo "the build is not of the game alone: $builds"; exit 1; }
grep -qxF "datagen --profile world --program Halvoren $tree/build/gamedata" "$tree/run.log" || { echo "no world written:"; cat "$tree/run.log"; exit 1; }
grep -qxF "Halvoren -dontshowintro in $tree/build/gamedata" "$tree/run.log" || { echo "the game did not start:"; cat "$tree/run.log"; exit 1; }
