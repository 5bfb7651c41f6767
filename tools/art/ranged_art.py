#!/usr/bin/env python3
# Writes the ranged soldiers' SVGs: the archer (crimson hood, ochre tunic, a quiver of
# red-fletched arrows on the back, a yew longbow) and the boomerang thrower (teal turban and
# veil, white robe, orange sash, a curved steel throwing blade). Limbs, outline and lighting as
# the foot soldiers', so the humanoid rig carries them.
from melee_art import (BROWN, DARK, GOLD, LEATHER, SKIN, circle, face, grad, limbs, line, path, put, svg,
                       torso)

HOOD = ("#e0675e", "#b23a33", "#6a1c19")
OCHRE = ("#f0c46a", "#c99532", "#7e5a16")
TEAL = ("#6fd6cc", "#249a92", "#0f524e")
ROBE = ("#fbf7ee", "#ddd3bf", "#a8997c")
SAND = ("#e8d2a4", "#c4a46a", "#8a6c38")
BLADE = ("#f4f8fc", "#c3ccd8", "#6f7d91")


def head_archer():
    # a pointed crimson hood drawn over the brow, its tail falling down the back
    defs = grad("skin", 10, 56, SKIN, 40, 70) + grad("hood", 6, 62, HOOD, 20, 70)
    b = path("M40 40 C54 40 62 52 60 76 L48 78 C50 64 48 52 40 48 Z", "url(#hood)", 2.8)
    b += face()
    b += path("M8 54 C6 34 16 22 30 16 C36 10 44 4 52 2 C50 10 52 16 56 24 C60 34 60 46 56 56 "
              "C50 50 44 46 36 44 C26 44 16 46 12 58 Z", "url(#hood)", 3)
    b += line("M16 44 C20 34 28 26 38 22", "#ffffff", 2, 0.5)
    b += path("M9 54 C14 47 24 44 34 45 L33 49 C24 48 16 51 11 57 Z", "#561313", 1.6)
    b += path("M20 70 C24 74 30 74 34 71", "none", 2)
    return svg(64, 80, b, defs)


def head_thrower():
    # a wound teal turban with a tail, a veil over the mouth, dark brows
    defs = grad("skin", 10, 56, SKIN, 40, 70) + grad("turban", 6, 62, TEAL, 10, 50)
    b = face(55)
    b += path("M10 60 C20 64 40 64 54 58 L54 72 C46 80 22 80 12 74 Z", "url(#turban)", 2.6)
    b += line("M16 66 C26 69 40 69 50 65", "#0f524e", 1.4)
    b += path("M46 30 C58 32 64 46 60 62 C56 56 54 48 48 42 Z", "url(#turban)", 2.4)
    b += path("M8 46 C6 28 18 18 33 18 C48 18 58 28 56 46 C46 42 20 42 8 46 Z", "url(#turban)", 3)
    b += line("M10 38 C22 32 42 30 56 36 M12 30 C24 24 40 22 52 28", "#0f524e", 1.6)
    b += line("M16 30 C22 24 28 22 34 21", "#ffffff", 2, 0.6)
    b += path("M13 49 L27 48", "none", 2.4)
    b += circle(33, 40, 3, GOLD, 1.4)
    return svg(64, 80, b, defs)


def bow():
    # 14 units tall, drawn with the aim to the right: a recurved yew stave, the grip in the middle
    # and a taut string along the back (left)
    defs = grad("yew", 0, 40, ("#e0a560", "#a4642a", "#5e3412"))
    b = line("M8 6 L8 134", "#f6f3ea", 1.6)
    b += path("M6 2 C10 2 12 6 14 12 C30 36 36 54 36 70 C36 86 30 104 14 128 C12 134 10 138 6 138 "
              "L6 134 C10 132 20 106 26 90 C30 78 30 62 26 50 C20 34 10 8 6 6 Z", "url(#yew)", 2.4)
    b += path("M28 58 L38 58 L38 82 L28 82 Z", "#3a2619", 1.8)
    b += line("M30 62 L36 64 M30 68 L36 70 M30 74 L36 76", GOLD, 1.2)
    return svg(44, 140, b, defs)


def arrow():
    # 10 units long, point down, nock at the top: ash shaft, red fletching, iron bodkin
    defs = grad("ash", 8, 16, ("#f0d8a8", "#c49a5e", "#7e5a2e"))
    b = path("M10.5 4 L13.5 4 L13.5 84 L10.5 84 Z", "url(#ash)", 1.4)
    b += path("M10.5 4 L3 0 L3 22 L10.5 28 Z", "#d8343d", 1.4)
    b += path("M13.5 4 L21 0 L21 22 L13.5 28 Z", "#b02a30", 1.4)
    b += path("M10 2 L14 2 L14 6 L10 6 Z", "#3a2619", 1)
    b += path("M12 100 L7 84 L17 84 Z", "#8492a6", 1.6)
    b += line("M12 98 L12 86", "#ffffff", 1, 0.6)
    return svg(24, 102, b, defs)


