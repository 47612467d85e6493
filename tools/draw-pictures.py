#!/usr/bin/env python3
"""Draws the program's pictures as 16-colour Windows bitmaps, in 16x16 and 32x32:

- the nine built-in pictures of the table-icon lists (Qt resources of the metadata model);
- the pictures of the database explorer's root and its fixed folders and tools (Qt resources
  of the object lists);
- the demo graphic symbols and table icons, written as the demo-data file
  Database/schema/860_demo_pictures.sql;
- the scanned catalogue cards of Database/schema/887_demo_etnokort_bilder.sql;
- the dozen motifs of the demo photographs, TIFF originals (one of two pages) for the server's
  media store, written into the end of Database/schema/893_demo_media.sql.

Each picture is a list of shapes in unit coordinates (0..1 across and down), so that both
sizes come from one drawing. The background is fuchsia, which no picture uses otherwise:
the lower-left pixel's colour is what the client makes transparent. Every painted pixel
next to the background is drawn in a darker shade of its colour, which gives the outline.

Run it from the top of the checkout after changing a drawing: python3 tools/draw-pictures.py
"""
import math
import os
import struct

PALETTE = [
    (255, 0, 255),  # 0 background
    (0, 0, 0),  # 1 black
    (96, 96, 96),  # 2 dark grey
    (160, 160, 160),  # 3 grey
    (212, 208, 200),  # 4 light grey
    (255, 255, 255),  # 5 white
    (0, 40, 120),  # 6 navy
    (50, 110, 210),  # 7 blue
    (170, 205, 245),  # 8 light blue
    (140, 20, 20),  # 9 dark red
    (215, 50, 40),  # 10 red
    (120, 70, 30),  # 11 brown
    (215, 120, 60),  # 12 terracotta
    (245, 205, 70),  # 13 yellow
    (30, 110, 50),  # 14 dark green
    (90, 180, 80),  # 15 green
]
BG, BLACK, DGREY, GREY, LGREY, WHITE, NAVY, BLUE, LBLUE, DRED, RED, BROWN, TERRA, YELLOW, DGREEN, GREEN = range(16)
OUTLINE = {DGREY: BLACK, GREY: DGREY, LGREY: GREY, WHITE: GREY, BLUE: NAVY, LBLUE: BLUE, RED: DRED,
           TERRA: BROWN, YELLOW: BROWN, GREEN: DGREEN}


# Shapes: predicates of (u, v, pixel), pixel being the width of one pixel in unit coordinates.
def rect(x0, y0, x1, y1):
    return lambda u, v, p: x0 <= u <= x1 and y0 <= v <= y1


def circle(cx, cy, r):
    return lambda u, v, p: (u - cx) ** 2 + (v - cy) ** 2 <= r * r


def ring(cx, cy, r0, r1):
    return lambda u, v, p: r0 * r0 <= (u - cx) ** 2 + (v - cy) ** 2 <= r1 * r1


def capsule(x0, y0, x1, y1, w):
    def inside(u, v, p):
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((u - x0) * dx + (v - y0) * dy) / (dx * dx + dy * dy)))
        return math.hypot(u - x0 - t * dx, v - y0 - t * dy) <= w
    return inside


