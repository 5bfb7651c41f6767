#!/usr/bin/env python3
# Writes the foot soldiers' SVGs other than the knight's: lancer, axe man, great lancer, noble and
# jester, each limb on the knight's canvas and joint positions so the humanoid rig carries them,
# plus their weapons. Same outline, same lit-from-the-left gradients as the knight; each type is
# told apart by its silhouette (hat, bulk, weapon) and its colours.
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "sprites")
OUT = "#2a2833"  # the knight's outline
GOLD = "#e8b53a"
SKIN = ("#f3c9a0", "#dba37a", "#b07650")


def put(folder, name, text):
    d = os.path.join(ROOT, folder)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name + ".svg"), "w") as fh:
        fh.write(text)


def svg(w, h, body, defs=""):
    d = f"  <defs>\n{defs}  </defs>\n" if defs else ""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w / 10:g}" height="{h / 10:g}" '
            f'viewBox="0 0 {w:g} {h:g}">\n{d}{body}</svg>\n')


def grad(id_, x1, x2, cols, y1=0, y2=0):
    light, mid, dark = cols
    return (f'    <linearGradient id="{id_}" gradientUnits="userSpaceOnUse" x1="{x1:g}" y1="{y1:g}" '
            f'x2="{x2:g}" y2="{y2:g}">\n'
            f'      <stop offset="0" stop-color="{light}"/>\n'
            f'      <stop offset="0.4" stop-color="{mid}"/>\n'
            f'      <stop offset="1" stop-color="{dark}"/>\n    </linearGradient>\n')


def path(d, fill, sw=3, extra=""):
    return f'  <path d="{d}" fill="{fill}" stroke="{OUT}" stroke-width="{sw:g}" stroke-linejoin="round"{extra}/>\n'


def line(d, col, sw=1.6, op=1):
    o = f' opacity="{op:g}"' if op != 1 else ""
    return f'  <path d="{d}" stroke="{col}" stroke-width="{sw:g}" fill="none" stroke-linecap="round"{o}/>\n'


def circle(cx, cy, r, fill, sw=3):
    return f'  <circle cx="{cx:g}" cy="{cy:g}" r="{r:g}" fill="{fill}" stroke="{OUT}" stroke-width="{sw:g}"/>\n'


# ---------------------------------------------------------------- limbs
# Canvas sizes and joints as the knight's: upper arm 26 x 50 (shoulder at the top, elbow at 38),
# lower arm 24 x 44, hand 26 x 28, upper leg 30 x 64, lower leg 56 x 52 (foot pointing left).

def arm_upper(c, band):
    defs = grad("a", 3, 23, c)
    b = path("M4 -2 L22 -2 L21 39 L5 39 Z", "url(#a)")
    if band:
        b += path("M4.5 14 L21.5 14 L21.3 20 L4.7 20 Z", band, 1.6)
    b += line("M8 4 L8 30", "#ffffff", 2, 0.5)
    b += circle(13, 38, 10.5, "url(#a)")
    return svg(26, 50, b, defs)


def arm_lower(c, cuff):
    defs = grad("a", 3, 21, c)
    b = path("M3.5 -2 L20.5 -2 L20 34 L4 34 Z", "url(#a)")
    if cuff:
        b += path("M3.2 27 L20.8 27 L21.5 36 L2.5 36 Z", cuff, 2)
    b += line("M7.5 3 L7.5 26", "#ffffff", 2, 0.5)
    return svg(24, 44, b, defs)


def hand(c, glove):
    defs = grad("a", 2, 24, glove if glove else c)
    b = path("M4 7 C2 13 2 21 6.5 25.5 C11 27.5 19 27.5 22.5 23.5 C25 18 24.5 12 22 7 Z", "url(#a)", 2.6)
    b += line("M3.5 13.5 L11 13.5 M3 18.5 L11 18.5", OUT, 1.4)
    b += path("M5 -1 L21 -1 L22.5 9 L3.5 9 Z", "url(#a)", 2.6)
    return svg(26, 28, b, defs)


