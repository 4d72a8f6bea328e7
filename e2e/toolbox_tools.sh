# Choosing each tool in the toolbox: the tool's button is pressed (inverted)
# and, once the pointer moves into the Draw window, the cursor takes the
# tool's shape with its hot spot on the pointer.
source "$(dirname "$0")/lib.sh" "$@"

# The pointer rests in the Draw window's image area (slot 0), so every
# cursor pixel shows as 0 xor 15 = 15.
X=450
Y=250

# tool  pixels-in-shape  hot-x hot-y  first-set-column first-set-row
TOOLS="0 66 0 0 0 0
1 39 8 8 4 1
2 40 8 8 6 1
3 41 8 8 7 2
4 46 0 3 0 3
5 30 8 8 6 3
6 42 8 8 1 3
7 30 8 12 4 1"

script="move $X $Y
shot none.png"
while read -r tool _; do
    script="$script
control $tool
move $X $Y
shot tool$tool.png"
done <<<"$TOOLS"
run_kst tools <<<"$script"
expect_status 0 "choosing every tool"

x0=$((X - 16)); y0=$((Y - 16)); x1=$((X + 16)); y1=$((Y + 16))
n=$(python3 "$E2E/pngpix.py" count "$WORK/none.png" $x0 $y0 $x1 $y1 15)
if [ "$n" -eq 66 ]; then pass; else fail "the arrow at start: $n cursor pixels"; fi

echo "$TOOLS" | while read -r tool count hx hy col row; do
    n=$(python3 "$E2E/pngpix.py" count "$WORK/tool$tool.png" $x0 $y0 $x1 $y1 15)
    [ "$n" -eq "$count" ] || echo "FAIL tool $tool: $n cursor pixels, expected $count"
    # The first pixel of the shape lies at the pointer minus the hot spot;
    # the pressed button's blank corner is inverted (1 xor 15), the next
    # button's is not.
    other=$(( (tool + 1) % 8 ))
    by=$((31 + 21 + 15))
    python3 "$E2E/pngpix.py" check "$WORK/tool$tool.png" \
        $((X - hx + col)) $((Y - hy + row)) 15 \
        $((8 + 5 + 18 * tool + 15)) $by 14 \
        $((8 + 5 + 18 * other + 15)) $by 1 || echo "FAIL tool $tool"
done >"$WORK/checks.txt"
if [ -s "$WORK/checks.txt" ]; then fail "$(cat "$WORK/checks.txt")"; else pass; fi

# "control" finds toolbox buttons by id; an id the toolbox lacks ends the run.
run_kst no_such_button <<<"control 64"
expect_status 3 "control 64 is no toolbox button"

finish
