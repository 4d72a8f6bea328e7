# Typing a file name into the save requester, checked by the file that gets
# written: the first key replaces the highlighted name, characters a file
# name cannot hold are refused, the arrows, Backspace and Delete edit in
# place, and a full field (40 characters) overwrites its last character.
source "$(dirname "$0")/lib.sh" "$@"

python3 - "$WORK/one.kst" <<'PY'
import struct, sys
def node(entry, group):
    return bytes([entry, 0x04 if group else 0, 0]) + struct.pack('<iii', 0, 1 if group else 0, 0 if group else 1)
def op(t, payload, more):
    return bytes([t]) + struct.pack('<i', 1 if more else 0) + bytes([t, 0]) + payload
img = bytes([0x4B, 1]) + bytes(280) + node(0x04, True) + node(0x01, False)
img += op(100, struct.pack('<6i', 2 * 100 * 256, 2 * 100 * 256, 0, 0, 0, 0), True)
img += op(101, struct.pack('<2i', 2 * 300 * 256, 2 * 200 * 256), True)
img += op(1, b'', False) + bytes([0x10]) + bytes(20)
open(sys.argv[1], 'wb').write(img)
PY

save_menu='move 20 5
press left
move 20 72
move 150 72
release left'
long=$(printf 'a%.0s' $(seq 1 39))

run_kst typing <<SCRIPT
move 20 5
press left
move 20 56
move 150 56
release left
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