def leg_upper(c, stripe):
    defs = grad("a", 3, 27, c)
    b = path("M3 -2 L27 -2 L25 50 L5 50 Z", "url(#a)")
    if stripe:
        b += path("M15 -2 L27 -2 L25 50 L15 50 Z", stripe, 0.01)
    b += line("M8 4 L9 40", "#ffffff", 2.2, 0.45)
    b += circle(15, 50, 11.5, "url(#a)")
    return svg(30, 64, b, defs)


def leg_lower(c, boot, curl=False):
    defs = grad("a", 4, 40, c) + grad("b", 4, 40, boot)
    b = path("M19 -2 L37 -2 C40.5 12 39.5 25 36.5 39 L20 39 Z", "url(#a)")
    b += line("M23 4 L23.5 34", "#ffffff", 2.2, 0.45)
    if curl:  # the jester's pointed shoe, curled up with a bell
        b += path("M18.5 32 L38.5 32 L40 49 L12 49 C6 49 2 45 3 38 C6 42 10 42 18.5 40 Z", "url(#b)")
        b += circle(4, 36, 3.2, GOLD, 1.6)
    else:
        b += path("M18.5 32 L38.5 32 L40 49 L4 49 C4 43.5 9.5 40.5 18.5 40 Z", "url(#b)")
    b += path("M3 46.5 L41 46.5 L41 51 L3 51 Z", "#3a2619", 1.6)
    return svg(56, 52, b, defs)


def pauldron(c, trim):
    defs = grad("a", 3, 33, c)
    b = path("M2.5 18 C2.5 7 10 1.8 18 1.8 C26 1.8 33.5 7 33.5 18 L31.5 24.5 C24 21 12 21 4.5 24.5 Z",
             "url(#a)", 2.6)
    b += path("M4.5 24.5 C12 21 24 21 31.5 24.5 L30.5 29 C24 26 12 26 5.5 29 Z", trim, 2)
    b += line("M8 13 C9.5 8 13 5.5 17 5", "#ffffff", 2, 0.7)
    return svg(36, 34, b, defs)


def limbs(folder, arms, arms_lower, hands, legs, legs_lower, boot, shoulder, band=None, cuff=None,
          stripe=None, trim=GOLD, curl=False):
    put(folder, folder + "_arm_upper", arm_upper(arms, band))
    put(folder, folder + "_arm_lower", arm_lower(arms_lower, cuff))
    put(folder, folder + "_hand", hand(hands, None))
    put(folder, folder + "_leg_upper", leg_upper(legs, stripe))
    put(folder, folder + "_leg_lower", leg_lower(legs_lower, boot, curl))
    put(folder, folder + "_pauldron", pauldron(shoulder, trim))


# ---------------------------------------------------------------- torsos
# The knight's torso canvas is 74 x 102 with the hip joint 27 from the bottom and the neck at the
# top; a wider torso keeps both and grows to the sides.

def torso(w, coat, belt, extra="", skirt=None):
    """Drawn on the knight's 74-wide canvas, then stretched to `w` for a broader build."""
    defs = grad("coat", 6, 66, coat)
    if skirt:
        defs += grad("skirt", 6, 66, skirt)
    sk = "url(#skirt)" if skirt else "url(#coat)"
    b = path("M13 60 L60 60 L69 94 Q52 101 37 99 Q21 101 4 94 Z", sk, 3.5)
    b += path("M30 4 C16 6 6 18 7 33 C8 45 11 55 14 62 L58 62 C61 51 64 36 62 22 C60 11 53 4 44 3 Z",
              "url(#coat)", 3.5)
    b += extra
    b += path("M15 13 C10 19 9.5 25 10.5 30 L16 30 C15.5 24 16.5 19 20 14 Z", "#ffffff", 0.01,
              ' opacity="0.35"')
    b += path("M11 56 L60.5 56 L59.5 65 L13 65 Z", belt, 2.4)
    b += f'  <rect x="33" y="54.5" width="9" height="12" rx="1.5" fill="{GOLD}" stroke="{OUT}" stroke-width="2"/>\n'
    if w != 74:
        b = f'  <g transform="matrix({w / 74:g} 0 0 1 0 0)">\n{b}  </g>\n'
    return svg(w, 102, b, defs)


