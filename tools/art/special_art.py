#!/usr/bin/env python3
# Writes the bomber's and the pourer's SVGs on the humanoid rig (the foot soldiers' limbs and
# gradients, see melee_art.py), their bomb and cauldron, the bomb's shards, and the molten lead:
# the stream, its glow, drops and the splash. The bomber reads as a sooty sapper with a black
# bomb and a burning fuse; the pourer as a hooded, padded man behind a steaming iron cauldron.
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from melee_art import (DARK, FACE, GOLD, LEATHER, SKIN, circle, grad, limbs, line, path, put,  # noqa: E402
                       svg, torso)

SOOT = ("#8a8378", "#5e5850", "#34302b")
CANVAS = ("#d9c79c", "#b39a66", "#7a6438")
QUILT = ("#f0a23a", "#c26d1c", "#7d3f0c")
IRON = ("#6b6e75", "#3e4046", "#1c1d21")
LEAD = ("#fff6c8", "#ffb02e", "#e2460e")


def radial(id_, cx, cy, r, cols):
    s = "".join(f'      <stop offset="{o:g}" stop-color="{c}"/>\n' for o, c in cols)
    return (f'    <radialGradient id="{id_}" gradientUnits="userSpaceOnUse" cx="{cx:g}" cy="{cy:g}" '
            f'r="{r:g}">\n{s}    </radialGradient>\n')


def head_bomber():
    # a soot-smudged face, a round leather cap with brass goggles pushed up and a singed tuft
    defs = FACE + grad("cap", 10, 56, LEATHER, 20, 44) + grad("brass", 10, 56, ("#ffe08a", "#d9a23a", "#8a5c12"))
    b = path("M14 74 L12 52 C12 40 21 33 33 33 C45 33 54 41 54 53 L52 70 C47 77 40 79 32 79 C23 79 17 78 14 74 Z",
             "url(#skin)", 3)
    b += path("M12 60 C18 56 26 58 30 64 C24 70 16 70 12 66 Z", "#5e5850", 0.01, ' opacity="0.55"')
    b += path("M34 70 C40 66 48 68 52 64 L51 72 C44 76 38 76 34 74 Z", "#5e5850", 0.01, ' opacity="0.5"')
    b += '  <circle cx="20" cy="54" r="2.4" fill="#2a2833"/>\n'
    b += path("M9 58 C8 61 10 63 14 63", "none", 2.4)
    b += path("M10 44 C10 28 20 20 33 20 C46 20 56 28 56 44 Z", "url(#cap)", 3)
    b += path("M8 42 L58 42 L58 48 L8 48 Z", "#3a2619", 2.2)
    b += circle(20, 38, 7, "url(#brass)", 2.4) + circle(20, 38, 4, "#7fd6ff", 1.4)
    b += circle(36, 38, 7, "url(#brass)", 2.4) + circle(36, 38, 4, "#7fd6ff", 1.4)
    b += line("M18 36 L21 34 M34 36 L37 34", "#ffffff", 1.4)
    b += path("M40 22 C42 12 48 8 50 4 C50 12 54 14 52 22 Z", "#34302b", 1.8)
    return svg(64, 80, b, defs)


def head_pourer():
    # a deep hood of quilted canvas and a leather mask with eye slits against the heat
    defs = grad("hood", 4, 60, CANVAS, 10, 80) + grad("mask", 10, 56, LEATHER, 30, 80)
    b = path("M6 80 C2 56 6 22 32 14 C52 10 62 30 60 56 L60 80 Z", "url(#hood)", 3)
    b += line("M14 30 C20 44 20 62 18 78 M46 24 C50 40 52 60 50 78", "#7a6438", 1.6)
    b += path("M12 74 L11 50 C12 38 20 32 32 32 C44 32 52 40 52 52 L51 72 C44 78 38 79 31 79 C22 79 16 78 12 74 Z",
              "url(#mask)", 3)
    b += path("M12 50 L30 49 L30 54 L12 55 Z", "#1c1d21", 1.4)
    b += '  <circle cx="19" cy="52" r="1.8" fill="#ffb02e"/>\n'
    b += line("M16 62 L30 62 M16 67 L30 67", "#3a2619", 1.4)
    b += line("M40 40 C44 50 44 62 42 72", "#ffffff", 1.6, 0.35)
    return svg(64, 80, b, defs)


def bomb():
    # 9 units across: black iron, a brass collar, a short fuse whose tip glows (the spark is a
    # particle effect on top); the fuse leaves to the upper right
    defs = radial("iron", 34, 52, 46, [(0, "#7d828c"), (0.35, "#3a3d44"), (1, "#0e0f12")])
    defs += grad("brass", 36, 62, ("#ffe08a", "#d9a23a", "#8a5c12"))
    b = circle(45, 58, 34, "url(#iron)", 3.4)
    b += path("M52 24 C52 18 70 18 70 24 L70 31 C70 36 52 36 52 31 Z", "url(#brass)", 2.6)
    b += path("M61 20 C62 12 68 8 76 6", "none", 4.2)
    b += line("M61 20 C62 12 68 8 76 6", "#c79a62", 2.2)
    b += circle(77, 5.5, 3.4, "#ffb02e", 1.2)
    b += path("M26 44 C30 36 38 32 46 32", "none", 0.01)
    b += line("M24 50 C27 40 35 34 44 33", "#ffffff", 3, 0.45)
    b += circle(45, 58, 34, "none", 0.01)
    return svg(90, 94, b, defs)


def shard():
    # a jagged piece of the bomb's iron shell, hot at its broken edge
    defs = grad("iron", 0, 30, IRON)
    b = path("M3 12 L12 2 L26 5 L29 16 L20 27 L8 24 Z", "url(#iron)", 2.2)
    b += line("M12 2 L26 5 L29 16", "#ff9a2e", 2, 0.9)
    return svg(32, 30, b, defs)


