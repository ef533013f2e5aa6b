"""Particle descriptions: the hand-written plists in sources/particles are checked and copied into the
pack; each names its own texture, drawn as an SVG in sources/particles/textures and rendered to PNG."""

import os
import plistlib
import shutil

import packlib as pl

SOURCE = pl.source("particles")
TEXTURES = pl.source("particles", "textures")

# Keys every description must carry: an emitter the engine can run without guessing.
REQUIRED = ("maxParticles duration angle angleVariance speed speedVariance particleLifespan "
            "particleLifespanVariance startParticleSize startParticleSizeVariance finishParticleSize "
            "startColorRed startColorGreen startColorBlue startColorAlpha finishColorRed finishColorGreen "
            "finishColorBlue finishColorAlpha emitterType gravityx gravityy sourcePositionVariancex "
            "sourcePositionVariancey radialAcceleration tangentialAcceleration blendFuncSource "
            "blendFuncDestination textureFileName").split()


def descriptions():
    return sorted(f for f in os.listdir(SOURCE) if f.endswith(".plist"))


def load(name):
    with open(os.path.join(SOURCE, name), "rb") as f:
        d = plistlib.load(f)
    missing = [k for k in REQUIRED if k not in d]
    if missing:
        raise ValueError("%s: missing %s" % (name, ", ".join(missing)))
    tex = d["textureFileName"]
    svg = os.path.join(TEXTURES, os.path.splitext(tex)[0] + ".svg")
    if not os.path.exists(svg):
        raise ValueError("%s: no texture source %s" % (name, os.path.relpath(svg, pl.CONTENT)))
    return d, svg


def copy_plist(name):
    load(name)
    pl.install(os.path.join(SOURCE, name), name)


def render_texture(svg, png):
    tmp = pl.temp_dir("particles")
    try:
        out = os.path.join(tmp, "t.png")
        pl.run(["rsvg-convert", "-o", out, svg])
        pl.install(out, png)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def jobs():
    code = pl.code_files("particles.py")
    out, textures = [], {}
    for name in descriptions():
        d, svg = load(name)
        textures[d["textureFileName"]] = svg
        out.append(pl.Job("particle:" + name, [name], pl.make_key(os.path.join(SOURCE, name), *code),
                          copy_plist, (name,)))
    for png, svg in sorted(textures.items()):
        out.append(pl.Job("texture:" + png, [png], pl.make_key(svg, *code), render_texture, (svg, png)))
    return out