# ---------------------------------------------------------------- heads
# 64 x 80, the neck at the bottom centre; the face looks left.

FACE = grad("skin", 10, 56, SKIN, 40, 70)


def face(eye_y=54):
    b = path("M14 74 L12 52 C12 40 21 33 33 33 C45 33 54 41 54 53 L52 70 C47 77 40 79 32 79 C23 79 17 78 14 74 Z",
             "url(#skin)", 3)
    b += f'  <circle cx="20" cy="{eye_y}" r="2.4" fill="{OUT}"/>\n'
    b += path(f"M9 {eye_y + 4} C8 {eye_y + 7} 10 {eye_y + 9} 14 {eye_y + 9}", "none", 2.4)
    return b


def head_lancer():
    # a brimmed steel kettle hat over a bare face and a green coif
    defs = FACE + grad("coif", 10, 56, ("#6fb561", "#3f8a3c", "#22561f"), 30, 80)
    defs += grad("steel", 2, 62, ("#e4ecf5", "#b4c1d1", "#6f7d91"))
    b = path("M12 78 L10 50 C10 36 20 30 33 30 C46 30 56 38 56 52 L56 78 Z", "url(#coif)", 3)
    b += face()
    b += path("M3 38 C10 33 54 33 61 38 L58 42 C48 39 16 39 6 42 Z", "url(#steel)", 2.6)
    b += path("M14 37 C14 20 22 13 33 13 C44 13 52 20 52 37 Z", "url(#steel)", 3)
    b += line("M20 31 C20 23 25 18 31 17", "#ffffff", 2, 0.7)
    b += circle(33, 14, 2.6, GOLD, 1.4)
    return svg(64, 80, b, defs)


def head_axe():
    # bald, a great red beard and a fur-trimmed iron skullcap with a nose guard
    defs = FACE + grad("beard", 4, 40, ("#f08a3c", "#c75a1e", "#86360f"), 50, 80)
    defs += grad("iron", 10, 56, ("#a7a9ad", "#6f7278", "#3b3d42"))
    b = face(50)
    b += path("M4 56 C8 62 18 64 26 60 C32 66 44 64 52 58 C54 70 46 80 30 80 C14 80 4 70 4 56 Z",
              "url(#beard)", 2.6)
    b += line("M12 66 L14 74 M22 66 L22 76 M34 64 L32 76", "#86360f", 1.6)
    b += path("M11 44 C11 30 20 24 33 24 C46 24 55 30 55 44 Z", "url(#iron)", 3)
    b += path("M9 42 C20 38 46 38 57 42 L57 48 C46 44 20 44 9 48 Z", "#8a6a4a", 2.4)
    b += line("M13 45 L15 47 M20 43 L22 46 M28 43 L29 46 M36 43 L37 46 M44 43 L45 46 M51 44 L52 47",
              "#5b4330", 1.4)
    b += path("M17 46 L21 46 L20 58 L17 58 Z", "url(#iron)", 1.8)
    return svg(64, 80, b, defs)


