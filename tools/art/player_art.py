#!/usr/bin/env python3
# Writes the player and HUD SVGs. Geometry is computed here; the output is plain SVG that
# SDL2_image's nanosvg draws: paths, circles, ellipses, rects, fills, strokes, opacity and
# userSpaceOnUse gradients only.
import math
import os

from svg_helpers import C, circle_path, f, heart, linear, pol, pt, radial, ribbon, sparkle, star, svg, tapered

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "sprites")
R = 64.0   # orb radius (7 world units on a 28-unit canvas)
OUT = "#3b2414"  # warm dark outline of the player


FILES = {}


def put(folder, name, text):
    FILES[os.path.join(ROOT, folder, name + ".svg")] = text


ORB = 'width="28" height="28"'

# ---------------------------------------------------------------- player_body
# The white-hot centre sits up and left of the middle, so the orb reads as a lit sphere.
defs = (radial("core", 116, 112, 68, [(0, "#ffffff", 1), (0.28, "#fffdf0", 1), (0.55, "#ffe68a", 1),
                                       (0.8, "#ffc42e", 1), (1, "#ee9812", 1)])
        + linear("rim", 0, 64, 0, 192, [(0, "#fff3bf", 1), (0.4, "#f4b42c", 1), (1, "#a9590b", 1)])
        + linear("gloss", 0, 80, 0, 116, [(0, "#ffffff", 0.95), (1, "#ffffff", 0.1)]))
body = (f'  <circle cx="128" cy="128" r="64" fill="{OUT}"/>\n'
        '  <circle cx="128" cy="128" r="59" fill="url(#rim)"/>\n'
        '  <circle cx="128" cy="128" r="51" fill="url(#core)"/>\n'
        # a thin ring of light inside the rim: glowing, not painted
        '  <circle cx="128" cy="128" r="51" fill="none" stroke="#fff8d8" stroke-width="3.5" '
        'stroke-opacity="0.85"/>\n'
        # gloss on the upper left
        '  <ellipse cx="108" cy="98" rx="26" ry="15" transform="rotate(-32 108 98)" fill="url(#gloss)"/>\n'
        # bounce light along the lower rim
        '  <path d="M86 160 C102 182 154 182 170 160 C154 172 102 172 86 160 Z" fill="#fff2b8" '
        'opacity="0.75"/>\n'
        + sparkle(150, 90, 9, "#ffffff"))
put("player", "player_body", svg(28, 28, "0 0 256 256", body, defs))

# ---------------------------------------------------------------- player_body_glow
defs = radial("halo", C, C, 128, [(0, "#ffffff", 1), (0.5, "#ffffff", 0.85), (0.6, "#ffffff", 0.5),
                                  (0.76, "#ffffff", 0.18), (1, "#ffffff", 0)])
body = '  <circle cx="128" cy="128" r="128" fill="url(#halo)"/>\n'
put("player", "player_body_glow", svg(28, 28, "0 0 256 256", body, defs))


# ================================================================ ability looks
# All share the body's 28-unit canvas and centre, so each is a child at the body's centre.

# ---------------------------------------------------------------- look_frost (1)
ICE_D = "#1f5670"
defs = (linear("ice", 0, 0, 256, 256, [(0, "#ffffff", 1), (0.5, "#c9f3ff", 1), (1, "#6fcbe8", 1)])
        + radial("chill", C, C, 84, [(0, "#bff2ff", 0), (0.7, "#bff2ff", 0), (0.78, "#bff2ff", 0.6),
                                     (0.88, "#e6fbff", 0.35), (1, "#bff2ff", 0)]))
body = '  <circle cx="128" cy="128" r="84" fill="url(#chill)"/>\n'
# frost crust over the lower orb: a pale sheet with an icy jagged top edge
crust = []
for i in range(15):
    a = 104 + i * (152 / 14)
    r = 60 if i % 2 == 0 else 44
    crust.append(pol(r, a))
body += ('  <path d="M' + pt(pol(60, 100)) + ' L' + ' L'.join(pt(p) for p in crust)
         + ' L' + pt(pol(60, 260)) + ' A60 60 0 0 0 ' + pt(pol(60, 100)) + ' Z" fill="#aeeaff" '
         f'stroke="#eafcff" stroke-width="3" stroke-linejoin="round" opacity="0.75"/>\n')
shards = [(-62, 46, 20), (-24, 58, 24), (14, 40, 18), (52, 54, 22), (96, 38, 18), (138, 44, 20),
          (186, 36, 16), (226, 48, 20), (268, 40, 18)]
