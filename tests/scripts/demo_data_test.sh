#!/usr/bin/env bash
# scripts/demo-data with a stand-in forge: started twice with the same forge
# it writes the data once; a changed forge writes it again; a failed forge
# leaves no stamp; a saved game survives every rewrite.
set -uo pipefail
script=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
forge=$tree/forge
make_forge() {  # $1: a word that changes the binary; $2: exit status
  printf '#!/usr/bin/env bash\n# %s\necho run >>"%s/runs"\nmkdir -p "$2/SAVEGAME" "$2/RESOURCE"\necho data >"$2/RESOURCE/X"\nexit %s\n' \
    "$1" "$tree" "$2" >"$forge"
  chmod +x "$forge"
}
runs() { [ -f "$tree/runs" ] && wc -l <"$tree/runs" || echo 0; }
data=$tree/build/demo-data

make_forge one 0
bash "$script" "$forge" "$data" >/dev/null || fail "first start"
[ "$(runs)" -eq 1 ] || fail "the first start did not write the data"
[ -f "$data.stamp" ] || fail "no stamp after a good write"
echo game >"$data/SAVEGAME/SAVEGAME.001"
bash "$script" "$forge" "$data" >/dev/null || fail "second start"
[ "$(runs)" -eq 1 ] || fail "the second start with the same forge wrote the data again"

make_forge two 0
bash "$script" "$forge" "$data" >/dev/null || fail "start after the forge changed"
[ "$(runs)" -eq 2 ] || fail "a changed forge did not write the data again"
[ "$(cat "$data/SAVEGAME/SAVEGAME.001" 2>/dev/null)" = game ] || fail "the saved game was lost"

rm "$data.stamp"
bash "$script" "$forge" "$data" >/dev/null || fail "start without a stamp"
[ "$(runs)" -eq 3 ] || fail "a missing stamp did not write the data again"
rm -rf "$data"
bash "$script" "$forge" "$data" >/dev/null || fail "start without the data"
[ "$(runs)" -eq 4 ] || fail "a missing folder did not write the data again"

echo game >"$data/SAVEGAME/SAVEGAME.002"
make_forge three 3
bash "$script" "$forge" "$data" >/dev/null 2>&1 && fail "a failed forge passed"
[ -f "$data.stamp" ] && fail "a failed forge left a stamp"
[ "$(cat "$data/SAVEGAME/SAVEGAME.002" 2>/dev/null)" = game ] || fail "a failed forge lost the saved game"
make_forge three 0
bash "$script" "$forge" "$data" >/dev/null || fail "start after a failure"
[ "$(runs)" -eq 6 ] || fail "the start after a failure did not try again"
[ -f "$data.stamp" ] || fail "no stamp after the retry"
echo "demo-data: all cases pass"