def cauldron():
    # 12 units wide: a squat iron pot on three stubby feet, its lip brimming with glowing lead,
    # held by two ring handles; the pour leaves over the lip at its left (-x, the front)
    defs = radial("pot", 44, 40, 70, [(0, "#7d828c"), (0.45, "#3e4046"), (1, "#121316")])
    defs += radial("melt", 54, 26, 40, [(0, "#fff6c8"), (0.4, "#ffb02e"), (1, "#c2320a")])
    b = path("M30 100 L26 112 L36 112 L38 100 Z", "#1c1d21", 2.2)
    b += path("M82 100 L86 112 L96 112 L90 100 Z", "#1c1d21", 2.2)
    b += path("M8 30 C6 72 24 104 60 106 C96 104 114 72 112 30 Z", "url(#pot)", 3.4)
    b += path("M4 24 C4 16 116 16 116 24 L116 32 C116 40 4 40 4 32 Z", "#2c2e33", 3)
    b += path("M10 26 C10 22 110 22 110 26 C110 30 10 30 10 26 Z", "url(#melt)", 1.6)
    b += path("M4 28 C-2 30 -3 36 2 40 L8 34 Z", "url(#melt)", 1.6)
    b += circle(2, 64, 7, "none", 3.4) + circle(118, 64, 7, "none", 3.4)
    b += line("M22 46 C24 66 34 84 48 92", "#ffffff", 3, 0.25)
    b += line("M16 40 L104 40", "#6b6e75", 2)
    return svg(120, 114, b, defs)


def stream():
    # 4 x 8.89 units at scale 1 (the grow and fall formulas keep its top at the lip only for
    # this height): a molten band, white-hot down the middle, with wavering edges
    defs = grad("melt", 0, 40, ("#e2460e", "#ffb02e", "#e2460e"))
    defs += grad("core", 12, 28, ("#ffd36b", "#fff6c8", "#ffd36b"))
    b = path("M8 0 C5 12 11 22 7 34 C4 46 10 56 7 68 C5 78 9 84 8 89 L32 89 C31 82 35 74 33 64 "
             "C30 52 36 42 33 30 C30 18 35 10 32 0 Z", "url(#melt)", 0.01)
    b += path("M16 0 C14 14 19 26 16 40 C14 52 19 66 17 89 L23 89 C25 70 21 54 24 40 C26 26 22 12 24 0 Z",
              "url(#core)", 0.01)
    return svg(40, 89, b, defs)


def glow():
    defs = radial("g", 32, 32, 32, [(0, "#ffd36b"), (0.5, "#ff8a1e"), (1, "#ff5a0a")])
    b = '  <circle cx="32" cy="32" r="31" fill="url(#g)" opacity="0.55"/>\n'
    return svg(64, 64, b, defs)


def drop():
    defs = grad("d", 2, 14, LEAD)
    b = path("M8 1 C12 8 15 13 15 17 C15 21 12 24 8 24 C4 24 1 21 1 17 C1 13 4 8 8 1 Z", "url(#d)", 0.01)
    b += '  <circle cx="6" cy="17" r="2.2" fill="#ffffff" opacity="0.7"/>\n'
    return svg(16, 25, b, defs)


def splash():
    defs = radial("s", 40, 30, 40, [(0, "#fff6c8"), (0.45, "#ffb02e"), (1, "#e2460e")])
    b = path("M2 30 C8 22 14 28 18 14 C22 24 28 20 32 4 C36 20 42 24 46 10 C50 24 58 22 62 14 "
             "C66 26 72 22 78 30 Z", "url(#s)", 0.01)
    return svg(80, 32, b, defs)


def main():
    # bomber: a soot-grey smock under a leather apron with a powder pouch, bare forearms
    apron = (path("M18 24 C26 20 48 20 56 24 L58 62 L16 62 Z", "url(#apron)", 2.4)
             + path("M42 34 L54 34 L54 46 L42 46 Z", "#3a2619", 2)
             + line("M20 24 L12 8 M54 24 L62 8", "#3a2619", 2.4))
    t = torso(74, SOOT, "#2a1a10", extra=apron, skirt=SOOT)
    t = t.replace("  </defs>\n", grad("apron", 16, 58, LEATHER) + "  </defs>\n", 1)
    put("demoltion", "demoltion_torso", t)
    put("demoltion", "demoltion_head", head_bomber())
    limbs("demoltion", SOOT, SKIN, LEATHER, SOOT, SOOT, DARK, LEATHER, band="#3a2619", cuff="#3a2619",
          trim="#3a2619")
    put("demoltion", "demoltion_bomb", bomb())
    put("demoltion", "demoltion_shard", shard())

    # pourer: a thick quilted gambeson in singed orange, canvas hood, heavy gloves
    quilt = "".join(line(f"M10 {y} L62 {y - 2}", "#7d3f0c", 1.6) for y in (16, 26, 36, 46))
    put("pourer", "pourer_torso", torso(86, QUILT, "#3a2619", extra=quilt, skirt=CANVAS))
    put("pourer", "pourer_head", head_pourer())
    limbs("pourer", QUILT, QUILT, LEATHER, CANVAS, CANVAS, DARK, CANVAS, band="#7d3f0c", cuff="#3a2619",
          trim=GOLD)
    put("pourer", "pourer_cauldron", cauldron())

    put("lead", "lead_stream", stream())
    put("lead", "lead_glow", glow())
    put("lead", "lead_drop", drop())
    put("lead", "lead_splash", splash())


if __name__ == "__main__":
    main()
