#!/usr/bin/env python3
"""Writes Liberation Sans, Arial's metric twin, under the family name Arial into a folder:
    arial-twin.py FOLDER
A plant's Windows has Arial, which the report is set in. Under Wine the Windows build's tool draws
off screen with the fonts of one folder and no aliases (Linux gets its alias from fontconfig), so
the comparison of its report with the Linux build's needs the twin under Arial's name."""
import sys
from pathlib import Path

from fontTools.ttLib import TTFont

SOURCE = Path("/usr/share/fonts/truetype/liberation")
STYLES = {"Regular": "Regular", "Bold": "Bold", "Italic": "Italic", "BoldItalic": "Bold Italic"}


def main():
    folder = Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    for suffix, style in STYLES.items():
        font = TTFont(SOURCE / f"LiberationSans-{suffix}.ttf")
        names = font["name"]
        postscript = "Arial" if suffix == "Regular" else f"Arial-{suffix}"
        full = "Arial" if suffix == "Regular" else f"Arial {style}"
        for record in names.names:
            text = {1: "Arial", 4: full, 6: postscript, 16: "Arial"}.get(record.nameID)
            if text is not None:
                names.setName(text, record.nameID, record.platformID, record.platEncID, record.langID)
        font.save(folder / f"Arial-{suffix}.ttf")


if __name__ == "__main__":
    main()
