#!/usr/bin/env python3
"""Writes filecopy.avi, the status dialogs' animation: a page flying from one folder to another.

The clip is an uncompressed RIFF AVI that an animation control can play: one video stream of
8-bit paletted frames (BI_RGB, bottom-up rows), no sound, with an index. The output is the same
on every run.

Usage: make_filecopy_avi.py OUTPUT
"""

import struct
import sys

WIDTH, HEIGHT, FRAMES = 64, 32, 8
MICROSECONDS_PER_FRAME = 125000

# Palette indexes.
BACKGROUND, OUTLINE, FOLDER, FOLDER_DARK, PAGE, PAGE_LINE = range(6)
PALETTE = [
    (0xC0, 0xC0, 0xC0),  # the dialog's grey; the control draws it transparent
    (0x00, 0x00, 0x00),
    (0xFF, 0xD8, 0x50),
    (0xC8, 0x9C, 0x20),
    (0xFF, 0xFF, 0xFF),
    (0x40, 0x40, 0xC0),
]

AVIF_HASINDEX = 0x10
AVIIF_KEYFRAME = 0x10


def fill(pixels, left, top, width, height, colour):
    for y in range(max(top, 0), min(top + height, HEIGHT)):
        for x in range(max(left, 0), min(left + width, WIDTH)):
            pixels[y][x] = colour


def draw_folder(pixels, left):
    top = 14
    fill(pixels, left, top, 7, 3, FOLDER_DARK)  # the tab
    fill(pixels, left, top + 2, 16, 12, OUTLINE)
    fill(pixels, left + 1, top + 3, 14, 10, FOLDER)
    fill(pixels, left + 1, top + 3, 14, 2, FOLDER_DARK)


def draw_page(pixels, left, top):
    fill(pixels, left, top, 9, 11, OUTLINE)
    fill(pixels, left + 1, top + 1, 7, 9, PAGE)
    for row in (3, 5, 7):
        fill(pixels, left + 2, top + row, 5, 1, PAGE_LINE)


def frame(index):
    """The page rises out of the left folder, arcs over and drops into the right one."""
    pixels = [[BACKGROUND] * WIDTH for _ in range(HEIGHT)]
    draw_folder(pixels, 2)
    draw_folder(pixels, WIDTH - 18)
    travel = index / (FRAMES - 1)
    left = round(5 + travel * (WIDTH - 18 - 5 + 3))
    top = round(12 - 11 * 4 * travel * (1 - travel))
    draw_page(pixels, left, top)
    return pixels


def dib_bytes(pixels):
    # A DIB stores its rows bottom-up; 64 one-byte pixels need no row padding.
    return b"".join(bytes(row) for row in reversed(pixels))


def chunk(fourcc, data):
    padding = b"\0" if len(data) % 2 else b""
    return fourcc + struct.pack("<I", len(data)) + data + padding


def riff_list(kind, fourcc, body):
    return kind + struct.pack("<I", len(body) + 4) + fourcc + body


def build():
    frame_size = WIDTH * HEIGHT
    avih = struct.pack(
        "<14I",
        MICROSECONDS_PER_FRAME,
        frame_size * 1000000 // MICROSECONDS_PER_FRAME,
        0,
        AVIF_HASINDEX,
        FRAMES,
        0,
        1,
        frame_size,
        WIDTH,
        HEIGHT,
        0, 0, 0, 0,
    )
    strh = struct.pack(
        "<4s4sIHHIIIIIIII4h",
        b"vids",
        b"DIB ",
        0,
        0,
        0,
        0,
        1,
        1000000 // MICROSECONDS_PER_FRAME,
        0,
        FRAMES,
        frame_size,
        0xFFFFFFFF,
        0,
        0, 0, WIDTH, HEIGHT,
    )
    bitmap_info = struct.pack(
        "<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 8, 0, frame_size, 0, 0, len(PALETTE), len(PALETTE)
    )
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    strl = riff_list(b"LIST", b"strl", chunk(b"strh", strh) + chunk(b"strf", bitmap_info + palette))
    hdrl = riff_list(b"LIST", b"hdrl", chunk(b"avih", avih) + strl)

    frames = [chunk(b"00db", dib_bytes(frame(i))) for i in range(FRAMES)]
    movi = riff_list(b"LIST", b"movi", b"".join(frames))

    # Index offsets count from the "movi" four-character code.
    index = b""
    offset = 4
    for data in frames:
        index += struct.pack("<4sIII", b"00db", AVIIF_KEYFRAME, offset, frame_size)
        offset += len(data)

    return riff_list(b"RIFF", b"AVI ", hdrl + movi + chunk(b"idx1", index))


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__.split("\n\n")[-1].strip() + "\n")
        return 2
    with open(argv[1], "wb") as out:
        out.write(build())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
