#!/usr/bin/env python3
"""Reads the palette slots of an indexed PNG (the program's screen shots).

Pure Python 3, no imaging library. Usage:
  pngpix.py get FILE X Y [X Y ...]          print the slot at each pixel
  pngpix.py check FILE X Y SLOT [X Y SLOT ...]
                                            exit 1 and list every pixel that differs
  pngpix.py rect FILE X0 Y0 X1 Y1 SLOT      exit 1 unless every pixel of the
                                            rectangle (corners included) has SLOT
  pngpix.py count FILE X0 Y0 X1 Y1 SLOT     print how many pixels of the rectangle have SLOT
  pngpix.py palette FILE SLOT               print the slot's red, green, blue
  pngpix.py diff FILE1 FILE2                print how many pixels differ
  pngpix.py batch FOLDER CHECKS             run the checks listed in the file CHECKS
                                            on the shots in FOLDER (see batch())
A PNG it cannot read is an error (exit 2).
"""
import struct
import sys
import zlib


class PngError(Exception):
    pass


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise PngError(f"{path}: not a PNG file")
    pos = 8
    header = None
    palette = []
    idat = bytearray()
    while pos + 8 <= len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        if len(body) != length:
            raise PngError(f"{path}: truncated {kind!r} chunk")
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body) - 2, 3)]
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    if header is None:
        raise PngError(f"{path}: no IHDR chunk")
    width, height, depth, colour_type, _, _, interlace = header
    if colour_type not in (0, 3) or depth not in (1, 2, 4, 8) or interlace != 0:
        raise PngError(f"{path}: only non-interlaced indexed or gray PNGs are read")
    raw = zlib.decompress(bytes(idat))
    stride = (width * depth + 7) // 8
    rows = []
    prev = bytearray(stride)
    at = 0
    for _ in range(height):
        if at + 1 + stride > len(raw):
            raise PngError(f"{path}: image data too short")
        filt = raw[at]
        line = bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        unfilter(line, prev, filt, max(1, depth // 8))
        rows.append(unpack(line, width, depth))
        prev = line
    return width, height, rows, palette


def unfilter(line, prev, filt, bpp):
    for i in range(len(line)):
        left = line[i - bpp] if i >= bpp else 0
        up = prev[i]
        corner = prev[i - bpp] if i >= bpp else 0
        if filt == 0:
            continue
        if filt == 1:
            add = left
        elif filt == 2:
            add = up
        elif filt == 3:
            add = (left + up) // 2
        elif filt == 4:
            p = left + up - corner
            pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
            add = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
        else:
            raise PngError(f"unknown filter {filt}")
        line[i] = (line[i] + add) & 0xFF


def unpack(line, width, depth):
    if depth == 8:
        return list(line[:width])
    per_byte = 8 // depth
    mask = (1 << depth) - 1
    out = []
    for x in range(width):
        byte = line[x // per_byte]
        shift = 8 - depth * (x % per_byte + 1)
        out.append((byte >> shift) & mask)
    return out


def at(img, x, y):
    width, height, rows, _ = img
    if not (0 <= x < width and 0 <= y < height):
        raise PngError(f"pixel ({x}, {y}) outside the {width} x {height} image")
    return rows[y][x]


def batch_check(load, kind, shot, args):
    """One check of a batch on the shot named `shot`; returns "" when it
    holds, else what is wrong. `load` reads a shot by name."""
    a = [int(v) for v in args] if kind not in ("same", "paldiff", "samerect") else args
    im = load(shot)
    if kind == "pix":
        wrong = [(a[i], a[i + 1], at(im, a[i], a[i + 1]), a[i + 2])
                 for i in range(0, len(a), 3) if at(im, a[i], a[i + 1]) != a[i + 2]]
        return "; ".join(f"pixel ({x}, {y}) is {got}, expected {want}" for x, y, got, want in wrong)
    if kind in ("rect", "atleast"):
        x0, y0, x1, y1, slot = a[:5]
        n = sum(1 for y in range(y0, y1 + 1) for x in range(x0, x1 + 1) if at(im, x, y) == slot)
        want = (x1 - x0 + 1) * (y1 - y0 + 1) if kind == "rect" else a[5]
        return "" if n >= want else f"{n} pixels of slot {slot} in ({x0}, {y0})-({x1}, {y1}), expected {want}"
    if kind == "paldiff":
        slot = int(args[1])
        return "" if im[3][slot] != load(args[0])[3][slot] else f"palette slot {slot} as in {args[0]}"
    if kind == "samerect":
        other = load(args[0])
        x0, y0, x1, y1 = (int(v) for v in args[1:5])
        n = sum(1 for y in range(y0, y1 + 1) for x in range(x0, x1 + 1)
                if at(im, x, y) != at(other, x, y))
        return "" if n == 0 else f"{n} pixels in ({x0}, {y0})-({x1}, {y1}) differ from {args[0]}"
    if kind == "same":
        other = load(a[0])
        n = sum(1 for r, q in zip(im[2], other[2]) for p, s in zip(r, q) if p != s)
        return "" if n == 0 else f"{n} pixels differ from {a[0]}"
    return f"unknown check {kind}"


def batch(folder, checks):
    """Runs the checks of the file `checks`, one a line, on the shots in
    `folder`, reading each shot once:
      rect SHOT X0 Y0 X1 Y1 SLOT       every pixel of the rectangle has SLOT
      pix SHOT X Y SLOT [X Y SLOT ...] each pixel has its SLOT
      atleast SHOT X0 Y0 X1 Y1 SLOT MIN  at least MIN pixels have SLOT
      same SHOT1 SHOT2                 the pixels are the same
      paldiff SHOT1 SHOT2 SLOT         the palette entry of SLOT differs
      samerect SHOT1 SHOT2 X0 Y0 X1 Y1 the rectangle is the same in both
    Prints a "FAIL: SHOT: ..." line for each check that fails (a missing or
    unreadable shot fails its checks), then "RESULT PASSED FAILED"."""
    cache = {}

    def load(name):
        if name not in cache:
            cache[name] = read_png(f"{folder}/{name}")
        return cache[name]

    ok = bad = 0
    with open(checks) as f:
        for line in f:
            kind, shot, *args = line.split()
            try:
                msg = batch_check(load, kind, shot, args)
            except Exception as e:
                msg = str(e)
            if msg:
                bad += 1
                print(f"FAIL: {shot}: {msg}")
            else:
                ok += 1
    print(f"RESULT {ok} {bad}")
    return 0


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    if argv[1] == "batch" and len(argv) == 4:
        return batch(argv[2], argv[3])
    cmd, path, args = argv[1], argv[2], [int(a) for a in argv[3:]] if argv[1] != "diff" else argv[3:]
    img = read_png(path)
    if cmd == "get":
        for i in range(0, len(args) - 1, 2):
            print(at(img, args[i], args[i + 1]))
        return 0
    if cmd == "check":
        if len(args) % 3:
            raise PngError("check takes triples X Y SLOT")
        bad = 0
        for i in range(0, len(args), 3):
            x, y, want = args[i:i + 3]
            got = at(img, x, y)
            if got != want:
                print(f"{path}: pixel ({x}, {y}) is {got}, expected {want}")
                bad += 1
        return 1 if bad else 0
    if cmd in ("rect", "count"):
        x0, y0, x1, y1, slot = args
        n = sum(1 for y in range(y0, y1 + 1) for x in range(x0, x1 + 1) if at(img, x, y) == slot)
        if cmd == "count":
            print(n)
            return 0
        total = (x1 - x0 + 1) * (y1 - y0 + 1)
        if n != total:
            print(f"{path}: {total - n} of {total} pixels in ({x0}, {y0})-({x1}, {y1}) are not {slot}")
            return 1
        return 0
    if cmd == "palette":
        r, g, b = img[3][args[0]]
        print(r, g, b)
        return 0
    if cmd == "diff":
        other = read_png(args[0])
        if other[:2] != img[:2]:
            print(max(img[0] * img[1], other[0] * other[1]))
            return 0
        print(sum(1 for a, b in zip(img[2], other[2]) for p, q in zip(a, b) if p != q))
        return 0
    print(f"unknown command {cmd}", file=sys.stderr)
    return 2


if __name__ == "__main__":
    try:
        sys.exit(main(sys.argv))
    except (PngError, OSError, ValueError, zlib.error) as e:
        print(f"pngpix: {e}", file=sys.stderr)
        sys.exit(2)
