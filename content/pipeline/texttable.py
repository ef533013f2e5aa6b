"""The text table "MultiLanguage.plist" from sources/text/MultiLanguage.tsv.

Every key maps to an array with one string per language number; the game shows element 13 (English).
The numbers follow the order of the device-language codes the game knows, so fr is 19 and de 10;
columns the source leaves empty carry the English text."""

import csv
import plistlib

import packlib as pl

SOURCE = pl.source("text", "MultiLanguage.tsv")
OUTPUT = "MultiLanguage.plist"

LANGUAGES = ("ad af ar be bg bn bs ca cs da de el em en eo es et fa fi fr he hi hr hu id it ja ka kn ko "
             "lt lv mk mr nl no pa pl pt px ro ru sk sl sq sr sv ta te th tr uk ur vi zh").split()
ENGLISH = LANGUAGES.index("en")  # 13


def read_rows(path=SOURCE):
    rows, header = [], None
    with open(path, newline="", encoding="utf-8") as f:
        for n, row in enumerate(csv.reader(f, delimiter="\t", quoting=csv.QUOTE_NONE), 1):
            if not row or row[0].startswith("#"):
                continue
            if header is None:
                header = row
                if header[:2] != ["key", "en"] or any(c not in LANGUAGES for c in header[1:]):
                    raise ValueError("%s:%d: the header must be key, en, then language codes" % (path, n))
                continue
            if len(row) > len(header):
                raise ValueError("%s:%d: more columns than the header" % (path, n))
            rows.append((n, dict(zip(header, row))))
    return rows


def table(path=SOURCE):
    out = {}
    for n, row in read_rows(path):
        key = row["key"]
        if not key or key in out:
            raise ValueError("%s:%d: empty or repeated key %r" % (path, n, key))
        english = row.get("en") or key
        values = [english] * len(LANGUAGES)
        for code, text in row.items():
            if code != "key" and text:
                values[LANGUAGES.index(code)] = text
        out[key] = values
    return out


def build():
    pl.install_bytes(plistlib.dumps(table(), sort_keys=True), OUTPUT)


def jobs():
    return [pl.Job("text:" + OUTPUT, [OUTPUT], pl.make_key(SOURCE, LANGUAGES, *pl.code_files("texttable.py")), build)]
