# Loading files that are not sound illustrations, over one that is loaded:
# each is refused with a notice over the requester, the requester stays for
# another name, and the illustration already loaded is untouched.
source "$(dirname "$0")/lib.sh" "$@"

python3 - "$WORK" <<'PY'
import os, struct, sys
sys.path.insert(0, os.environ['E2E'])
from kstfile import HEADER, END, node, op
work = sys.argv[1]
head = HEADER
path = node(0x01, False)
path += op(100, struct.pack('<6i', 2 * 100 * 256, 2 * 100 * 256, 0, 0, 0, 0), True)
path += op(101, struct.pack('<2i', 2 * 300 * 256, 2 * 200 * 256), True)
path += op(1, b'', False)
good = head + node(0x04, True) + path + END
files = {
    'good.kst': good,
    'short.kst': good[:300],                       # ends inside the tree
    'magic.kst': b'P' + good[1:],                   # wrong magic
    'kind.kst': bytes([0x4B, 7]) + good[2:],        # kind neither 1 nor 2
    'header.kst': b'K',                             # not even a header
    'badop.kst': head + node(0x04, True) + node(0x01, False) + bytes([250]) + bytes(40),
    'nomarker.kst': head + node(0x04, True) + path,  # no end marker
    'empty.kst': b'',
}
for name, data in files.items():
    open(os.path.join(work, name), 'wb').write(data)
PY

{
    printf 'move 20 5\npress left\nmove 20 56\nmove 150 56\nrelease left\n'
    echo "type good.kst"
    echo "control 120"
    echo "move 600 450"
    echo "shot loaded.png"
    for f in short magic kind header badop nomarker empty; do
        printf 'move 20 5\npress left\nmove 20 56\nmove 150 56\nrelease left\n'
        echo "type $f.kst"
        echo "control 120"
        echo "move 600 450"
        echo "shot ${f}_notice.png"
        echo "control 999"
        echo "move 600 450"
        echo "shot ${f}_requester.png"
        echo "control 121"
        echo "move 600 450"
        echo "shot ${f}_after.png"
    done
    echo "quit"
} | run_kst malformed
expect_status 0 "every bad file refused without ending the run"

for f in short magic kind header badop nomarker empty; do
    # The notice box (304 x 128 at (168, 168)) with text on its first row
    # (screen row 13, from column 23), over the requester.
    expect_pixels "${f}_notice.png" 170 250 0  469 250 0  122 250 0
    expect_count_at_least "${f}_notice.png" 184 208 439 223 0 150 "$f: notice text"
    # O.K. leaves the requester for another name.
    expect_pixels "${f}_requester.png" 130 270 15  122 250 0  509 250 0
    # The loaded illustration is as it was.
    expect_same loaded.png "${f}_after.png" "$f: the illustration after the refusal"
done
# The two wrong headers get the file-type notice, the others another one.
differ() { if [ "$2" != "$3" ]; then pass; else fail "$1"; fi; }
same() { if [ "$2" = "$3" ]; then pass; else fail "$1"; fi; }
row() { python3 "$E2E/pngpix.py" get "$WORK/$1" $(for x in $(seq 184 2 439); do echo "$x 214"; done) | tr '\n' ' '; }
same "magic and kind refused alike" "$(row magic_notice.png)" "$(row kind_notice.png)"
differ "a damaged file is told apart from another kind of file" "$(row magic_notice.png)" "$(row short_notice.png)"

finish
