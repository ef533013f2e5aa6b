"""Fonts: freely licensed fonts from Debian packages, copied under the file names the game asks for,
each with its licence beside it in the pack (sources/fonts/fonts.tsv says which is which)."""

import csv
import os

import packlib as pl

SOURCE = pl.source("fonts", "fonts.tsv")


def fonts():
    out = []
    with open(SOURCE, newline="", encoding="utf-8") as f:
        for row in csv.reader(f, delimiter="\t", quoting=csv.QUOTE_NONE):
            if not row or row[0].startswith("#"):
                continue
            name, package, path, licence = row[:4]
            out.append({"name": name, "package": package, "path": path, "licence": licence})
    return out


def licence_name(font):
    return font + ".license.txt"


def copy(font):
    # OpenType (CFF) fonts keep their outlines: FreeType reads them whatever the file is called.
    pl.install(font["path"], font["name"])
    pl.install(font["licence"], licence_name(font["name"]))


def jobs():
    out = []
    for font in fonts():
        for p in (font["path"], font["licence"]):
            if not os.path.exists(p):
                raise FileNotFoundError("%s: %s is missing (install the Debian package %s)" % (
                    font["name"], p, font["package"]))
        out.append(pl.Job("font:" + font["name"], [font["name"], licence_name(font["name"])],
                          pl.make_key(font, font["path"], font["licence"], *pl.code_files("fonts.py")), copy, (font,)))
    return out