def quiver():
    # a leather quiver worn slanted across the back, fletchings showing at its mouth
    defs = grad("case", 4, 30, LEATHER)
    b = ""
    for x, c in ((9, "#d8343d"), (15, "#f6f3ea"), (21, "#b02a30")):
        b += path(f"M{x} 20 L{x - 4} 2 L{x + 4} 2 L{x + 1} 20 Z", c, 1.4)
    b += path("M4 18 L30 18 L27 96 L7 96 Z", "url(#case)", 2.6)
    b += path("M3 16 L31 16 L31 24 L3 24 Z", "#5a3a1c", 2)
    b += path("M6 60 L28 60 L28 66 L6 66 Z", GOLD, 1.4)
    b += line("M10 28 L11 90", "#ffffff", 1.8, 0.4)
    return svg(34, 100, b, defs)


def blade():
    # the thrower's curved steel blade, about 11 units across: a bent wing with a wrapped grip at
    # the elbow, balanced about its centre so it spins true
    defs = grad("steel", 0, 110, BLADE, 0, 110)
    b = path("M8 86 C20 46 42 20 80 8 C92 4 104 8 104 16 C104 22 98 24 90 26 C62 34 44 52 34 78 "
             "C30 90 26 100 16 102 C8 104 4 96 8 86 Z", "url(#steel)", 3)
    b += line("M14 88 C24 56 44 32 82 16", "#ffffff", 2, 0.7)
    b += line("M30 84 C40 58 56 42 88 30", "#4a5566", 1.4, 0.7)
    b += path("M28 46 C34 40 42 34 50 30 L56 40 C48 44 40 50 36 56 Z", "#5a3620", 2)
    b += line("M33 48 L41 42 M37 52 L45 46", "#c79a62", 1.4)
    b += circle(98, 15, 2.4, GOLD, 1.2) + circle(12, 96, 2.4, GOLD, 1.2)
    return svg(110, 110, b, defs)


def hunt_shield():
    # the glow around a hunting blade: the player's cyan, fading out to the rim
    defs = ('    <radialGradient id="g" gradientUnits="userSpaceOnUse" cx="80" cy="80" r="80">\n'
            '      <stop offset="0" stop-color="#ffffff" stop-opacity="0.0"/>\n'
            '      <stop offset="0.55" stop-color="#7ff8ff" stop-opacity="0.35"/>\n'
            '      <stop offset="0.8" stop-color="#00e5ff" stop-opacity="0.7"/>\n'
            '      <stop offset="1" stop-color="#00b8ff" stop-opacity="0"/>\n    </radialGradient>\n')
    b = '  <circle cx="80" cy="80" r="80" fill="url(#g)"/>\n'
    b += '  <circle cx="80" cy="80" r="62" fill="none" stroke="#e8ffff" stroke-width="3" opacity="0.8"/>\n'
    return svg(160, 160, b, defs)


def main():
    # archer: ochre tunic under a crimson hood, a belt with a baldric for the quiver
    put("archer", "archer_torso", torso(74, OCHRE, "#5a3620",
        extra=path("M50 4 L58 8 L22 60 L14 56 Z", "#5a3620", 2)
              + line("M22 14 L24 54 M46 12 L44 54", "#7e5a16", 1.6), skirt=OCHRE))
    put("archer", "archer_head", head_archer())
    limbs("archer", OCHRE, LEATHER, LEATHER, BROWN, BROWN, DARK, HOOD, band="#5a3620", cuff="#5a3620",
          trim="#561313")
    put("archer", "archer_bow", bow())
    put("archer", "archer_arrow", arrow())
    put("archer", "archer_quiver", quiver())

    # boomerang thrower: a white robe with an orange sash, teal turban, sandy leggings
    put("boomerang", "boomerang_torso", torso(74, ROBE, "#e0701a",
        extra=path("M10 36 L64 20 L64 28 L12 44 Z", "#e0701a", 2)
              + line("M26 50 L28 58 M40 48 L40 58", "#a8997c", 1.6), skirt=ROBE))
    put("boomerang", "boomerang_head", head_thrower())
    limbs("boomerang", ROBE, SKIN, SKIN, SAND, SAND, LEATHER, TEAL, band="#e0701a", cuff="#249a92",
          trim="#e0701a")
    put("boomerang", "boomerang_blade", blade())
    put("boomerang", "boomerang_shield", hunt_shield())


if __name__ == "__main__":
    main()
