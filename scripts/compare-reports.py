#!/usr/bin/env python3
"""Compares the report the Windows build's tool wrote with the Linux build's:
    compare-reports.py WINDOWS LINUX
each the common start of the names of a PDF (.pdf), a folder of page images (.png) and a
spreadsheet (.xlsx). The PDFs must have the same pages and the same words in the same order
(pdftotext; how it groups them into lines follows positions a rounding apart), the time each page
was printed aside; the page images the same names and sizes, and the same ink in every square of
a page (the two builds' font rasterisers place a glyph a pixel or two apart, which moves little
ink out of a square); the spreadsheets the same sheets, cells, formats,
merged ranges and column widths. Prints what it compared; exits 1 at the first difference."""
import re
import subprocess
import sys
from pathlib import Path

import openpyxl
from PIL import Image, ImageChops

# The footer's time of printing (and the date before it), which two runs cannot share.
PRINTED_AT = re.compile(r"^\d\d:\d\d:\d\d$")

# Squares of 32 pixels (5.4 mm at the report's 150 dpi), and how far their mean grey may differ
# (of 255). Measured: the same page from the two builds differs by at most 12, the printing time
# included; two different pages of the demo report by 34 to 56.
SQUARE = 32
MOST = 24


def fail(text):
    print(text)
    sys.exit(1)


def pdf(windows, linux):
    def pages(path):
        info = subprocess.run(["pdfinfo", path], capture_output=True, text=True, check=True).stdout
        return next(line.split()[-1] for line in info.splitlines() if line.startswith("Pages:"))

    def text(path):
        words = subprocess.run(["pdftotext", path, "-"], capture_output=True, text=True, check=True).stdout.split()
        for n, word in enumerate(words):
            if PRINTED_AT.match(word) and n > 0:
                words[n - 1:n + 1] = ["<date>", "<time>"]
        return words

    if pages(windows) != pages(linux):
        fail(f"PDF: {pages(windows)} pages from Windows, {pages(linux)} from Linux")
    a, b = text(windows), text(linux)
    if a != b:
        for n, (x, y) in enumerate(zip(a, b), 1):
            if x != y:
                context = " ".join(b[max(0, n - 6):n + 3])
                fail(f"PDF text differs at word {n}: {x!r} (Windows) against {y!r} (Linux), in: {context}")
        fail(f"PDF text: {len(a)} words from Windows, {len(b)} from Linux")
    print(f"PDF: {pages(linux)} pages, the same text ({len(b)} words)")


def png(windows, linux):
    names = sorted(p.name for p in linux.iterdir())
    if sorted(p.name for p in windows.iterdir()) != names or not names:
        fail(f"page images: {sorted(p.name for p in windows.iterdir())} from Windows, {names} from Linux")
    worst = 0
    for name in names:
        a = Image.open(windows / name).convert("L")
        b = Image.open(linux / name).convert("L")
        if a.size != b.size:
            fail(f"{name}: {a.size} from Windows, {b.size} from Linux")
        squares = (a.size[0] // SQUARE, a.size[1] // SQUARE)
        difference = ImageChops.difference(a.resize(squares, Image.BOX), b.resize(squares, Image.BOX)).getextrema()[1]
        worst = max(worst, difference)
        if difference > MOST:
            fail(f"{name}: a square of the page differs by {difference} of 255 in grey (at most {MOST} may)")
    print(f"page images: {len(names)} pages of the same size, squares at most {worst} of 255 apart in grey")


def xlsx(windows, linux):
    def content(path):
        book = openpyxl.load_workbook(path)
        sheets = []
        for sheet in book.worksheets:
            cells = [(c.coordinate, c.value, c.number_format, c.font.b, c.alignment.horizontal)
                     for row in sheet.iter_rows() for c in row if c.value is not None]
            widths = sorted((k, v.width) for k, v in sheet.column_dimensions.items())
            sheets.append((sheet.title, cells, sorted(str(r) for r in sheet.merged_cells.ranges), widths))
        return sheets

    a, b = content(windows), content(linux)
    if a != b:
        for (ta, ca, ma, wa), (tb, cb, mb, wb) in zip(a, b):
            if ta != tb or ma != mb or wa != wb:
                fail(f"spreadsheet: sheet {ta!r} against {tb!r} differs in name, merged ranges or widths")
            for x, y in zip(ca, cb):
                if x != y:
                    fail(f"spreadsheet: {x} (Windows) against {y} (Linux)")
        fail("spreadsheet: the sheets differ in number or cells")
    print(f"spreadsheet: {len(b)} sheet(s), {sum(len(s[1]) for s in b)} cells the same")


def main():
    windows, linux = sys.argv[1], sys.argv[2]
    pdf(windows + ".pdf", linux + ".pdf")
    png(Path(windows + ".png"), Path(linux + ".png"))
    xlsx(windows + ".xlsx", linux + ".xlsx")


if __name__ == "__main__":
    main()
