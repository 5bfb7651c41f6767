#!/usr/bin/python3
# Writes the video ads' SVGs into data/sprites/ads/: the simulated ad service's card (a little
# advert of our own for "Sir Polish", a shield polish, with turning rays, a bobbing tin, a
# pulsing badge, a countdown disc, a progress bar, skip and close buttons) and the icons of the
# three rewarded-video buttons (one more chance, a new challenge, double stars), each with the
# small film badge that says "watch a video". Same outline, brass and wood as the screens.
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ui_art import ray_fan, DEEP, GOLD, INK, RED, RED_DARK, BLUE, brass, f, iron, linear, radial, rr, svg, wood  # noqa: E402

OUT_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "sprites", "ads")
CREAM = "#fff1c0"
TEAL = "#1f6f78"


def write(name, text):
    with open(os.path.join(OUT_DIR, name + ".svg"), "w") as fh:
        fh.write(text)


def star_points(cx, cy, r_out, r_in, n=5, turn=0):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        t = math.radians(turn + i * 180 / n)
        pts.append(f"{f(cx + r * math.sin(t))} {f(cy - r * math.cos(t))}")
    return "M" + " L".join(pts) + " Z"


# ---------------------------------------------------------------- the card

def backdrop():
    W, H = 960, 540
    defs = radial("sky", W / 2, H * 0.45, W * 0.7, [(0, "#3a7f8a"), (0.55, TEAL), (1, "#0f2f3a")])
    body = f'  <rect x="0" y="0" width="{W}" height="{H}" fill="url(#sky)"/>\n'
    # A chequer of faint diamonds, as on a herald's cloth.
    for j in range(7):
        for i in range(13):
            x, y = i * 80 + (40 if j % 2 else 0), j * 80 + 20
            body += (f'  <path d="M{f(x)} {f(y - 18)} L{f(x + 18)} {f(y)} L{f(x)} {f(y + 18)} L{f(x - 18)} {f(y)} Z" '
                     f'fill="#ffffff" opacity="0.05"/>\n')
    body += f'  <rect x="0" y="{H - 70}" width="{W}" height="70" fill="{DEEP}" opacity="0.35"/>\n'
    return svg(W, H, body, defs)


def rays():
    S = 1000
    c = S / 2
    return svg(S, S, ray_fan(c, "#fff6d0", 0.16))


def banner():
    W, H = 1200, 220
    defs = linear("red", 0, 20, 0, H - 20, [(0, "#d8424a"), (0.5, RED), (1, RED_DARK)])
    body = ""
    for side in (0, 1):  # the tails behind
        x = 0 if side == 0 else W
        s = 1 if side == 0 else -1
        body += (f'  <path d="M{f(x + s * 120)} 60 L{f(x + s * 6)} 60 L{f(x + s * 60)} 125 L{f(x + s * 6)} 190 '
                 f'L{f(x + s * 120)} 190 Z" fill="{RED_DARK}" stroke="{DEEP}" stroke-width="6" stroke-linejoin="round"/>\n')
    body += (f'  <path d="M90 30 Q{W / 2} 0 {W - 90} 30 L{W - 90} 170 Q{W / 2} 140 90 170 Z" fill="url(#red)" '
             f'stroke="{DEEP}" stroke-width="8" stroke-linejoin="round"/>\n')
    body += f'  <path d="M120 48 Q{W / 2} 20 {W - 120} 48" stroke="{GOLD}" stroke-width="5" fill="none"/>\n'
    body += f'  <path d="M120 152 Q{W / 2} 124 {W - 120} 152" stroke="{GOLD}" stroke-width="5" fill="none"/>\n'
    return svg(W, H, body, defs)


