"""The one palette of the game's art. Every generator takes its colours from here.

Colours are '#rrggbb' strings. Change a value here and every image that uses it
rebuilds on the next content build.
"""

# Outlines: one warm, deep plum for every shape, thick and rounded.
OUTLINE = "#4a2d4f"
OUTLINE_SOFT = "#7a5a7e"

# Skin and face.
SKIN = "#ffdcc6"
SKIN_SHADE = "#f6bca2"
SKIN_LIGHT = "#fff0e4"
CHEEK = "#ff9db2"
LIP = "#ff6f8e"
LIP_DARK = "#d94c70"
MOUTH = "#8c2f4a"
TONGUE = "#ff8fa3"
TEETH = "#ffffff"
EYE_WHITE = "#ffffff"
IRIS = "#6a5ad8"
IRIS_LIGHT = "#9d92ff"
PUPIL = "#2c1d45"
TEAR = "#8fd8ff"

# The patient's hair (chestnut) and the doctor's (dark cocoa).
HAIR = "#9c5a3a"
HAIR_LIGHT = "#c98559"
HAIR_DARK = "#6e3a26"
DOC_HAIR = "#4b3030"
DOC_HAIR_LIGHT = "#6f4848"
DOC_SKIN = "#f4c7a5"
DOC_SKIN_SHADE = "#e6aa86"

# Clinic colours.
WHITE = "#ffffff"
CREAM = "#fff7ea"
MINT = "#8fe8d2"
MINT_DARK = "#3fc0a8"
TEAL = "#2db6b2"
TEAL_DARK = "#15868f"      # also the colour of the level screen's labels
SKY = "#92d6ff"
SKY_DARK = "#4aa6ea"
PINK = "#ffb3cb"
PINK_DARK = "#ff6d9d"
ROSE = "#ff8fb8"
LEMON = "#ffe37c"
LEMON_DARK = "#ffbf3a"
ORANGE = "#ffa24d"
LAVENDER = "#cdb8ff"
LAVENDER_DARK = "#9a7af2"
CORAL = "#ff8a78"
RED = "#ff5a6e"
GREEN = "#95dc6c"
GREEN_DARK = "#4fae45"
BROWN = "#b07a52"
WOOD = "#e9b77f"
WOOD_DARK = "#c98d55"

# Toy "metal" of the instruments: soft, pale and friendly, never sharp grey.
STEEL = "#d5e2ee"
STEEL_DARK = "#97abc2"
STEEL_LIGHT = "#f4f9ff"
GLASS = "#e6f7ff"

# Medicines.
BLUE_MED = "#5ab8ff"
RED_MED = "#ff7a9a"
LIQUID = "#9fe6ff"

# Room walls and floors.
WALL = "#d9f3f0"
WALL_LIGHT = "#effbf9"
FLOOR = "#ffe1c7"
FLOOR_DARK = "#f6c9a6"

# Screen mask of the round transition.
MASK = "#2f2147"


def mix(a, b, t):
    """Blend colour a towards b by t (0..1)."""
    a = a.lstrip("#")
    b = b.lstrip("#")
    ca = [int(a[i:i + 2], 16) for i in (0, 2, 4)]
    cb = [int(b[i:i + 2], 16) for i in (0, 2, 4)]
    return "#" + "".join(f"{round(x + (y - x) * t):02x}" for x, y in zip(ca, cb))


def light(c, t=0.35):
    return mix(c, "#ffffff", t)


def dark(c, t=0.25):
    return mix(c, "#2a1430", t)