for a, ln, w in shards:
    base0 = pol(52, a - w * 0.45)
    base1 = pol(52, a + w * 0.45)
    side0 = pol(62 + ln * 0.55, a - w * 0.32)
    side1 = pol(62 + ln * 0.55, a + w * 0.32)
    tip = pol(62 + ln, a)
    d = "M" + " L".join(pt(p) for p in (base0, side0, tip, side1, base1)) + " Z"
    body += f'  <path d="{d}" fill="url(#ice)" stroke="{ICE_D}" stroke-width="3" stroke-linejoin="round"/>\n'
    # the lit facet
    mid = pol(56, a)
    d2 = "M" + " L".join(pt(p) for p in (mid, pol(62 + ln * 0.55, a - w * 0.3), tip)) + " Z"
    body += f'  <path d="{d2}" fill="#ffffff" opacity="0.8"/>\n'
for (x, y, r) in ((74, 74, 10), (190, 188, 8), (88, 196, 7)):
    for k in range(3):
        p0 = pol(r, k * 60, x, y)
        p1 = pol(r, k * 60 + 180, x, y)
        body += (f'  <path d="M{pt(p0)} L{pt(p1)}" stroke="#ffffff" stroke-width="3" '
                 'stroke-linecap="round"/>\n')
put("player", "look_frost", svg(28, 28, "0 0 256 256", body, defs))

# ---------------------------------------------------------------- look_health (2)
G_D = "#145c27"
defs = (radial("aura", C, C, 90, [(0, "#8dff9e", 0), (0.68, "#8dff9e", 0), (0.74, "#8dff9e", 0.7),
                                  (0.86, "#baffc4", 0.3), (1, "#8dff9e", 0)])
        + linear("grn", 0, 92, 0, 164, [(0, "#9dff8f", 1), (0.5, "#3fd35a", 1), (1, "#1e9a3c", 1)]))
body = '  <circle cx="128" cy="128" r="90" fill="url(#aura)"/>\n'
cross = "M114 88 L142 88 L142 114 L168 114 L168 142 L142 142 L142 168 L114 168 L114 142 L88 142 L88 114 L114 114 Z"
body += f'  <path d="{cross}" fill="#ffffff" stroke="#ffffff" stroke-width="12" stroke-linejoin="round"/>\n'
body += f'  <path d="{cross}" fill="url(#grn)" stroke="{G_D}" stroke-width="4" stroke-linejoin="round"/>\n'
body += '  <path d="M118 93 L138 93 L138 118 L163 118 L163 124 L118 124 Z" fill="#ffffff" opacity="0.55"/>\n'


for (x, y, s) in ((54, 70, 15), (204, 62, 12), (212, 176, 10)):
    body += (f'  <path d="{heart(x, y, s)}" fill="#4fe06a" stroke="#ffffff" stroke-width="4" '
             'stroke-linejoin="round"/>\n')
    body += sparkle(x - s * 0.4, y - s * 0.35, s * 0.3, "#ffffff")
body += sparkle(60, 190, 9, "#d6ffd9")
put("player", "look_health", svg(28, 28, "0 0 256 256", body, defs))

# ---------------------------------------------------------------- look_ironshell (3)
ST_D = "#1c1e23"
defs = (linear("steel", 0, 60, 0, 196, [(0, "#b6bcc5", 1), (0.45, "#6d737c", 1), (1, "#3a3d44", 1)])
        + linear("band", 0, 110, 0, 160, [(0, "#a4aab3", 1), (0.5, "#676d76", 1), (1, "#41444b", 1)])
        + linear("mer", 100, 0, 156, 0, [(0, "#8a9099", 1), (0.45, "#b3b9c1", 1), (1, "#4f535a", 1)]))
# the rim band
ring = circle_path(C, C, 70) + " " + circle_path(C, C, 54, reverse=True)
body = f'  <path d="{ring}" fill="url(#steel)" fill-rule="evenodd" stroke="{ST_D}" stroke-width="4"/>\n'
# equator band, curved as if wrapping the sphere seen a little from above
body += (f'  <path d="M56 114 Q128 150 200 114 L200 142 Q128 178 56 142 Z" fill="url(#band)" '
         f'stroke="{ST_D}" stroke-width="4" stroke-linejoin="round"/>\n')
# meridian strap
body += (f'  <path d="M112 58 Q96 128 112 198 L140 198 Q124 128 140 58 Z" fill="url(#mer)" '
         f'stroke="{ST_D}" stroke-width="4" stroke-linejoin="round"/>\n')
# highlight along the top of the rim band
body += '  <path d="M78 86 A66 66 0 0 1 178 86" fill="none" stroke="#e3e7ec" stroke-width="3" opacity="0.7"/>\n'


def rivet(x, y, r=5):
    return (f'  <circle cx="{f(x)}" cy="{f(y)}" r="{f(r)}" fill="#d5dae0" stroke="{ST_D}" stroke-width="2"/>\n'
            f'  <circle cx="{f(x - r * 0.3)}" cy="{f(y - r * 0.3)}" r="{f(r * 0.35)}" fill="#ffffff"/>\n')