def tin():
    """The product: a round tin of shield polish with a shield on its label and a gleam."""
    W, H = 420, 420
    defs = iron("iron", 60, 380) + brass("brass", 120, 300) + linear("lid", 0, 40, 0, 140, [(0, "#e3e6ea"), (1, "#7a8088")])
    body = f'  <ellipse cx="210" cy="360" rx="170" ry="36" fill="{DEEP}" opacity="0.35"/>\n'
    body += (f'  <path d="M50 120 L50 330 Q210 390 370 330 L370 120 Z" fill="url(#iron)" stroke="{DEEP}" '
             f'stroke-width="8" stroke-linejoin="round"/>\n')
    body += (f'  <path d="M50 170 Q210 220 370 170 L370 290 Q210 340 50 290 Z" fill="url(#brass)" stroke="{DEEP}" '
             f'stroke-width="5"/>\n')
    body += f'  <ellipse cx="210" cy="120" rx="160" ry="46" fill="url(#lid)" stroke="{DEEP}" stroke-width="8"/>\n'
    body += f'  <ellipse cx="210" cy="112" rx="110" ry="26" fill="#ffffff" opacity="0.25"/>\n'
    # The shield on the label.
    body += (f'  <path d="M210 190 L262 206 Q262 270 210 300 Q158 270 158 206 Z" fill="{BLUE}" stroke="{DEEP}" '
             f'stroke-width="6" stroke-linejoin="round"/>\n')
    body += f'  <path d="M210 200 L210 290 M170 232 L250 232" stroke="{GOLD}" stroke-width="8"/>\n'
    # A sparkle on the lid.
    body += f'  <path d="{star_points(300, 90, 34, 8, 4)}" fill="#ffffff"/>\n'
    return svg(W, H, body, defs)


def badge():
    S = 300
    defs = brass("brass", 10, S - 10)
    body = f'  <path d="{star_points(S / 2, S / 2, 140, 112, 14)}" fill="url(#brass)" stroke="{DEEP}" stroke-width="8" stroke-linejoin="round"/>\n'
    body += f'  <circle cx="{S / 2}" cy="{S / 2}" r="96" fill="{RED}" stroke="{DEEP}" stroke-width="6"/>\n'
    body += f'  <circle cx="{S / 2}" cy="{S / 2}" r="84" fill="none" stroke="{GOLD}" stroke-width="4"/>\n'
    return svg(S, S, body, defs)


def timer():
    S = 160
    defs = brass("brass", 4, S - 4)
    body = f'  <circle cx="80" cy="80" r="76" fill="url(#brass)" stroke="{DEEP}" stroke-width="6"/>\n'
    body += f'  <circle cx="80" cy="80" r="60" fill="{DEEP}" opacity="0.85"/>\n'
    return svg(S, S, body, defs)


def bar_frame():
    W, H = 1200, 48
    body = f'  <path d="{rr(2, 2, W - 4, H - 4, 20)}" fill="{DEEP}" opacity="0.8" stroke="{INK}" stroke-width="4"/>\n'
    return svg(W, H, body)


def bar_fill():
    W, H = 1200, 48
    defs = linear("gold", 0, 8, 0, H - 8, [(0, "#fff0a8"), (0.5, GOLD), (1, "#a06d14")])
    body = f'  <path d="{rr(8, 8, W - 16, H - 16, 14)}" fill="url(#gold)"/>\n'
    return svg(W, H, body, defs)


def skip_button():
    W, H = 340, 110
    defs = wood("wood", 10, H - 10) + iron("iron", 0, H)
    body = f'  <path d="{rr(2, 2, W - 4, H - 4, 24)}" fill="{DEEP}"/>\n'
    body += f'  <path d="{rr(6, 6, W - 12, H - 12, 20)}" fill="url(#iron)"/>\n'
    body += f'  <path d="{rr(16, 16, W - 32, H - 32, 14)}" fill="url(#wood)" stroke="{DEEP}" stroke-width="3"/>\n'
    for x in (W - 96, W - 62):  # two arrowheads: onwards
        body += f'  <path d="M{x} 34 L{x + 30} 55 L{x} 76 Z" fill="{CREAM}" stroke="{DEEP}" stroke-width="4" stroke-linejoin="round"/>\n'
    return svg(W, H, body, defs)


def close_button():
    S = 130
    defs = iron("iron", 0, S)
    body = f'  <circle cx="65" cy="65" r="62" fill="{DEEP}"/>\n'
    body += f'  <circle cx="65" cy="65" r="57" fill="url(#iron)"/>\n'
    body += f'  <circle cx="65" cy="65" r="44" fill="{RED}" stroke="{DEEP}" stroke-width="4"/>\n'
    for d in ("M45 45 L85 85", "M85 45 L45 85"):
        body += f'  <path d="{d}" stroke="{DEEP}" stroke-width="20" stroke-linecap="round"/>\n'
        body += f'  <path d="{d}" stroke="{CREAM}" stroke-width="10" stroke-linecap="round"/>\n'
    return svg(S, S, body, defs)


# ---------------------------------------------------------------- the ad buttons' icons

