# Typing a file name into the save requester, checked by the file that gets
# written: the first key replaces the highlighted name, characters a file
# name cannot hold are refused, the arrows, Backspace and Delete edit in
# place, and a full field (40 characters) overwrites its last character.
source "$(dirname "$0")/lib.sh" "$@"

write_kst one.kst <<'PY'
img = HEADER + node(0x04, True) + node(0x01, False) + line(100, 100, 300, 200) + END
PY

save_menu=$(menu_pick 20 72 150)
long=$(printf 'a%.0s' $(seq 1 39))

run_kst typing <<SCRIPT
$(menu_pick 20 56 150)
type one.kst
control 120
# "dr*aw q.kst": the star and the blank are refused
$save_menu
type dr*aw q.kst
control 120
# "drawq.kst", four steps left stand on ".", Backspace takes the "q";
# then Right, Delete takes the "k" and "x" goes in its place
$save_menu
type drawq.kst
key Left
key Left
key Left
key Left
key Backspace
key Right
key Delete
type x
control 120
# 39 characters, then "b" fills the field and "c" overwrites it
$save_menu
type ${long}bc
control 120
quit
SCRIPT
expect_status 0 "typing run"

for name in drawq.kst draw.xst "${long}c"; do
    if [ -f "$WORK/$name" ]; then pass; else fail "$name was not written"; fi
done
if [ ! -f "$WORK/${long}b" ]; then pass; else fail "the full field did not overwrite its last character"; fi
ls "$WORK" >"$WORK/listing.txt"
if ! grep -q '\*' "$WORK/listing.txt"; then pass; else fail "a refused character reached a file name"; fi

finish