for i in range(12):
    x, y = pol(62, i * 30 + 15)
    body += rivet(x, y)
for t in (0.2, 0.8):
    x = 56 + (200 - 56) * t
    y = 128 + 18 * (1 - (2 * t - 1) ** 2)
    body += rivet(x, y)
for y in (84, 172):
    body += rivet(114 + 12 - 3 * (1 - ((y - 128) / 70) ** 2) * 4, y)
body += rivet(120, 146)
put("player", "look_ironshell", svg(28, 28, "0 0 256 256", body, defs))

# ---------------------------------------------------------------- look_arrows (4)
WOOD = "#8a5526"
W_D = "#2f2018"
# one arrow pointing straight up, its nock on the orb's rim; turned for the other seven
arrow = (f'    <path d="M125 30 L131 30 L131 70 L125 70 Z" fill="{WOOD}" stroke="{W_D}" stroke-width="2.5"/>\n'
         f'    <path d="M128 6 L139 28 L128 24 L117 28 Z" fill="#eef1f5" stroke="{W_D}" '
         'stroke-width="3" stroke-linejoin="round"/>\n'
         '    <path d="M128 10 L128 24" stroke="#9aa3ad" stroke-width="2"/>\n'
         f'    <path d="M125 54 L116 62 L116 76 L125 70 Z" fill="#fff3c4" stroke="{W_D}" stroke-width="2.5" '
         'stroke-linejoin="round"/>\n'
         f'    <path d="M131 54 L140 62 L140 76 L131 70 Z" fill="#f0b43c" stroke="{W_D}" stroke-width="2.5" '
         'stroke-linejoin="round"/>\n')
body = ""
for i in range(8):
    a = i * 45 + 22.5
    body += f'  <g transform="rotate({f(a)} 128 128)">\n{arrow}  </g>\n'
put("player", "look_arrows", svg(28, 28, "0 0 256 256", body))

# ---------------------------------------------------------------- look_bomb (5)
defs = radial("blast", C, C, 96, [(0, "#ffe27a", 1), (0.62, "#ffe27a", 1), (0.74, "#ffb02e", 1),
                                  (0.88, "#ff7a1a", 1), (1, "#d8401a", 1)])
jit = [1.0, 0.86, 0.95, 0.8, 1.04, 0.9, 0.84, 0.98]
outer = star(C, C, 16, 96, 76, rot=5, jitter=jit)
hole = circle_path(C, C, 62, reverse=True)
body = (f'  <path d="{outer} {hole}" fill="url(#blast)" fill-rule="evenodd" stroke="#7a2a0c" '
        'stroke-width="4" stroke-linejoin="round"/>\n')
inner = star(C, C, 16, 80, 70, rot=16, jitter=[1.0, 0.92, 0.97])
body += (f'  <path d="{inner} {hole}" fill="#fff1a8" fill-rule="evenodd" opacity="0.75"/>\n')
# fuse cap and fuse on top
body += f'  <rect x="112" y="52" width="32" height="18" rx="4" fill="#4a4d55" stroke="{ST_D}" stroke-width="4"/>\n'
body += '  <rect x="116" y="55" width="10" height="6" rx="2" fill="#9aa1ab"/>\n'
body += (f'  <path d="{tapered((128, 54), (126, 36), (140, 24), (158, 22), 10, 7)}" fill="#5a3f2a" '
         f'stroke="{W_D}" stroke-width="3" stroke-linejoin="round"/>\n')
body += f'  <path d="{star(162, 20, 8, 18, 7, rot=10, jitter=[1, 0.7])}" fill="#ff9a1f"/>\n'
body += f'  <path d="{star(162, 20, 8, 11, 5, rot=32)}" fill="#fff27a"/>\n'
body += '  <circle cx="162" cy="20" r="4" fill="#ffffff"/>\n'
for (x, y, r) in ((186, 30, 4), (180, 8, 3), (142, 8, 3), (194, 14, 2.5)):
    body += f'  <circle cx="{x}" cy="{y}" r="{r}" fill="#ffe27a"/>\n'
put("player", "look_bomb", svg(28, 28, "0 0 256 256", body, defs))

# ---------------------------------------------------------------- look_crown (6)
GOLD_D = "#5a3508"
defs = (linear("gold", 0, 18, 0, 82, [(0, "#fff4b0", 1), (0.45, "#ffc93c", 1), (1, "#c77b10", 1)])
        + linear("band2", 0, 60, 0, 84, [(0, "#ffd968", 1), (1, "#b86a0c", 1)]))
crown = ("M84 80 L78 34 L102 54 L114 24 L128 48 L142 24 L154 54 L178 34 L172 80 "
         "Q128 70 84 80 Z")
