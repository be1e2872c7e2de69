#!/usr/bin/env python3
"""Pixel measures of an X screenshot (xwd of the root window) for the
whole-program tests. A rectangle is given in world units of the game's UI
(1920 x 1080, origin at the centre, y up) and mapped onto the screenshot,
which shows the game's window at the top-left corner of the screen.

Usage:
  shotcheck.py SHOT WIDTH HEIGHT MEASURE CX CY W H [OTHER_SHOT]
MEASURE is one of:
  button  fraction of pixels in the button's dark slate blue
  light   fraction of pixels brighter than 200 in every channel
  dark    fraction of pixels darker than 60 in every channel
  drawn   fraction of pixels that are not pure black
  diff    mean absolute channel difference from OTHER_SHOT (0 to 255)
WIDTH and HEIGHT are the game window's size in pixels. Prints the number."""
import struct
import sys


def read_xwd(path):
    data = open(path, "rb").read()
    header = struct.unpack(">25I", data[:100])
    header_size, width, height = header[0], header[4], header[5]
    bits_per_pixel, stride, colours = header[11], header[12], header[19]
    offset = header_size + colours * 12
    return width, height, bits_per_pixel // 8, stride, data[offset:offset + stride * height]


def pixels(shot, window_w, window_h, cx, cy, w, h):
    """The (r, g, b) of every second pixel in the rectangle."""
    width, height, size, stride, data = shot
    sx, sy = window_w / 1920.0, window_h / 1080.0
    x0, x1 = int((960 + cx - w / 2) * sx), int((960 + cx + w / 2) * sx)
    y0, y1 = int((540 - cy - h / 2) * sy), int((540 - cy + h / 2) * sy)
    x0, x1 = max(0, x0), min(width, x1)
    y0, y1 = max(0, y0), min(height, y1)
    for y in range(y0, y1, 2):
        row = y * stride
        for x in range(x0, x1, 2):
            i = row + x * size
            yield data[i + 2], data[i + 1], data[i]  # stored blue, green, red


def main():
    path, window_w, window_h, measure = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    cx, cy, w, h = (float(v) for v in sys.argv[5:9])
    shot = read_xwd(path)
    tests = {
        "button": lambda r, g, b: r < 110 and g < 110 and 60 < b < 150 and b > r + 15,
        "light": lambda r, g, b: r > 200 and g > 200 and b > 200,
        "dark": lambda r, g, b: r < 60 and g < 60 and b < 60,
        "drawn": lambda r, g, b: r or g or b,
    }
    if measure == "diff":
        other = read_xwd(sys.argv[9])
        a = list(pixels(shot, window_w, window_h, cx, cy, w, h))
        b = list(pixels(other, window_w, window_h, cx, cy, w, h))
        total = sum(abs(p - q) for u, v in zip(a, b) for p, q in zip(u, v))
        print("%.2f" % (total / max(1, 3 * len(a))))
        return
    test = tests[measure]
    n = hits = 0
    for r, g, b in pixels(shot, window_w, window_h, cx, cy, w, h):
        n += 1
        hits += bool(test(r, g, b))
    print("%.3f" % (hits / max(1, n)))


if __name__ == "__main__":
    main()
