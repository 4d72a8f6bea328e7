# Random input through the real event loop: for a fixed set of seeds, a few
# thousand clicks, drags, menu walks, keys and typed text over the whole
# screen, some runs on a loaded illustration. Every run must reach the end
# of its script (exit status 0 and its last shot written); under the
# sanitizer build this is where memory errors in rarely combined commands
# show up. KST_RANDOM_FIRST, KST_RANDOM_SEEDS and KST_RANDOM_EVENTS choose
# other or longer runs.
source "$(dirname "$0")/lib.sh" "$@"

FIRST=${KST_RANDOM_FIRST:-1}
SEEDS=${KST_RANDOM_SEEDS:-24}
EVENTS=${KST_RANDOM_EVENTS:-2000}
cp "$E2E"/../fuzz/corpus/fuzz_illustration_file/*.kst "$E2E"/../fuzz/corpus/fuzz_pcx/*.pcx \
    "$E2E"/../fuzz/corpus/fuzz_tiff/*.tif "$WORK"/

# random_script SEED N [OPEN]: N random input steps; with OPEN the run first
# loads that illustration through File > Open > Illustration.
random_script() {
    python3 - "$@" <<'PY'
import random
import sys

seed, n = int(sys.argv[1]), int(sys.argv[2])
r = random.Random(seed)
out = []
if len(sys.argv) > 3:
    out += ["move 20 5", "press left", "move 20 56", "move 150 56", "release left",
            f"type {sys.argv[3]}", "control 120"]
titles = [20, 100, 200, 280, 380]
mods = ["", "", "", "", " shift", " ctrl", " alt"]
keys = list("abcxyz019.-\\/") + ["Enter", "Escape", "Backspace", "Delete", "Tab",
                                 "Left", "Right", "Up", "Down", "Space"]
button = lambda: r.choice(["left", "right"])
point = lambda: (r.randrange(-5, 650), r.randrange(-5, 490))
for _ in range(n):
    k = r.random()
    if k < 0.30:
        x, y = point()
        out.append(f"click {x} {y} {button()}{r.choice(mods)}")
    elif k < 0.45:
        b = button()
        x, y = point()
        out += [f"move {x} {y}", f"press {b}{r.choice(mods)}"]
        for _ in range(r.randrange(1, 5)):
            x, y = point()
            out.append(f"move {x} {y}{r.choice(mods)}")
        out.append(f"release {b}")
    elif k < 0.65:
        t = r.choice(titles)
        x, y = t, r.randrange(10, 300)
        moves = [(x, y)]
        if r.random() < 0.5:
            x = t + r.randrange(0, 250)
            moves += [(x, y), (x, y + r.randrange(-40, 120))]
        # A release on File > Quit (the File menu's last row) would end the
        # run early; it goes to the row above instead.
        if t == 20 and x < 130 and 128 <= moves[-1][1] <= 144:
            moves[-1] = (x, 120)
        out += [f"move {t} 5", "press left"] + [f"move {mx} {my}" for mx, my in moves]
        out.append("release left")
    elif k < 0.80:
        out.append(f"key {r.choice(keys)}{r.choice(mods)}")
    elif k < 0.88:
        out.append("type " + "".join(r.choice("abcdef.kst0123") for _ in range(r.randrange(1, 8))))
    elif k < 0.97:
        # the toolbox's tools and palette boxes
        out.append(f"click {r.randrange(10, 200)} {r.randrange(48, 85)} {button()}{r.choice(mods)}")
    else:
        out.append(f"shot step{r.randrange(3)}.png")
out.append("shot end.png")
print("\n".join(out))
PY
}

files=(minimal.kst nested.kst storage.kst text_map.kst glyph_outlines.kst followers_and_mapfills.kst)
for ((seed = FIRST; seed < FIRST + SEEDS; seed++)); do
    open=""
    if ((seed % 2 == 0)); then open=${files[$(((seed / 2) % ${#files[@]}))]}; fi
    rm -f "$WORK/end.png"
    random_script "$seed" "$EVENTS" $open | run_kst "random$seed"
    if [ "$STATUS" -eq 0 ] && [ -f "$WORK/end.png" ]; then
        pass
    else
        fail "seed $seed${open:+ on $open}: exit status $STATUS, end shot $([ -f "$WORK/end.png" ] && echo written || echo missing); $(tail -3 "$WORK/random$seed.err")"
    fi
done

finish