body = f'  <g transform="rotate(-10 128 64)">\n'
body += f'    <path d="{crown}" fill="url(#gold)" stroke="{GOLD_D}" stroke-width="4.5" stroke-linejoin="round"/>\n'
body += (f'    <path d="M84 80 Q128 70 172 80 L171 92 Q128 82 85 92 Z" fill="url(#band2)" stroke="{GOLD_D}" '
         'stroke-width="4.5" stroke-linejoin="round"/>\n')
body += '    <path d="M86 76 L82 42 L96 54 Z" fill="#ffffff" opacity="0.45"/>\n'
for (x, y) in ((78, 34), (114, 24), (142, 24), (178, 34)):
    body += f'    <circle cx="{x}" cy="{y}" r="6" fill="#ffe27a" stroke="{GOLD_D}" stroke-width="3"/>\n'
body += f'    <circle cx="128" cy="60" r="8" fill="#d8323c" stroke="{GOLD_D}" stroke-width="3"/>\n'
body += '    <circle cx="125.5" cy="57.5" r="2.6" fill="#ffffff" opacity="0.8"/>\n'
for x in (104, 152):
    body += f'    <path d="M{x} 56 L{x + 6} 63 L{x} 70 L{x - 6} 63 Z" fill="#3a7fe0" stroke="{GOLD_D}" stroke-width="2.5" stroke-linejoin="round"/>\n'
body += "  </g>\n"
for (x, y, r) in ((46, 96, 16), (212, 90, 12), (206, 192, 15), (52, 186, 10), (196, 40, 8)):
    body += sparkle(x, y, r + 3, "#ffd54a")
    body += sparkle(x, y, r, "#ffffff", core="#fff6c8")
put("player", "look_crown", svg(28, 28, "0 0 256 256", body, defs))

# ---------------------------------------------------------------- look_blades (7)
defs = linear("blade", 40, 40, 216, 216, [(0, "#ffffff", 1), (0.45, "#c9d1da", 1), (1, "#7b8794", 1)])
body = ""
# motion swooshes behind the blades
for k in range(3):
    a0 = k * 120 + 70
    p0, p1 = pol(106, a0), pol(106, a0 + 46)
    body += (f'  <path d="M{pt(p0)} A106 106 0 0 1 {pt(p1)}" fill="none" stroke="#ffffff" stroke-width="7" '
             'stroke-linecap="round" opacity="0.4"/>\n')
    p0, p1 = pol(92, a0 + 6), pol(92, a0 + 36)
    body += (f'  <path d="M{pt(p0)} A92 92 0 0 1 {pt(p1)}" fill="none" stroke="#ffffff" stroke-width="4" '
             'stroke-linecap="round" opacity="0.3"/>\n')
body += (f'  <path d="{circle_path(C, C, 71)} {circle_path(C, C, 62, True)}" fill="#a9b3be" fill-rule="evenodd" '
         'stroke="#2f3440" stroke-width="3.5"/>\n')
for k in range(3):
    a = k * 120 + 20
    # a bent, boomerang-like blade: wide root on the ring, hooking forward (clockwise) to a point
    b0 = pol(68, a - 20)
    b1 = pol(68, a + 20)
    tip = pol(118, a + 58)
    c_out0 = pol(106, a - 14)
    c_out1 = pol(122, a + 22)
    c_in0 = pol(100, a + 50)
    c_in1 = pol(84, a + 30)
    d = (f"M{pt(b0)} C{pt(c_out0)} {pt(c_out1)} {pt(tip)} C{pt(c_in0)} {pt(c_in1)} {pt(b1)} "
         f"A68 68 0 0 0 {pt(b0)} Z")
    body += f'  <path d="{d}" fill="url(#blade)" stroke="#2f3440" stroke-width="4" stroke-linejoin="round"/>\n'
    # the bright cutting edge
    e0, e1, e2 = pol(84, a - 12), pol(110, a + 8), pol(114, a + 48)
    body += (f'  <path d="M{pt(e0)} Q{pt(e1)} {pt(e2)}" fill="none" stroke="#ffffff" stroke-width="4" '
             'stroke-linecap="round" opacity="0.95"/>\n')
    hx, hy = pol(67, a)
    body += f'  <circle cx="{f(hx)}" cy="{f(hy)}" r="6.5" fill="#f0b43c" stroke="#2f3440" stroke-width="2.5"/>\n'
put("player", "look_blades", svg(28, 28, "0 0 256 256", body, defs))

# ---------------------------------------------------------------- look_fire (8)