def head_great():
    # a closed great helm in blued steel with a gold cross and a tall black-and-gold crest
    defs = grad("steel", 6, 58, ("#9fb3d6", "#5a6f98", "#2c3a5a"), 30, 70)
    b = path("M36 30 C34 18 38 6 46 2 C48 10 52 14 58 16 C54 20 50 24 46 32 Z", "#1d1b22", 2.4)
    b += path("M40 28 C40 18 42 10 46 6 C46 14 49 18 53 19 C49 22 47 26 45 30 Z", GOLD, 1.2)
    b += path("M11 76 L10 44 C10 32 20 27 33 27 C46 27 56 33 56 45 L55 76 C48 79 40 80 32 80 C22 80 16 79 11 76 Z",
              "url(#steel)", 3.2)
    b += path("M7 50 L36 49 L36 55 L7 56 Z", "#0f0d14", 1.6)
    b += path("M19 56 L24 56 L24 76 L19 76 Z", GOLD, 1.6)
    b += path("M12 63 L31 63 L31 68 L12 68 Z", GOLD, 1.6)
    b += line("M17 35 C21 31 27 30 33 30", "#ffffff", 2, 0.7)
    b += circle(46, 62, 1.5, OUT, 0.01) + circle(46, 68, 1.5, OUT, 0.01)
    return svg(64, 80, b, defs)


def head_noble():
    # a white ruff, a pointed beard and a broad velvet hat with a long red plume
    defs = FACE + grad("velvet", 4, 60, ("#9a5fd0", "#6a2fa2", "#3c1562"), 20, 46)
    defs += grad("plume", 20, 64, ("#ff6b5e", "#d8343d", "#7f1820"), 0, 30)
    b = face(55)
    b += path("M12 68 C14 78 22 80 24 80 L22 70 Z", "#5a3620", 1.8)
    b += path("M4 76 C2 70 8 66 12 70 C14 64 22 64 24 70 C28 64 36 64 38 70 C42 64 50 64 52 70 C56 66 62 70 60 76 "
              "C50 82 14 82 4 76 Z", "#f6f3ea", 2.2)
    b += path("M2 40 C8 32 56 30 62 38 C60 44 50 44 32 44 C14 44 6 46 2 40 Z", "url(#velvet)", 2.6)
    b += path("M14 38 C12 24 20 18 32 18 C46 18 52 26 50 38 Z", "url(#velvet)", 2.8)
    b += path("M14 36 C28 40 40 40 50 35 L50 39 C40 44 26 44 14 40 Z", GOLD, 1.6)
    b += path("M40 24 C46 8 58 2 63 4 C60 10 56 18 46 28 Z", "url(#plume)", 2.2)
    b += line("M45 25 C50 16 55 9 61 6", "#ffd0c8", 1.4)
    b += circle(40, 30, 3.2, "#52d1ff", 1.4)
    return svg(64, 80, b, defs)


def head_jester():
    # a two-horned cap, red and yellow, each horn drooping to a bell
    defs = FACE
    b = face(55)
    b += path("M12 48 C10 30 20 26 33 26 L33 44 Z", "#d8343d", 2.8)
    b += path("M33 26 C46 26 56 30 54 48 L33 44 Z", "#f3c520", 2.8)
    b += path("M14 36 C6 24 2 14 4 6 C12 8 20 18 26 30 Z", "#f3c520", 2.6)
    b += path("M40 30 C46 16 54 8 62 8 C62 18 56 30 50 38 Z", "#d8343d", 2.6)
    b += circle(4, 6, 3.6, GOLD, 1.6) + circle(62, 8, 3.6, GOLD, 1.6)
    b += path("M10 46 C20 43 46 43 56 46 L56 51 C46 48 20 48 10 51 Z", "#2f7dd8", 2)
    for x in (16, 28, 40, 52):
        b += f'  <path d="M{x - 3} 46.5 L{x} 43.5 L{x + 3} 46.5 L{x} 49.5 Z" fill="#f6f3ea"/>\n'
    b += path("M16 66 C20 70 26 70 30 67", "none", 2.2)
    return svg(64, 80, b, defs)


# ---------------------------------------------------------------- weapons