def film_badge(x, y, s=1.0):
    """A little film frame with a play arrow: "a video" in every ad button's corner."""
    w, h = 54 * s, 40 * s
    out = f'  <path d="{rr(x, y, w, h, 7 * s)}" fill="{DEEP}" stroke="{CREAM}" stroke-width="{f(3 * s)}"/>\n'
    for i in range(4):
        for yy in (y + 4 * s, y + h - 9 * s):
            out += f'  <rect x="{f(x + 6 * s + i * 12 * s)}" y="{f(yy)}" width="{f(6 * s)}" height="{f(5 * s)}" fill="{CREAM}" opacity="0.8"/>\n'
    out += (f'  <path d="M{f(x + w * 0.4)} {f(y + h * 0.32)} L{f(x + w * 0.66)} {f(y + h / 2)} '
            f'L{f(x + w * 0.4)} {f(y + h * 0.68)} Z" fill="{GOLD}"/>\n')
    return out


def icon_chance():
    """A heart with a plus: the body's life back."""
    S = 128
    defs = linear("heart", 0, 20, 0, 110, [(0, "#ff6f6f"), (1, RED_DARK)])
    body = (f'  <path d="M64 108 C20 78 10 54 22 36 C34 18 56 22 64 40 C72 22 94 18 106 36 C118 54 108 78 64 108 Z" '
            f'fill="url(#heart)" stroke="{DEEP}" stroke-width="7" stroke-linejoin="round"/>\n')
    body += f'  <path d="M64 50 L64 84 M47 67 L81 67" stroke="{CREAM}" stroke-width="10" stroke-linecap="round"/>\n'
    body += film_badge(70, 84, 1.0)
    return svg(S, S, body, defs)


def icon_swap():
    """Two arrows chasing round a scroll: another challenge."""
    S = 128
    body = (f'  <path d="{rr(38, 32, 52, 64, 6)}" fill="{CREAM}" stroke="{DEEP}" stroke-width="6"/>\n'
            f'  <path d="M48 50 L80 50 M48 62 L80 62 M48 74 L70 74" stroke="{INK}" stroke-width="4" stroke-linecap="round"/>\n')
    for start, end, tip in (("M22 58 A42 42 0 0 1 88 22", "", (88, 22, 1)), ("M106 70 A42 42 0 0 1 40 106", "", (40, 106, -1))):
        body += f'  <path d="{start}" fill="none" stroke="{DEEP}" stroke-width="14" stroke-linecap="round"/>\n'
        body += f'  <path d="{start}" fill="none" stroke="{GOLD}" stroke-width="7" stroke-linecap="round"/>\n'
        x, y, s = tip
        body += (f'  <path d="M{x - 2 * s} {y - 12 * s} L{x + 14 * s} {y + 2 * s} L{x - 4 * s} {y + 12 * s} Z" fill="{GOLD}" '
                 f'stroke="{DEEP}" stroke-width="4" stroke-linejoin="round"/>\n')
    body += film_badge(70, 84, 1.0)
    return svg(S, S, body)


def icon_double():
    """Two stars, the second over the first: the reward once more."""
    S = 128
    defs = brass("brass", 10, 118)
    body = f'  <path d="{star_points(46, 58, 38, 16)}" fill="url(#brass)" stroke="{DEEP}" stroke-width="6" stroke-linejoin="round" opacity="0.8"/>\n'
    body += f'  <path d="{star_points(78, 52, 44, 19)}" fill="url(#brass)" stroke="{DEEP}" stroke-width="6" stroke-linejoin="round"/>\n'
    body += f'  <path d="M70 36 L78 24" stroke="#fff6d0" stroke-width="5" stroke-linecap="round"/>\n'
    body += film_badge(70, 84, 1.0)
    return svg(S, S, body, defs)


def main():
    os.makedirs(OUT_DIR, exist_ok=True)
    write("ad_card_backdrop", backdrop())
    write("ad_card_rays", rays())
    write("ad_card_banner", banner())
    write("ad_card_tin", tin())
    write("ad_card_badge", badge())
    write("ad_card_timer", timer())
    write("ad_card_bar_frame", bar_frame())
    write("ad_card_bar_fill", bar_fill())
    write("ad_card_skip", skip_button())
    write("ad_card_close", close_button())
    write("ad_icon_chance", icon_chance())
    write("ad_icon_swap", icon_swap())
    write("ad_icon_double", icon_double())


if __name__ == "__main__":
    main()