def flame_ring(r_base, heights, lean, rot=0.0):
    """Tongues all round the orb, longest on top, each leaning upwards."""
    n = len(heights)
    pts = []
    for i in range(n):
        a = rot + i * 360.0 / n
        h = heights[i]
        # valley on the base circle, then a tongue tip pushed out and up
        v = pol(r_base, a)
        t = pol(r_base + h, a + 360.0 / n / 2)
        t = (t[0], t[1] - lean * h)
        pts.append((v, t))
    d = f"M{pt(pts[0][0])}"
    for i in range(n):
        v, t = pts[i]
        vn = pts[(i + 1) % n][0]
        a = rot + i * 360.0 / n
        c0 = pol(r_base + heights[i] * 0.55, a + 360.0 / n * 0.15)
        c0 = (c0[0], c0[1] - lean * heights[i] * 0.6)
        c1 = pol(r_base + heights[i] * 0.35, a + 360.0 / n * 0.9)
        c1 = (c1[0], c1[1] - lean * heights[i] * 0.3)
        d += f" Q{pt(c0)} {pt(t)} Q{pt(c1)} {pt(vn)}"
    return d + " Z"


def heights(n, top, bottom, wobble):
    out = []
    for i in range(n):
        a = math.radians((i + 0.5) * 360.0 / n)
        up = (math.cos(a) + 1) / 2  # 1 on top, 0 below
        out.append((bottom + (top - bottom) * up ** 1.3) * wobble[i % len(wobble)])
    return out


defs = (linear("fl0", 0, 0, 0, 200, [(0, "#ffb02e", 1), (0.6, "#f0541a", 1), (1, "#b8260e", 1)])
        + linear("fl1", 0, 10, 0, 200, [(0, "#ffe066", 1), (0.7, "#ff9a1f", 1), (1, "#ff7a1a", 1)]))
hole = circle_path(C, C, 56, reverse=True)
body = (f'  <path d="{flame_ring(60, heights(11, 38, 12, [1, 0.8, 1.08, 0.9]), 0.5, rot=-8)} {hole}" '
        'fill="url(#fl0)" fill-rule="evenodd" stroke="#6e1a08" stroke-width="3.5" stroke-linejoin="round"/>\n')
body += (f'  <path d="{flame_ring(60, heights(11, 27, 6, [1.05, 0.85, 1, 0.9]), 0.45, rot=8)} {hole}" '
         'fill="url(#fl1)" fill-rule="evenodd"/>\n')
body += (f'  <path d="{flame_ring(60, heights(11, 15, 3, [1, 0.8]), 0.45, rot=-2)} {hole}" '
         'fill="#fff6b8" fill-rule="evenodd" opacity="0.9"/>\n')
for (x, y, r) in ((92, 24, 5), (168, 18, 4), (204, 54, 3.5), (56, 48, 3.5)):
    body += f'  <circle cx="{x}" cy="{y}" r="{r + 3}" fill="#ff8a1c" opacity="0.5"/>\n'
    body += f'  <circle cx="{x}" cy="{y}" r="{r}" fill="#ffe066"/>\n'
put("player", "look_fire", svg(28, 28, "0 0 256 256", body, defs))

# ---------------------------------------------------------------- look_shadow (9)


def curl(cx, cy, r0, r1, a0, a1, w0, w1, n=24):
    """A tapered spiral: smoke that curls in on itself."""
    pts = []
    for i in range(n + 1):
        t = i / n
        r = r0 + (r1 - r0) * t
        a = math.radians(a0 + (a1 - a0) * t)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return ribbon(pts, lambda t: w0 + (w1 - w0) * t)


body = ""
# smoke pooling under the orb: soft-edged puffs
defs = ""
for i, (x, y, r, col, op) in enumerate(((84, 188, 34, "#3b1a6b", 0.85), (128, 200, 38, "#2c1450", 0.9),
                                        (172, 188, 34, "#3b1a6b", 0.85), (58, 164, 24, "#5a2e9a", 0.8),
                                        (198, 164, 24, "#5a2e9a", 0.8))):
    defs += radial(f"puff{i}", x, y, r, [(0, col, op), (0.55, col, op * 0.75), (1, col, 0)])
    body += f'  <circle cx="{x}" cy="{y}" r="{r}" fill="url(#puff{i})"/>\n'
# the orb's lower half in shadow
body += ('  <path d="M67 134 C80 168 110 188 128 188 C150 188 178 170 189 134 C172 158 150 166 128 166 '
         'C104 166 84 156 67 134 Z" fill="#1e0a38" opacity="0.6"/>\n')
body += '  <circle cx="128" cy="128" r="66" fill="none" stroke="#4a1f80" stroke-width="6" opacity="0.8"/>\n'
# wisps rising up both sides and curling at their ends
wisps = [
    ((70, 176), (34, 156), (30, 108), (48, 84), 20, 8, "#5a2e9a", 0.75),
    ((186, 176), (222, 156), (226, 108), (208, 84), 20, 8, "#5a2e9a", 0.75),
    ((96, 66), (92, 46), (104, 32), (118, 28), 12, 6, "#7a4cc2", 0.7),
    ((150, 64), (160, 44), (176, 34), (186, 40), 10, 5, "#7a4cc2", 0.6),
]
for p0, p1, p2, p3, w0, w1, col, op in wisps:
    body += f'  <path d="{tapered(p0, p1, p2, p3, w0, w1, n=20)}" fill="{col}" opacity="{op}"/>\n'
