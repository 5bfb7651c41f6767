#!/usr/bin/env python3
# Writes the hidden stabber's and the noble lancer's SVGs on the humanoid rig (the foot soldiers'
# limbs and gradients, see melee_art.py) and their blades. The stabber is lean and hooded in
# dusk greys with a black mask, pale eye slits and a blood-red sash, so that it still reads as a
# figure against the backdrop while it fades; the noble lancer wears crimson and gold finery, a
# polished morion with a white plume and a gilded lance, unlike the lancer's green and the
# noble's purple.
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from melee_art import DARK, FACE, GOLD, HOSE, circle, face, grad, limbs, line, path, put, svg, torso  # noqa: E402

COWL = ("#6b6480", "#3a3447", "#17141d")
DUSK = ("#5f5970", "#35303f", "#1a1720")
SASH = "#b3202c"
CRIMSON = ("#ff7a6a", "#c8283a", "#6e0f1c")
CREAM = ("#fff8e6", "#ecdcb8", "#b8a37a")
POLISH = ("#ffffff", "#cdd6e2", "#7b889c")


def head_stabber():
    # a deep pointed cowl over a black mask; only two pale eye slits show
    defs = grad("cowl", 4, 60, COWL, 10, 80)
    b = path("M6 80 C2 58 8 30 26 14 C32 8 38 2 42 0 C44 10 52 20 58 34 C62 50 62 66 60 80 Z", "url(#cowl)", 3)
    b += path("M12 76 L11 52 C12 40 20 34 31 34 C43 34 51 41 51 53 L50 72 C44 78 38 79 31 79 C22 79 16 78 12 76 Z",
              "#0d0b11", 2.4)
    b += path("M13 50 L24 53 L23 56 L13 54 Z", "#e6ecf2", 0.01)
    b += path("M28 53 L37 50 L37 53 L28 56 Z", "#e6ecf2", 0.01, ' opacity="0.8"')
    b += line("M14 64 C20 62 30 62 40 64", "#3a3447", 1.6)
    b += line("M20 22 C14 34 12 48 12 60", "#b9b2cc", 2, 0.45)
    return svg(64, 80, b, defs)


def dagger():
    # 12 units: a narrow steel blade point up, a brass cross guard and a wrapped grip; held at 18 %
    defs = grad("steel", 6, 18, ("#ffffff", "#cfd6de", "#7d8792"))
    b = path("M12 2 C16 14 17 44 16 80 L8 80 C7 44 8 14 12 2 Z", "url(#steel)", 2.4)
    b += line("M12 10 L12 76", "#7d8792", 1.2)
    b += path("M1 80 L23 80 L23 86 L1 86 Z", GOLD, 1.8)
    b += path("M8 86 L16 86 L16 112 L8 112 Z", "#3a2619", 1.8)
    b += line("M8 92 L16 96 M8 100 L16 104", "#6b4a2c", 1.4)
    b += circle(12, 115, 3.5, GOLD, 1.6)
    return svg(24, 120, b, defs)


def head_noble_lancer():
    # a polished morion (crested, brim up at both ends) with a white plume over a trim moustache
    defs = FACE + grad("steel", 4, 60, POLISH, 10, 50) + grad("plume", 30, 64, CREAM, 0, 30)
    b = face(55)
    b += path("M12 62 C16 60 22 60 26 63 C22 64 16 64 12 62 Z", "#5a3620", 1.6)
    b += path("M40 22 C44 8 56 0 64 2 C62 10 58 18 48 28 Z", "url(#plume)", 2.2)
    b += line("M44 22 C50 12 56 6 62 4", "#b8a37a", 1.2)
    b += path("M0 40 C8 44 20 42 32 40 C44 42 56 44 64 38 C60 46 52 48 32 46 C12 48 4 46 0 40 Z", "url(#steel)", 2.6)
    b += path("M12 42 C10 28 18 18 32 18 C46 18 54 28 52 42 Z", "url(#steel)", 3)
    b += path("M22 20 C26 10 38 10 42 20 L38 22 C35 16 29 16 26 22 Z", "url(#steel)", 2.2)
    b += path("M12 40 C24 43 40 43 52 40 L52 43 C40 46 24 46 12 43 Z", GOLD, 1.4)
    b += line("M18 36 C18 28 22 24 28 22", "#ffffff", 2, 0.8)
    b += circle(32, 30, 2.6, SASH, 1.2)
    return svg(64, 80, b, defs)


def noble_lance():
    # the lance's 30 units, gilded: a fluted steel head, gold bands and a crimson pennon
    defs = grad("shaft", 12, 22, ("#fbe7a0", "#d9a83a", "#8a5f12"))
    defs += grad("head", 10, 24, POLISH)
    b = path("M14.5 300 L14.5 44 L19.5 44 L19.5 300 Z", "url(#shaft)", 2.4)
    for y in (90, 150, 210):
        b += path(f"M13.5 {y} L20.5 {y} L20.5 {y + 6} L13.5 {y + 6} Z", SASH, 1.2)
    b += path("M17 2 C24 16 25 32 20 46 L14 46 C9 32 10 16 17 2 Z", "url(#head)", 2.4)
    b += line("M15 12 L15 40 M19 12 L19 40", "#7b889c", 1.2)
    b += path("M19.5 50 L33 54 L27 58 L33 62 L19.5 66 Z", SASH, 1.8)
    b += path("M12.5 46 L21.5 46 L21.5 52 L12.5 52 Z", GOLD, 1.6)
    b += path("M13.5 236 L20.5 236 L20.5 266 L13.5 266 Z", "#6e0f1c", 1.8)
    return svg(34, 304, b, defs)


def main():
    # hidden stabber: a lean dusk-grey tunic under the cowl's cape, a red sash and soft boots
    cape = (path("M8 20 C4 40 6 70 10 96 L22 96 C18 70 18 40 20 18 Z", "#17141d", 2)
            + line("M24 12 L26 54 M48 12 L46 54", "#17141d", 1.6)
            + path("M12 44 L60 36 L61 43 L13 51 Z", SASH, 2))
    put("stealth", "stealth_torso", torso(64, DUSK, "#17141d", extra=cape, skirt=COWL))
    put("stealth", "stealth_head", head_stabber())
    limbs("stealth", DUSK, DUSK, ("#4a4456", "#2b2733", "#121016"), DUSK, DUSK, ("#3a3447", "#221f29", "#0d0b11"),
          COWL, band="#17141d", cuff="#17141d", trim=SASH)
    put("stealth", "stealth_dagger", dagger())

    # noble lancer: crimson doublet slashed with gold, cream hose, a breastplate's gleam
    finery = (path("M33 6 L41 6 L41 56 L33 56 Z", GOLD, 1.6)
              + line("M18 14 L24 52 M56 14 L50 52", "#fbe7a0", 2.2)
              + "".join(circle(37, y, 2.2, "#ffffff", 1.2) for y in (14, 26, 38, 50))
              + path("M14 8 C26 2 48 2 60 8 L56 14 C44 10 30 10 18 14 Z", "#f6f3ea", 2))
    put("noblelancer", "noblelancer_torso", torso(74, CRIMSON, "#2a1a10", extra=finery, skirt=CRIMSON))
    put("noblelancer", "noblelancer_head", head_noble_lancer())
    limbs("noblelancer", CRIMSON, CREAM, HOSE, CREAM, CREAM, DARK, POLISH, band=GOLD, cuff=GOLD, stripe="#c8283a")
    put("noblelancer", "noblelancer_lance", noble_lance())


if __name__ == "__main__":
    main()
