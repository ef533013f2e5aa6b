"""Registry of every picture and text file the art pipeline makes.

Generators register an image with its pixel size and a drawing function that
fills a svg.Doc; build.py renders whatever changed.
"""
from svg import Doc

IMAGES = {}   # name -> (w, h, viewbox, draw)
WORK_ONLY = set()  # review pictures written to the work directory, not the pack
FILES = {}    # name -> function returning the file's text


def image(name, w, h, viewbox=None):
    def deco(fn):
        add(name, w, h, fn, viewbox)
        return fn
    return deco


def add(name, w, h, fn, viewbox=None, work_only=False):
    if name in IMAGES:
        raise SystemExit(f"art: image registered twice: {name}")
    IMAGES[name] = (int(round(w)), int(round(h)), viewbox, fn)
    if work_only:
        WORK_ONLY.add(name)


def crop(name, w, h, cx, cy, fn):
    """Register a picture that shows the w x h window of a larger drawing centred on (cx, cy).

    The drawing function works in the larger drawing's coordinates, so parts of one
    face drawn together line up when each is placed at its own centre.
    """
    add(name, w, h, fn, (cx - w / 2, cy - h / 2, w, h))


def text_file(name):
    def deco(fn):
        if name in FILES:
            raise SystemExit(f"art: file registered twice: {name}")
        FILES[name] = fn
        return fn
    return deco


def make_doc(name):
    w, h, vb, fn = IMAGES[name]
    d = Doc(w, h, vb)
    fn(d)
    return d.svg()