# the curls that finish them
body += f'  <path d="{curl(62, 84, 14, 3, 180, 180 + 300, 8, 2)}" fill="#5a2e9a" opacity="0.75"/>\n'
body += f'  <path d="{curl(194, 84, 14, 3, 0, -300, 8, 2)}" fill="#5a2e9a" opacity="0.75"/>\n'
body += f'  <path d="{curl(120, 40, 12, 3, 90, 90 - 300, 6, 2)}" fill="#7a4cc2" opacity="0.7"/>\n'
body += f'  <path d="{curl(180, 52, 10, 2, 270, 270 + 280, 5, 1.5)}" fill="#7a4cc2" opacity="0.6"/>\n'
# thinner lighter strands in front
body += f'  <path d="{tapered((64, 130), (44, 120), (40, 96), (58, 90), 8, 2)}" fill="#9a6ee0" opacity="0.6"/>\n'
body += f'  <path d="{tapered((192, 130), (212, 120), (216, 96), (198, 90), 8, 2)}" fill="#9a6ee0" opacity="0.6"/>\n'
for (x, y, r) in ((34, 150, 5), (222, 150, 4), (128, 234, 5), (70, 40, 3.5), (212, 50, 3)):
    body += f'  <circle cx="{x}" cy="{y}" r="{r}" fill="#c9a6ff" opacity="0.85"/>\n'
put("player", "look_shadow", svg(28, 28, "0 0 256 256", body, defs))

# ---------------------------------------------------------------- look_spark (10)


def bolt(points, glow="#29c6ff", core="#fffbb0", wg=12, wc=4.5):
    d = "M" + " L".join(pt(p) for p in points)
    return (f'  <path d="{d}" fill="none" stroke="{glow}" stroke-width="{wg}" stroke-linejoin="round" '
            'stroke-linecap="round" opacity="0.55"/>\n'
            f'  <path d="{d}" fill="none" stroke="{core}" stroke-width="{wc}" stroke-linejoin="round" '
            'stroke-linecap="round"/>\n')


body = f'  <circle cx="128" cy="128" r="70" fill="none" stroke="#29c6ff" stroke-width="6" opacity="0.4"/>\n'
arcs = [
    [pol(60, -40), pol(80, -50), pol(76, -62), pol(98, -72), pol(94, -82), pol(114, -90)],
    [pol(60, 30), pol(84, 22), pol(88, 36), pol(110, 30), pol(118, 42)],
    [pol(60, 110), pol(80, 118), pol(76, 130), pol(100, 136), pol(96, 148), pol(120, 152)],
    [pol(60, 200), pol(82, 192), pol(86, 206), pol(108, 200), pol(116, 214)],
    [pol(60, 262), pol(80, 270), pol(76, 282), pol(102, 286)],
]
for pts in arcs:
    body += bolt(pts)
# one arc across the orb's face
body += bolt([(86, 112), (108, 128), (118, 110), (142, 136), (150, 118), (172, 140)], wg=10, wc=4)
for (x, y, r) in ((128, 18, 8), (212, 172, 7), (34, 104, 7)):
    body += sparkle(x, y, r + 4, "#29c6ff")
    body += sparkle(x, y, r, "#ffffff")
put("player", "look_spark", svg(28, 28, "0 0 256 256", body))


# ================================================================ effects (white where code tints)

# ---------------------------------------------------------------- fx_flash
# One ray, base at the bottom centre, fading out towards the tip. The code scales and tints it.
defs = (linear("rayo", 0, 512, 0, 0, [(0, "#ffffff", 0.75), (0.5, "#ffffff", 0.45), (1, "#ffffff", 0)])
        + linear("rayi", 0, 512, 0, 0, [(0, "#ffffff", 1), (0.55, "#ffffff", 0.7), (1, "#ffffff", 0)]))
body = ('  <path d="M16 512 C4 500 0 472 0 444 L14 6 Q16 0 18 6 L32 444 C32 472 28 500 16 512 Z" '
        'fill="url(#rayo)"/>\n'
        '  <path d="M16 508 C10 498 8 478 8 456 L15.2 12 Q16 8 16.8 12 L24 456 C24 478 22 498 16 508 Z" '
        'fill="url(#rayi)"/>\n')
put("player", "fx_flash", svg(1, 16, "0 0 32 512", body, defs))

# ---------------------------------------------------------------- fx_ring
defs = radial("wave", C, C, 126, [(0, "#ffffff", 0), (0.62, "#ffffff", 0), (0.8, "#ffffff", 0.22),
                                  (0.9, "#ffffff", 0.6), (0.95, "#ffffff", 0.9), (1, "#ffffff", 0)])