def lance():
    # 30 units long: a straight ash shaft with a leaf-shaped head and a pennon; grip at 18 % height
    defs = grad("ash", 12, 22, ("#e2c08d", "#b58a52", "#7a5528"))
    defs += grad("head", 10, 24, ("#f4f8fc", "#c9d4e0", "#8492a6"))
    b = path("M14.5 300 L14.5 44 L19.5 44 L19.5 300 Z", "url(#ash)", 2.4)
    b += path("M17 2 C24 16 25 32 20 46 L14 46 C9 32 10 16 17 2 Z", "url(#head)", 2.4)
    b += line("M17 10 L17 40", "#8492a6", 1.4)
    b += path("M19.5 50 L32 56 L19.5 64 Z", "#3f8a3c", 1.8)
    b += path("M12.5 46 L21.5 46 L21.5 52 L12.5 52 Z", GOLD, 1.6)
    b += path("M13.5 236 L20.5 236 L20.5 266 L13.5 266 Z", "#5a3620", 1.8)
    return svg(34, 304, b, defs)


def axe():
    # a short haft with a broad bearded blade, heavy enough to read as the axe man's
    defs = grad("haft", 10, 22, ("#c79a62", "#8a5f33", "#5a3a1c"))
    defs += grad("blade", 0, 60, ("#f4f8fc", "#c3ccd8", "#6f7d91"))
    b = path("M13 150 L13 20 L21 20 L21 150 Z", "url(#haft)", 2.6)
    b += path("M21 18 L34 12 C50 8 60 22 58 44 C56 62 44 72 34 64 L21 56 Z", "url(#blade)", 2.8)
    b += path("M40 16 C52 18 56 30 54 44 C52 56 46 62 40 60 C46 50 48 30 40 16 Z", "#ffffff", 0.01, ' opacity="0.45"')
    b += path("M11 14 L23 14 L23 60 L11 60 Z", "#4a4d55", 2.2)
    b += circle(17, 26, 2, GOLD, 1) + circle(17, 48, 2, GOLD, 1)
    b += path("M12.5 118 L21.5 118 L21.5 146 L12.5 146 Z", "#3a2619", 1.8)
    return svg(64, 154, b, defs)


def great_spear():
    # 36 units: a thick painted shaft, a disc guard (vamplate) and a long spike of a tip
    defs = grad("shaft", 14, 30, ("#4a66a8", "#2c3a5a", "#161e33"))
    defs += grad("tip", 14, 30, ("#f4f8fc", "#c9d4e0", "#8492a6"))
    defs += grad("disc", 0, 44, ("#fbe38c", "#e8b53a", "#9a6b14"))
    b = path("M18 360 L18 70 L26 70 L26 360 Z", "url(#shaft)", 2.6)
    for y in (100, 140, 180, 220, 260):
        b += path(f"M18 {y} L26 {y - 10} L26 {y - 4} L18 {y + 6} Z", GOLD, 0.01)
    b += path("M22 2 C26 30 28 52 27 72 L17 72 C16 52 18 30 22 2 Z", "url(#tip)", 2.6)
    b += path("M4 86 C4 76 40 76 40 86 L36 96 C30 92 14 92 8 96 Z", "url(#disc)", 2.4)
    b += path("M16.5 300 L27.5 300 L27.5 330 L16.5 330 Z", "#3a2619", 1.8)
    return svg(44, 364, b, defs)


# ---------------------------------------------------------------- the five
STEEL = ("#e4ecf5", "#b4c1d1", "#6f7d91")
BLUED = ("#9fb3d6", "#5a6f98", "#2c3a5a")
GREEN = ("#6fb561", "#3f8a3c", "#22561f")
LEATHER = ("#c79a62", "#8a5f33", "#5a3a1c")
BROWN = ("#a8784a", "#7a5228", "#4a3016")
VELVET = ("#9a5fd0", "#6a2fa2", "#3c1562")
HOSE = ("#f6f3ea", "#d9d2c2", "#a79d88")
RED = ("#ff6b5e", "#d8343d", "#7f1820")
YELLOW = ("#ffe46b", "#f3c520", "#b88a06")
DARK = ("#5a5560", "#3a3640", "#1d1b22")


