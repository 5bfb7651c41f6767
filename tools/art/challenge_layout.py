#!/usr/bin/env python3
# Writes the challenge text groups (data/templates/ui/Challenge*.json): the three lines of the
# menu's challenges window, of the pause menu's panel, and the floating strip under the game-over
# table that pays the rewards. Canvas units on the 1920x1080 reference. Run it again after an
# edit; ui_layout.py places the groups.
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import jsonfmt  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "templates", "ui") + os.sep
CREAM = "#fff1c0"
INK = "#2f2b33"
SLOTS = [("Easy", "Easy", "#5fb548", 50), ("Medium", "Medium", "#e0a030", 100), ("Hard", "Hard", "#d5483c", 200)]
CHECK_GREEN = "#58d24a"
STAR_YELLOW = "#ffd23c"


def rt(pos, size, amin=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amin), "anchoredPosition": list(pos),
            "sizeDelta": list(size)}


def img(sprite, color=None, **kw):
    c = {"type": "Image", "sprite": sprite, "raycastTarget": False}
    if color:
        c["color"] = color
    c.update(kw)
    return c


def text(s, size, align="MiddleLeft", **kw):
    c = {"type": "Text", "text": s, "fontSize": size, "bold": True, "alignment": align, "raycastTarget": False,
         "color": CREAM}
    c.update(kw)
    return c


def outline(d=3):
    return {"type": "Outline", "effectColor": INK, "effectDistance": [d, -d]}


def tag(caption, color, pos, size, font):
    return {"name": "Tag", "components": [rt(pos, size), img("ui_tag", color)],
            "children": [{"name": "Label", "components": [rt((-8, 0), (size[0] - 40, size[1] - 8)),
                                                          text(caption, font, "MiddleCenter", wrap=False, bestFit=True,
                                                               minSize=14), outline(2)]}]}


def group(name, lines, floating=False, extra=None):
    comp = {"type": "ChallengeTextController", "easyText": "Easy/Text", "mediumText": "Medium/Text",
            "hardText": "Hard/Text", "isFloating": floating}
    if not floating:
        comp["checks"] = [f"{s}/Check" for s, *_ in SLOTS]
    comp.update(extra or {})
    return {"name": name, "components": [rt((0, 0), (0, 0)), comp], "children": lines}


# ---------------------------------------------------------------- the menu's window
def window_line(i):
    slot, caption, color, reward = SLOTS[i]
    return {"name": slot, "components": [rt((0, 120 - 165 * i), (1100, 150)), img("ui_challenge_plate")],
            "children": [
                tag(caption, color, (-435, 0), (190, 72), 34),
                {"name": "Text", "components": [rt((10, 0), (620, 130)), text("", 40, wrap=True, bestFit=True, minSize=26,
                                                                              lineSpacing=1.05), outline()]},
                {"name": "Star", "components": [rt((380, 14), (60, 60)), img("ui_icon_star", preserveAspect=True)]},
                {"name": "Reward", "components": [rt((380, -36), (130, 44)), text(f"+{reward}", 32, "MiddleCenter", wrap=False,
                                                                                color="#ffe7a0"), outline(2)]},
                {"name": "Check", "active": False, "components": [rt((485, 0), (104, 104)),
                                                                  img("ui_check", CHECK_GREEN, preserveAspect=True)]},
                replace_button(i),
            ]}


def replace_button(i):
    """Watch a video for another challenge in this slot; shown while one is ready."""
    return {"name": "Replace", "components": [rt((600, 0), (104, 104)), img("ui_button_round", raycastTarget=True),
                                              {"type": "Button"},
                                              {"type": "AdButton", "adType": 2, "challengeIndex": i,
                                               "offerSound": "AdOfferSwap"}],
            "children": [{"name": "Icon", "components": [rt((0, 0), (76, 76)), img("ad_icon_swap", preserveAspect=True)]}]}


jsonfmt.write(OUT + "ChallengeWindowLines.json", group("Lines", [window_line(i) for i in range(3)]))


# ---------------------------------------------------------------- the pause menu's panel
def pause_line(i):
    slot, caption, color, _ = SLOTS[i]
    return {"name": slot, "components": [rt((0, 140 - 160 * i), (440, 150)), img("ui_challenge_plate")],
            "children": [
                tag(caption, color, (-128, 46), (150, 46), 26),
                {"name": "Text", "components": [rt((-5, -18), (400, 100)), text("", 30, wrap=True, bestFit=True, minSize=20),
                                                outline(2)]},
                {"name": "Check", "active": False, "components": [rt((180, 46), (60, 60)),
                                                                  img("ui_check", CHECK_GREEN, preserveAspect=True)]},
            ]}


jsonfmt.write(OUT + "ChallengePauseLines.json", group("Lines", [pause_line(i) for i in range(3)]))


# ---------------------------------------------------------------- the floating strip
def result_line(i):
    slot, caption, color, reward = SLOTS[i]
    return {"name": slot, "components": [rt((-500 + 500 * i, 0), (480, 140)), img("ui_challenge_plate"),
                                         {"type": "Floating", "floatTime": 0.5, "isConstant": True,
                                          "constantDirection": [0, -260], "bumpY": -20}],
            "children": [
                {"name": "Star", "components": [rt((-190, 18), (66, 66)),
                                                img("ui_challenge_star", STAR_YELLOW, preserveAspect=True), outline(2)]},
                {"name": "Reward", "components": [rt((-190, -34), (96, 36)), text(f"+{reward}", 26, "MiddleCenter", wrap=False,
                                                                                color="#ffe7a0"), outline(2)]},
                {"name": "Text", "components": [rt((45, 0), (360, 124)), text("", 32, wrap=True, bestFit=True, minSize=20),
                                                outline(2)]},
            ]}


results = group("Challenges", [result_line(i) for i in range(3)], True,
                {"movers": [f"{s}" for s, *_ in SLOTS], "stars": [f"{s}/Star" for s, *_ in SLOTS],
                 "starSprite": "ui_challenge_star", "checkSprite": "ui_check", "starColor": STAR_YELLOW,
                 "checkColor": CHECK_GREEN})
results["components"][0] = rt((0, -372), (1500, 150))
jsonfmt.write(OUT + "ChallengeResults.json", results)