body = ('  <circle cx="128" cy="128" r="126" fill="url(#wave)"/>\n'
        '  <circle cx="128" cy="128" r="116" fill="none" stroke="#ffffff" stroke-width="8"/>\n')
put("player", "fx_ring", svg(16, 16, "0 0 256 256", body, defs))

# ---------------------------------------------------------------- fx_spark
defs = radial("sh", 32, 32, 20, [(0, "#ffffff", 0.7), (1, "#ffffff", 0)])
body = '  <circle cx="32" cy="32" r="20" fill="url(#sh)"/>\n'
body += (f'  <path d="{star(32, 32, 4, 22, 6, rot=45)}" fill="#ffffff" opacity="0.7"/>\n')
body += ('  <path d="M32 1 Q35 29 63 32 Q35 35 32 63 Q29 35 1 32 Q29 29 32 1 Z" fill="#ffffff"/>\n'
         '  <circle cx="32" cy="32" r="6" fill="#ffffff"/>\n')
put("player", "fx_spark", svg(4, 4, "0 0 64 64", body, defs))

# ---------------------------------------------------------------- fx_ember
defs = radial("em", 32, 32, 31, [(0, "#ffffff", 1), (0.22, "#fff4b0", 1), (0.42, "#ffc83c", 1),
                                 (0.66, "#ff8a1c", 0.75), (1, "#e0401a", 0)])
body = '  <circle cx="32" cy="32" r="31" fill="url(#em)"/>\n'
put("player", "fx_ember", svg(3, 3, "0 0 64 64", body, defs))

# ---------------------------------------------------------------- fx_smoke
# A grey puff, lighter on top, soft all round: built from overlapping soft discs.
defs = ""
body = ""
lobes = ((128, 150, 96, "#8a8a8a", 0.75), (92, 124, 66, "#9c9c9c", 0.8), (162, 118, 70, "#a4a4a4", 0.8),
         (124, 92, 62, "#b8b8b8", 0.85), (150, 160, 56, "#828282", 0.6))
for i, (x, y, r, col, op) in enumerate(lobes):
    defs += radial(f"lobe{i}", x, y, r, [(0, col, op), (0.6, col, op * 0.7), (1, col, 0)])
    body += f'  <circle cx="{x}" cy="{y}" r="{r}" fill="url(#lobe{i})"/>\n'
put("player", "fx_smoke", svg(12, 12, "0 0 256 256", body, defs))

# ---------------------------------------------------------------- fx_debris
defs = (radial("dglow", 32, 32, 31, [(0, "#ffb02e", 0.55), (1, "#ffb02e", 0)])
        + linear("shard", 14, 10, 50, 54, [(0, "#fffbe0", 1), (0.4, "#ffd24a", 1), (1, "#e0701a", 1)]))
body = ('  <circle cx="32" cy="32" r="31" fill="url(#dglow)"/>\n'
        '  <path d="M36 3 L50 24 L34 61 L16 36 Z" fill="url(#shard)" stroke="#8a3a0c" stroke-width="2.5" '
        'stroke-linejoin="round"/>\n'
        '  <path d="M36 9 L45 24 L31 40 Z" fill="#ffffff" opacity="0.85"/>\n')
put("player", "fx_debris", svg(3, 3, "0 0 64 64", body, defs))

# ================================================================ HUD

# ---------------------------------------------------------------- hud_bar_fill
# Flat white (the code sets the colour); the body sits a little under full opacity so the
# white highlight stays visible once tinted.
body = ('  <rect x="0" y="0" width="512" height="64" rx="30" fill="#ffffff" opacity="0.84"/>\n'
        '  <rect x="16" y="10" width="480" height="18" rx="9" fill="#ffffff" opacity="0.8"/>\n'
        '  <rect x="30" y="12" width="300" height="5" rx="2.5" fill="#ffffff"/>\n')
put("hud", "hud_bar_fill", svg(512, 64, "0 0 512 64", body))

# ---------------------------------------------------------------- hud_bar_stroke
# 544 x 68: the 512 x 64 fill sits centred in it; the frame overlaps the fill's edge a little.
IRON_D = "#17151b"
defs = (linear("iron", 0, 0, 0, 68, [(0, "#d4d8de", 1), (0.35, "#8e949c", 1), (0.65, "#5e636b", 1),
                                      (1, "#34373d", 1)])
        + linear("brass", 0, 0, 0, 68, [(0, "#ffe7a0", 1), (0.5, "#d9a13a", 1), (1, "#8a5a16", 1)]))