def polygon(*points):
    def inside(u, v, p):
        result = False
        j = len(points) - 1
        for i, (xi, yi) in enumerate(points):
            xj, yj = points[j]
            if (yi > v) != (yj > v) and u < (xj - xi) * (v - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result
    return inside


def hline(y, x0, x1):
    """A line one pixel high at y."""
    return lambda u, v, p: x0 <= u <= x1 and abs(v - y) < p / 2


def vline(x, y0, y1):
    return lambda u, v, p: y0 <= v <= y1 and abs(u - x) < p / 2


def vase(colour):
    return [(colour, polygon((0.38, 0.1), (0.62, 0.1), (0.58, 0.3), (0.8, 0.5), (0.74, 0.8), (0.62, 0.9),
                             (0.38, 0.9), (0.26, 0.8), (0.2, 0.5), (0.42, 0.3))),
            (YELLOW, rect(0.3, 0.52, 0.7, 0.6))]


def magnifier():
    return [(BROWN, capsule(0.6, 0.6, 0.86, 0.86, 0.08)), (LBLUE, circle(0.4, 0.4, 0.26)),
            (NAVY, ring(0.4, 0.4, 0.2, 0.3))]


def info():
    return [(BLUE, circle(0.5, 0.5, 0.42)), (WHITE, circle(0.5, 0.28, 0.075)), (WHITE, rect(0.43, 0.42, 0.57, 0.78))]


def folder(open_):
    shapes = [(YELLOW, rect(0.08, 0.2, 0.45, 0.32)), (YELLOW, rect(0.08, 0.28, 0.92, 0.84))]
    if open_:
        shapes.append((LGREY, polygon((0.25, 0.42), (0.98, 0.42), (0.85, 0.84), (0.1, 0.84))))
    return shapes


def grid_table(header):
    shapes = [(WHITE, rect(0.1, 0.16, 0.9, 0.86)), (header, rect(0.1, 0.16, 0.9, 0.36))]
    shapes += [(GREY, hline(y, 0.1, 0.9)) for y in (0.52, 0.68)]
    shapes += [(GREY, vline(0.42, 0.36, 0.86))]
    return shapes


def page(lines):
    shapes = [(WHITE, polygon((0.18, 0.08), (0.66, 0.08), (0.82, 0.24), (0.82, 0.92), (0.18, 0.92)))]
    return shapes + [(GREY, hline(y, 0.28, 0.72)) for y in lines]


def object_list():
    shapes = []
    for y in (0.25, 0.5, 0.75):
        shapes += [(BLUE, circle(0.2, y, 0.08)), (DGREY, rect(0.35, y - 0.05, 0.88, y + 0.05))]
    return shapes


def cube():
    return [(TERRA, polygon((0.5, 0.1), (0.88, 0.28), (0.5, 0.46), (0.12, 0.28))),
            (BROWN, polygon((0.12, 0.3), (0.48, 0.48), (0.48, 0.9), (0.12, 0.72))),
            (YELLOW, polygon((0.52, 0.48), (0.88, 0.3), (0.88, 0.72), (0.52, 0.9)))]


def storage():
    return [(GREY, polygon((0.5, 0.08), (0.92, 0.4), (0.08, 0.4))), (LGREY, rect(0.16, 0.4, 0.84, 0.9)),
            (BROWN, rect(0.4, 0.6, 0.6, 0.9))]


def place():
    return [(RED, polygon((0.28, 0.5), (0.72, 0.5), (0.5, 0.94))), (RED, circle(0.5, 0.36, 0.28)),
            (WHITE, circle(0.5, 0.36, 0.1))]


def calendar():
    shapes = [(WHITE, rect(0.12, 0.18, 0.88, 0.88)), (RED, rect(0.12, 0.18, 0.88, 0.36)),
              (DGREY, rect(0.28, 0.08, 0.34, 0.24)), (DGREY, rect(0.66, 0.08, 0.72, 0.24))]
    for y in (0.5, 0.7):
        shapes += [(BLUE, rect(x, y, x + 0.1, y + 0.1)) for x in (0.24, 0.45, 0.66)]
    return shapes


def crate():
    return [(TERRA, rect(0.1, 0.3, 0.9, 0.88)), (BROWN, hline(0.5, 0.1, 0.9)), (BROWN, hline(0.68, 0.1, 0.9)),
            (TERRA, polygon((0.1, 0.3), (0.3, 0.12), (0.5, 0.3))), (TERRA, polygon((0.5, 0.3), (0.7, 0.12), (0.9, 0.3)))]


def person():
    return [(BLUE, polygon((0.18, 0.92), (0.22, 0.62), (0.38, 0.52), (0.62, 0.52), (0.78, 0.62), (0.82, 0.92))),
            (TERRA, circle(0.5, 0.3, 0.18))]


def camera():
    return [(DGREY, rect(0.1, 0.3, 0.9, 0.82)), (DGREY, rect(0.32, 0.2, 0.6, 0.32)),
            (LBLUE, circle(0.5, 0.56, 0.18)), (NAVY, ring(0.5, 0.56, 0.12, 0.2)), (YELLOW, rect(0.74, 0.36, 0.84, 0.42))]


def database():
    return [(LBLUE, rect(0.16, 0.24, 0.84, 0.8)), (LBLUE, capsule(0.3, 0.8, 0.7, 0.8, 0.14)),
            (BLUE, capsule(0.3, 0.24, 0.7, 0.24, 0.14)), (NAVY, hline(0.52, 0.16, 0.84))]


def key():
    return [(YELLOW, ring(0.32, 0.4, 0.1, 0.22)), (YELLOW, rect(0.5, 0.36, 0.9, 0.46)),
            (YELLOW, rect(0.72, 0.46, 0.8, 0.62)), (YELLOW, rect(0.84, 0.46, 0.9, 0.58))]


def sql_window():
    return [(WHITE, rect(0.08, 0.14, 0.92, 0.86)), (BLUE, rect(0.08, 0.14, 0.92, 0.28)),
            (DGREY, hline(0.44, 0.18, 0.7)), (DGREY, hline(0.58, 0.18, 0.82)), (DGREY, hline(0.72, 0.18, 0.56))]


def draw(shapes, size, height=None):
    """size pixels across, height (size when not given) down; p is the height of a pixel."""
    width, height = size, height or size
    pixels = [[BG] * width for _ in range(height)]
    p = 1.0 / height
    for y in range(height):
        for x in range(width):
            u, v = (x + 0.5) / width, (y + 0.5) * p
            for colour, inside in shapes:
                if inside(u, v, p):
                    pixels[y][x] = colour
    outlined = [row[:] for row in pixels]
    for y in range(height):
        for x in range(width):
            if pixels[y][x] == BG:
                continue
            edge = any(not (0 <= x + dx < width and 0 <= y + dy < height) or pixels[y + dy][x + dx] == BG
                       for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
            if edge:
                outlined[y][x] = OUTLINE.get(pixels[y][x], pixels[y][x])
    # Icons are square and transparent where the lower-left pixel's colour is; scans are neither.
    assert width != height or outlined[height - 1][0] == BG, "the lower-left pixel must be background"
    return outlined


def bitmap(shapes, size, height=None):
    """A 4-bit Windows bitmap, rows bottom-up, each padded to four bytes."""
    rows = []
    for row in reversed(draw(shapes, size, height)):
        data = bytes((row[i] << 4) | row[i + 1] for i in range(0, size, 2))
        rows.append(data + b"\0" * (-len(data) % 4))
    pixels = b"".join(rows)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info_header = struct.pack("<IiiHHIIiiII", 40, size, height or size, 1, 4, 0, len(pixels), 2835, 2835, 16, 0)
    return header + info_header + palette + pixels


SIZES = (16, 32)

# The built-in pictures of the table-icon lists, at their indices.
BUILT_IN = [folder(False), folder(True), magnifier(), object_list(), page((0.35, 0.5, 0.65, 0.8)),
            grid_table(YELLOW), cube(), grid_table(BLUE), info()]

# The pictures of the database explorer's root, at their indices: the folders, the root itself,
# the lists, the data sources, the fixed folders, and the tools (explorer, password, SQL window).
EXPLORER_ROOT = [folder(False), folder(True), database(), object_list(), magnifier(), folder(False), cube(),
                 grid_table(BLUE), folder(True), key(), sql_window()]

# The demo graphic symbols: the search window's, and those of the object trees' node types.
SYMBOLS = [
    ("Metabasen#Soek", magnifier()), ("Metabasen#Info", info()), ("Tre#Mappe", folder(False)),
    ("Tre#Magasin", storage()), ("Tre#Sted", place()), ("Tre#Gjenstand", vase(TERRA)),
    ("Tre#Hendelse", calendar()), ("Tre#Gjenstander", crate()),
]

# Demo table icons: (table id, picture, sizes given). The person table has only a large one.
TABLE_ICONS = [(1, vase(TERRA), SIZES), (4, place(), SIZES), (5, calendar(), SIZES), (30, person(), (32,)),
               (32, camera(), SIZES)]


# A scanned catalogue card, front and back: a ruled card with a red rule under the heading, the
# museum number top left, handwriting as strokes along the rules, and the museum's stamp.
CARD_SIZE = (240, 144)


def handwriting(lines, seed):
    shapes = []
    for n, y in enumerate(lines):
        x = 0.06 + 0.03 * ((seed + n) % 3)
        while x < 0.9:
            length = 0.04 + 0.025 * ((seed * 7 + n * 5 + int(x * 100)) % 5)
            shapes.append((NAVY, rect(x, y - 0.045, min(x + length, 0.94), y - 0.025)))
            x += length + 0.025
    return shapes


def catalogue_card(front):
    shapes = [(GREY, rect(0, 0, 1, 1)), (WHITE, rect(0.02, 0.03, 0.98, 0.97))]
    shapes += [(LBLUE, hline(0.34 + 0.09 * i, 0.04, 0.96)) for i in range(7)]
    if front:
        shapes += [(RED, hline(0.22, 0.04, 0.96)), (DGREY, rect(0.06, 0.08, 0.28, 0.17)),
                   (RED, rect(0.78, 0.06, 0.94, 0.18)), (WHITE, rect(0.8, 0.09, 0.92, 0.15))]
        return shapes + handwriting([0.34 + 0.09 * i for i in range(6)], 1)
    return shapes + handwriting([0.34, 0.43, 0.52], 4)


def hex_literal(data):
    text = data.hex()
    lines = [text[i:i + 100] for i in range(0, len(text), 100)]
    return "decode('" + "'\n    '".join(lines) + "', 'hex')"


def image_value(data):
    return ("ROW(ROW(lo_from_bytea(0, %s), NULL, NULL, NULL, NULL, 1), %d, %d, %d, 'BMP', NULL, NULL, 'image/bmp')"
            "::ordsys.ordimage" % (hex_literal(data), data[22], data[18], len(data)))


def write_sql(path):
    out = ["-- Demo pictures: the graphic symbols of the search window and the object trees, in both",
           "-- formats, and the icons of some tables (the person table has only a large one). Written",
           "-- by tools/draw-pictures.py: change the drawings there, not here.",
           "SET search_path = nax_metadata;", ""]
    for name, shapes in SYMBOLS:
        for size in SIZES:
            out.append("INSERT INTO nax__image (name, format, image) VALUES ('%s', '%dx%d',\n  %s);"
                       % (name, size, size, image_value(bitmap(shapes, size))))
    out.append("")
    for table_id, shapes, sizes in TABLE_ICONS:
        for size in sizes:
            column = "ikon_lite" if size == 16 else "ikon_stort"
            out.append("UPDATE skjema__tabell SET %s = lo_from_bytea(0, %s)\n  WHERE tabell_id = %d;"
                       % (column, hex_literal(bitmap(shapes, size)), table_id))
    out += ["", "RESET search_path;", ""]
    with open(path, "w") as f:
        f.write("\n".join(out))


def write_catalogue_cards_sql(path):
    width, height = CARD_SIZE
    front, back = (bitmap(catalogue_card(side), width, height) for side in (True, False))
    out = ["-- Demo catalogue cards: the scanned cards of some dozens of museum numbers, a front and for",
           "-- every third number a back, as media objects of the collection \"etnokort\" that carry the",
           "-- museum number. Written by tools/draw-pictures.py: change the drawings there, not here.",
           "CALL nax_demo.lag_etnokort(",
           "  %s,\n  %s);" % (hex_literal(front), hex_literal(back)), ""]
    with open(path, "w") as f:
        f.write("\n".join(out))


# The motifs of the demo photographs: an object of the collection on a table before a wall,
# photographed in the studio. The server makes their JPEG copies and stamps.
MOTIF_SIZE = (480, 360)


def placed(shapes, x0, y0, w, h):
    """The shapes drawn into the part of the picture from (x0, y0), w across and h down."""
    def moved(inside):
        return lambda u, v, p: inside((u - x0) / w, (v - y0) / h, p / h)
    return [(colour, moved(inside)) for colour, inside in shapes]


def studio(wall, table, item):
    return [(wall, rect(0, 0, 1, 1)), (table, rect(0, 0.72, 1, 1)), (GREY, hline(0.72, 0, 1))] + \
        placed(item, 0.3, 0.18, 0.4, 0.6)


MOTIFS = [
    [studio(LGREY, BROWN, vase(TERRA))], [studio(LBLUE, BROWN, vase(BLUE))], [studio(WHITE, DGREY, crate())],
    [studio(LGREY, TERRA, cube())], [studio(YELLOW, BROWN, storage())], [studio(LBLUE, DGREY, place())],
    [studio(WHITE, BROWN, calendar())], [studio(LGREY, DGREY, person())], [studio(LBLUE, BROWN, camera())],
    [studio(WHITE, TERRA, vase(GREEN))], [studio(LGREY, BROWN, database())],
    # Front and back of a basket: a TIFF of two pages.
    [studio(LGREY, BROWN, vase(YELLOW)), studio(LGREY, BROWN, vase(RED))],
]


def packbits(data):
    """TIFF's run-length compression: runs of a byte, else literal stretches of up to 128."""
    out = bytearray()
    i = 0
    while i < len(data):
        run = 1
        while i + run < len(data) and run < 128 and data[i + run] == data[i]:
            run += 1
        if run > 1:
            out += bytes((257 - run, data[i]))
            i += run
            continue
        start = i
        while i < len(data) and i - start < 128 and (i + 1 >= len(data) or data[i + 1] != data[i]):
            i += 1
        if i == start:
            i += 1
        out += bytes((i - start - 1,)) + data[start:i]
    return bytes(out)


def tiff(pages, size):
    """A TIFF of 8-bit palette pages, each row compressed as a strip of its own page."""
    width, height = size
    colour_map = b"".join(struct.pack("<%dH" % 256, *([c[k] * 257 for c in PALETTE] + [0] * (256 - len(PALETTE))))
                          for k in range(3))
    out = bytearray(b"II*\0\0\0\0\0")
    link = 4
    for shapes in pages:
        # Each row is packed on its own: readers unpack a strip row by row, and a run that
        # crossed into the next row leaves them short of data.
        strip = b"".join(packbits(bytes(row)) for row in draw(shapes, width, height))
        strip_at = len(out)
        out += strip + b"\0" * (len(strip) % 2)
        map_at = len(out)
        out += colour_map
        entries = [(256, 4, 1, width), (257, 4, 1, height), (258, 3, 1, 8), (259, 3, 1, 32773), (262, 3, 1, 3),
                   (273, 4, 1, strip_at), (277, 3, 1, 1), (278, 4, 1, height), (279, 4, 1, len(strip)),
                   (282, 5, 1, 0), (283, 5, 1, 0), (296, 3, 1, 2), (320, 3, 768, map_at)]
        # The resolutions (300 dpi) follow the directory.
        directory_at = len(out)
        struct.pack_into("<I", out, link, directory_at)
        resolution_at = directory_at + 2 + 12 * len(entries) + 4
        out += struct.pack("<H", len(entries))
        for tag, kind, count, value in entries:
            if tag in (282, 283):
                value = resolution_at + 8 * (tag - 282)
            if kind == 3 and count == 1:
                out += struct.pack("<HHIHH", tag, kind, count, value, 0)
            else:
                out += struct.pack("<HHII", tag, kind, count, value)
        link = len(out)
        out += b"\0\0\0\0"
        out += struct.pack("<IIII", 300, 1, 300, 1)
    return bytes(out)


# The line of Database/schema/893_demo_media.sql after which this script writes the motifs;
# what is above it is written by hand.
MEDIA_MARKER = "-- The motifs, written by tools/draw-pictures.py: change the drawings there, not below."


def write_media_sql(path):
    with open(path) as f:
        head = f.read().split(MEDIA_MARKER)[0]
    out = [head + MEDIA_MARKER, "CALL nax_demo.lag_mediearkiv(ARRAY["]
    out.append(",\n".join("  " + hex_literal(tiff(pages, MOTIF_SIZE)) for pages in MOTIFS) + "]);")
    out += ["\\endif", ""]
    with open(path, "w") as f:
        f.write("\n".join(out))


def write_pictures(folder_, name, pictures):
    os.makedirs(folder_, exist_ok=True)
    for index, shapes in enumerate(pictures):
        for size in SIZES:
            with open(os.path.join(folder_, "%s%d_%d.bmp" % (name, index, size)), "wb") as f:
                f.write(bitmap(shapes, size))


def main():
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder_ = os.path.join(top, "Felles", "Lib", "Skjemasystem", "pictures")
    write_pictures(folder_, "table", BUILT_IN)
    write_pictures(os.path.join(top, "NAX_DBList", "pictures"), "explorerroot", EXPLORER_ROOT)
    write_sql(os.path.join(top, "Database", "schema", "860_demo_pictures.sql"))
    write_catalogue_cards_sql(os.path.join(top, "Database", "schema", "887_demo_etnokort_bilder.sql"))
    write_media_sql(os.path.join(top, "Database", "schema", "893_demo_media.sql"))


if __name__ == "__main__":
    main()
