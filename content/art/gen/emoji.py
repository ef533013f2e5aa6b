"""Borrowed icon shapes from the Twemoji set (CC-BY 4.0), when the pipeline could install it.

build.sh installs the npm package @twemoji/svg into content/art/node_modules. If it
is missing, every caller draws its own fallback shape instead, so the build never
depends on the package being there.
"""
import json
import os
import re

from svg import g, tr

ART = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DIR = os.path.join(ART, "node_modules", "@twemoji", "svg")
_cache = {}


def available():
    return os.path.isdir(DIR) and os.environ.get("ART_NO_EMOJI") != "1"


def state():
    if not available():
        return "own-drawings"
    try:
        with open(os.path.join(DIR, "package.json")) as fh:
            return "twemoji-" + json.load(fh).get("version", "?")
    except OSError:
        return "twemoji-?"


USED = set()


def _inner(code):
    if code not in _cache:
        p = os.path.join(DIR, code + ".svg")
        if not os.path.exists(p):
            _cache[code] = None
        else:
            s = open(p, encoding="utf-8").read()
            m = re.search(r"<svg[^>]*>(.*)</svg>", s, re.S)
            _cache[code] = m.group(1) if m else None
    return _cache[code]


def emoji(doc, code, cx, cy, size, fallback, recolor=None, outline=4, rot=0, flip=False):
    """Twemoji `code` centred on (cx, cy), `size` pixels wide; else fallback(cx, cy, size).

    recolor maps original fill colours ('#RRGGBB', any case) to palette colours;
    outline adds the house outline around the whole icon.
    """
    inner = _inner(code) if available() else None
    if inner is None:
        return g(fallback(cx, cy, size), transform=(tr(cx, cy, rot) + f" translate({-cx} {-cy})") if rot else None)
    USED.add(code)
    if recolor:
        low = {k.lower(): v for k, v in recolor.items()}

        def sub(m):
            c = m.group(2).lower()
            return m.group(1) + low.get(c, m.group(2)) + '"'
        inner = re.sub(r'((?:fill|stroke)=")(#[0-9A-Fa-f]{3,6})"', sub, inner)
    s = size / 36.0
    t = tr(cx, cy, rot) + f" scale({-s if flip else s} {s}) translate(-18 -18)"
    body = g(inner, transform=t)
    if outline:
        body = g(body, filter=doc.outline_filter(outline))
    return body