outer = "M34 1 L510 1 A33 33 0 0 1 510 67 L34 67 A33 33 0 0 1 34 1 Z"
hole = "M44 10 L44 58 L500 58 A24 24 0 0 0 500 10 Z M44 10 A24 24 0 0 0 44 58"
hole = "M44 10 A24 24 0 0 0 44 58 L500 58 A24 24 0 0 0 500 10 Z"
body = (f'  <path d="{outer} {hole}" fill="{IRON_D}" fill-rule="evenodd"/>\n')
band_o = "M34 4 L510 4 A30 30 0 0 1 510 64 L34 64 A30 30 0 0 1 34 4 Z"
band_i = "M44 13 A21 21 0 0 0 44 55 L500 55 A21 21 0 0 0 500 13 Z"
body += f'  <path d="{band_o} {band_i}" fill="url(#iron)" fill-rule="evenodd"/>\n'
body += '  <path d="M40 6.5 L504 6.5" stroke="#ffffff" stroke-width="2" stroke-linecap="round" opacity="0.55"/>\n'
# brass end caps with a stud, the medieval touch
for (x, flip) in ((20, 1), (524, -1)):
    cap = (f"M{x + flip * 18} 6 L{x + flip * 18} 62 L{x} 62 A{28} {28} 0 0 {1 if flip > 0 else 0} {x} 6 Z")
    cap = (f"M{f(x + flip * 16)} 7 L{f(x + flip * 16)} 61 Q{f(x - flip * 16)} 61 {f(x - flip * 14)} 34 "
           f"Q{f(x - flip * 16)} 7 {f(x + flip * 16)} 7 Z")
    body += (f'  <path d="{cap}" fill="url(#brass)" stroke="{IRON_D}" stroke-width="3" '
             'stroke-linejoin="round"/>\n')
    body += f'  <circle cx="{x + flip * 1}" cy="34" r="7" fill="#fff1c0" stroke="{IRON_D}" stroke-width="2.5"/>\n'
    body += f'  <circle cx="{x + flip * 1 - 2}" cy="32" r="2.2" fill="#ffffff"/>\n'
# small rivets along the band
for x in range(84, 470, 64):
    body += f'  <circle cx="{x}" cy="8.5" r="2.4" fill="#e6e9ed" stroke="{IRON_D}" stroke-width="1.2"/>\n'
    body += f'  <circle cx="{x}" cy="59.5" r="2.4" fill="#aeb3ba" stroke="{IRON_D}" stroke-width="1.2"/>\n'
# dark lip around the opening so the fill's edge looks set into the frame
body += f'  <path d="{band_i}" fill="none" stroke="{IRON_D}" stroke-width="3"/>\n'
put("hud", "hud_bar_stroke", svg(544, 68, "0 0 544 68", body, defs))

# ---------------------------------------------------------------- hud_heart
hp = ("M64 116 C56 108 10 82 10 46 C10 24 26 10 44 10 C54 10 60 16 64 24 C68 16 74 10 84 10 "
      "C102 10 118 24 118 46 C118 82 72 108 64 116 Z")
body = (f'  <path d="{hp}" fill="#ffffff" opacity="0.78"/>\n'
        # a fuller lower body, so the heart reads as rounded
        '  <path d="M18 56 C30 84 56 102 64 108 C72 102 98 84 110 56 C104 70 84 92 64 100 C44 92 24 70 18 56 Z" '
        'fill="#ffffff" opacity="0.5"/>\n'
        '  <path d="M22 46 C22 30 32 22 44 22 C50 22 54 25 56 28 C46 28 32 34 28 54 Z" fill="#ffffff"/>\n'
        '  <circle cx="92" cy="32" r="6" fill="#ffffff"/>\n'
        f'  <path d="{hp}" fill="none" stroke="#2f2b33" stroke-width="6" stroke-linejoin="round"/>\n')
put("hud", "hud_heart", svg(128, 128, "0 0 128 128", body))

# ---------------------------------------------------------------- combo_burst
pts = []
n = 22
for i in range(2 * n):
    a = math.radians(i * 180.0 / n - 90)
    if i % 2 == 0:
        k = (1.0, 0.9, 0.96, 0.86)[(i // 2) % 4]
        rx, ry = 250 * k, 122 * k
    else:
        rx, ry = 204, 94
    pts.append((256 + rx * math.cos(a), 128 + ry * math.sin(a)))
burst = "M" + " L".join(pt(p) for p in pts) + " Z"
body = (f'  <path d="{burst}" fill="#ffffff" opacity="0.82" stroke="#2f2b33" stroke-width="5" '
        'stroke-linejoin="round"/>\n'
        f'  <path d="{burst}" fill="none" stroke="#2f2b33" stroke-width="5" stroke-linejoin="round"/>\n'
        '  <ellipse cx="256" cy="128" rx="196" ry="86" fill="#ffffff"/>\n'
        '  <path d="M96 104 C120 66 200 50 276 52 C210 60 138 76 110 112 Z" fill="#ffffff" opacity="0.9"/>\n')
put("hud", "combo_burst", svg(512, 256, "0 0 512 256", body))

for path, text in FILES.items():
    with open(path, "w") as fh:
        fh.write(text)
    print("wrote", path)