def main():
    # lancer: light green gambeson, leather limbs, kettle hat
    put("lancer", "lancer_torso", torso(74, GREEN, "#5a3620",
        extra=line("M20 10 L22 56 M37 6 L37 56 M54 10 L52 56", "#22561f", 1.6), skirt=GREEN))
    put("lancer", "lancer_head", head_lancer())
    limbs("lancer", GREEN, LEATHER, LEATHER, BROWN, BROWN, DARK, GREEN, band="#5a3620", cuff="#5a3620",
          trim="#5a3620")
    put("lancer", "lancer_lance", lance())

    # axe man: broad, bare-armed, red-brown leather jerkin with a fur collar
    put("axe", "axe_torso", torso(96, LEATHER, "#2a1a10",
        extra=path("M14 6 C24 0 50 0 60 6 L56 13 C46 8 28 8 18 13 Z", "#8a6a4a", 2.4)
              + line("M22 20 L26 50 M37 16 L37 52 M52 20 L48 50", "#5a3a1c", 2), skirt=BROWN))
    put("axe", "axe_head", head_axe())
    limbs("axe", SKIN, SKIN, LEATHER, BROWN, BROWN, DARK, ("#a98e6e", "#8a6a4a", "#5b4330"),
          band="#5a3a1c", cuff="#5a3a1c", trim="#5b4330")
    put("axe", "axe_axe", axe())

    # great lancer: dark blued plate, gold heraldry, closed helm
    put("greatlancer", "greatlancer_torso", torso(78, BLUED, "#1d1b22",
        extra=path("M35 14 L43 14 L43 30 L55 30 L55 38 L43 38 L43 56 L35 56 L35 38 L23 38 L23 30 L35 30 Z",
                   GOLD, 1.8), skirt=DARK))
    put("greatlancer", "greatlancer_head", head_great())
    limbs("greatlancer", BLUED, BLUED, DARK, BLUED, BLUED, DARK, BLUED, band=GOLD, cuff=GOLD)
    put("greatlancer", "greatlancer_spear", great_spear())

    # noble: purple velvet doublet with gold trim and white hose
    put("noble", "noble_torso", torso(74, VELVET, "#2a1a10",
        extra=path("M33 6 L41 6 L41 56 L33 56 Z", GOLD, 1.6)
              + "".join(circle(37, y, 2.2, "#f6f3ea", 1.2) for y in (16, 28, 40))
              + line("M14 20 C22 26 28 28 33 28 M60 20 C52 26 46 28 41 28", GOLD, 2), skirt=VELVET))
    put("noble", "noble_head", head_noble())
    limbs("noble", VELVET, VELVET, HOSE, HOSE, HOSE, DARK, VELVET, band=GOLD, cuff="#f6f3ea")

    # jester: motley, red against yellow, limbs alternating
    motley = (path("M37 3 L44 3 C53 4 60 11 62 22 C64 36 61 51 58 62 L37 62 Z", "#f3c520", 3.5)
              + "".join(f'  <path d="M{x - 5} {y} L{x} {y - 7} L{x + 5} {y} L{x} {y + 7} Z" fill="#2f7dd8" '
                        f'stroke="{OUT}" stroke-width="1.4"/>\n' for x, y in ((24, 22), (50, 40), (24, 46)))
              + "".join(circle(x, 96, 3, GOLD, 1.4) for x in (12, 30, 44, 62)))
    put("jester", "jester_torso", torso(74, RED, "#2f7dd8", extra=motley, skirt=YELLOW))
    put("jester", "jester_head", head_jester())
    limbs("jester", RED, YELLOW, YELLOW, YELLOW, RED, RED, YELLOW, cuff="#2f7dd8", stripe="#d8343d",
          trim="#2f7dd8", curl=True)


if __name__ == "__main__":
    main()
