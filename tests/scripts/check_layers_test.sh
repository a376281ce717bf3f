#!/usr/bin/env bash
# Runs scripts/check-layers over a scratch tree: includes that point down or
# stay beside pass; an upward include fails until the exceptions list names
# it, and a listed include that is gone fails as stale.
set -uo pipefail
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
put() { mkdir -p "$tree/$(dirname "$1")"; printf '%s\n' "${@:2}" >"$tree/$1"; }

put platform/types.h '#pragma once'
put engine/timer.h '#pragma once' '#include "platform/types.h"'
put scene/walk.cpp '#include "engine/timer.h"' '#include "scene/walk.h"'
put shell/menus.cpp '#include "chapters/ambience.h"' '#include "scene/walk.h"'
put game/rooms.cpp '#include "shell/menus.h"' '#include "interludes/interludes.h"'
put tests/engine/test_timer.cpp '#include "game/rooms.h"'
put tools/forge/disc.cpp '#include "game/chapter_files.h"'
out=$(bash "$check" "$tree") || fail "a tree without upward includes: $out"

put engine/window.cpp '#include "engine/timer.h"' '  #  include "scene/cursor.h"  // the pointer'
out=$(bash "$check" "$tree") && fail "an upward include passed: $out"
grep -q 'NOT LISTED: engine/window.cpp:2 includes scene/cursor.h' <<<"$out" || fail "not named: $out"

put scripts/layer-exceptions.txt 'engine/window.cpp scene/cursor.h  switching back shows the pointer'
out=$(bash "$check" "$tree") || fail "a listed include failed: $out"
grep -q 'listed: engine/window.cpp -> scene/cursor.h' <<<"$out" || fail "the listed include is not shown: $out"

put engine/window.cpp '#include "engine/timer.h"'
out=$(bash "$check" "$tree") && fail "a stale exception passed: $out"
grep -q 'STALE: .* engine/window.cpp scene/cursor.h' <<<"$out" || fail "the stale line is not named: $out"
echo "check-layers: all cases pass"
