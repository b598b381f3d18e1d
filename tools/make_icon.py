#!/usr/bin/env python3
"""Makes the Windows icon data/orvcfg.ico from data/orvcfg.svg.

The drawing is rectangles only (some with rounded corners), so it is drawn here directly, 8x8 samples a
pixel, into 16, 24, 32, 48, 64 and 256 pixel images; the icon holds them as 32-bit images with alpha (the
256 one as PNG, as Windows expects for that size). Run it again after the SVG changes:

    tools/make_icon.py data/orvcfg.svg data/orvcfg.ico
"""
import re
import struct
import sys
import zlib

SIZES = (16, 24, 32, 48, 64, 256)
SAMPLES = 8


def rectangles(svg):
    view = re.search(r'viewBox="0 0 ([\d.]+) ([\d.]+)"', svg)
    width, height = float(view.group(1)), float(view.group(2))
    rects = []
    for match in re.finditer(r"<rect ([^>]*)/>", svg):
        attrs = dict(re.findall(r'(\w+)="([^"]*)"', match.group(1)))
        colour = attrs["fill"].lstrip("#")
        if len(colour) == 3:
            colour = "".join(c * 2 for c in colour)
        rgb = tuple(int(colour[i:i + 2], 16) for i in (0, 2, 4))
        rects.append((float(attrs["x"]), float(attrs["y"]), float(attrs["width"]), float(attrs["height"]),
                      float(attrs.get("rx", 0)), rgb))
    return width, height, rects


def inside(rect, x, y):
    rx, ry, w, h, r, _ = rect
    if not (rx <= x < rx + w and ry <= y < ry + h):
        return False
    if r <= 0:
        return True
    # Rounded corners: outside the corner's circle is outside.
    cx = min(max(x, rx + r), rx + w - r)
    cy = min(max(y, ry + r), ry + h - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def render(size, width, height, rects):
    """Rows of (r, g, b, a), top row first."""
    rows = []
    step = width / size / SAMPLES
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px * SAMPLES + sx + 0.5) * step
                    y = (py * SAMPLES + sy + 0.5) * step * height / width
                    for rect in reversed(rects):  # the last drawn is on top
                        if inside(rect, x, y):
                            for i in range(3):
                                acc[i] += rect[5][i]
                            acc[3] += 1
                            break
            n = acc[3]
            if n:
                row.append((round(acc[0] / n), round(acc[1] / n), round(acc[2] / n), round(255 * n / SAMPLES ** 2)))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def bmp_entry(rows):
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row)
    mask_row = ((size + 31) // 32) * 4
    mask = b"\0" * mask_row * size  # the alpha channel decides; the AND mask shows everything
    return header + pixels + mask


def png_entry(rows):
    size = len(rows)
    raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    source, target = sys.argv[1], sys.argv[2]
    with open(source, encoding="utf-8") as f:
        width, height, rects = rectangles(f.read())
    images = []
    for size in SIZES:
        rows = render(size, width, height, rects)
        images.append((size, png_entry(rows) if size >= 256 else bmp_entry(rows)))
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b"".join(data for _, data in images)
    with open(target, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
