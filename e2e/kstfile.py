"""Writer pieces for the .kst illustration files the end-to-end scripts load.

lib.sh's write_kst runs a script's fixture with these names imported; other
Python finds this module through the E2E folder that lib.sh exports:

    import os, sys
    sys.path.insert(0, os.environ['E2E'])
    from kstfile import HEADER, END, node, op

Coordinates are points; U is the fixed-point unit (1/256 point) and pt()
stores a point doubled, as anchors are kept in the file.
"""
import struct

U = 256


def header(settings):
    """The magic and version byte, then the 280-byte settings block."""
    return bytes([0x4B, 1]) + bytes(settings)


# The header with the settings block zeroed.
HEADER = header(bytes(280))
# The end marker and the trailer after the last node.
END = bytes([0x10]) + bytes(20)


def node(entry, group, ops=None):
    """A tree node with no next link: a group with a child, or a path with
    an op chain (`ops` overrides the path's chain flag)."""
    return node_at(entry, 0x04 if group else 0, 0, group, 1 if ops is None else ops)


def node_at(entry, flags, nxt, group, ops=1):
    """A tree node with its flags byte and next-link flag given."""
    return bytes([entry, flags, 0]) + struct.pack('<iii', nxt, 1 if group else 0, 0 if group else ops)


def op(t, payload, more):
    """An op record of type t; `more` says another op follows it."""
    return bytes([t]) + struct.pack('<i', 1 if more else 0) + bytes([t, 0]) + payload


def colour(slot, r, g, b, gray):
    """A colour payload: palette slot, RGB and gray values."""
    return struct.pack('<H', slot) + bytes([r, g, b, gray]) + bytes(6)


def pt(x, y):
    return struct.pack('<2i', 2 * x * U, 2 * y * U)


def chain(points, box, tail):
    """A moveto with its box (points), linetos through the rest of the
    points, then the `tail` of (type, payload) ops."""
    ops = [(100, pt(*points[0]) + struct.pack('<4i', *[v * U for v in box]))]
    ops += [(101, pt(*p)) for p in points[1:]]
    ops += tail
    return b''.join(op(t, body, i + 1 < len(ops)) for i, (t, body) in enumerate(ops))


def line(x0, y0, x1, y1):
    """The op chain of a stroked line: a moveto with an empty box, a lineto,
    the stroke."""
    return (op(100, pt(x0, y0) + bytes(16), True) + op(101, pt(x1, y1), True) +
            op(1, b'', False))


def rect(x0, y0, x1, y1, tail):
    """A closed rectangle from its top left corner, clockwise, with its box,
    then the `tail` ops (as for chain)."""
    return chain([(x0, y0), (x1, y0), (x1, y1), (x0, y1), (x0, y0)], (x0, y0, x1, y1), tail)
