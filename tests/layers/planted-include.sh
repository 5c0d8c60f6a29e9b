#!/usr/bin/env bash
# scripts/check-layers must pass a tree that keeps its floors and name every include that does not.
set -euo pipefail
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/{platform/window/sdl,frame,world,objects,sides,render,audio,mission,app}
printf '#include <SDL.h>\n' >"$tree/platform/window/sdl/SdlWindow.cpp"
printf '#include "platform/window/Window.h"\n' >"$tree/frame/Good.cpp"
printf '#include "frame/Good.h"\n#include "render/Art.h"\n' >"$tree/world/Good.cpp"
printf '#include "mission/MissionLoop.h"\n#include "platform/window/sdl/SdlWindow.h"\n' >"$tree/app/Good.cpp"
printf '#include "units/AI.h"\n#include "world/Mover.h"\n' >"$tree/sides/Good.cpp"
"$check" "$tree" >/dev/null || { echo "a tree that keeps its floors was refused"; exit 1; }

printf '#include "frame/Display.h"\n#include "mission/MissionLoop.h"\n' >"$tree/frame/Up.cpp"
printf '#include "net/NetSession.h"\n' >"$tree/world/Net.cpp"
printf '#include <SDL.h>\n' >"$tree/render/Sdl.cpp"
printf '#include "platform/window/sdl/SdlWindow.h"\n' >"$tree/mission/Backend.cpp"
printf '#include "render/Art.h"\n#include "world/Mover.h"\n' >"$tree/render/Drawn.cpp"
printf '#include "units/AI.h"\n' >"$tree/audio/Heard.cpp"
printf '#include "world/Mover.h"\n#include "tank/Wraith.h"\n' >"$tree/objects/Rises.cpp"
if out=$("$check" "$tree"); then
  echo "planted includes were not found"
  exit 1
fi
for expected in "frame/Up.cpp:2:" "world/Net.cpp:1:" "render/Sdl.cpp:1:" "mission/Backend.cpp:1:" "render/Drawn.cpp:2:" "audio/Heard.cpp:1:" "objects/Rises.cpp:2:"; do
  grep -qF "$expected" <<<"$out" || { echo "not named: $expected"; echo "$out"; exit 1; }
done
[ "$(grep -cE ':[0-9]+: ' <<<"$out")" -eq 7 ] || { echo "unexpected findings:"; echo "$out"; exit 1; }
