#!/usr/bin/python3
"""Exits 0 when the binary PPM picture (grim -t ppm) is not blank: it has a
few hundred colours at least, as a page with text and pictures does."""
import sys

data = open(sys.argv[1], "rb").read()
fields, pos = [], 0
while len(fields) < 4:
    while data[pos:pos + 1].isspace():
        pos += 1
    end = pos
    while not data[end:end + 1].isspace():
        end += 1
    fields.append(data[pos:end])
    pos = end
pixels = data[pos + 1:]
assert fields[0] == b"P6", "not a binary PPM"
colours = {pixels[i:i + 3] for i in range(0, len(pixels), 3 * 7)}
print(f"{int(fields[1])}x{int(fields[2])}, {len(colours)} colours")
sys.exit(0 if len(colours) >= 100 else 1)
