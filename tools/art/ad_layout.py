#!/usr/bin/env python3
# Writes the simulated ad service's video card (data/templates/ui/AdVideo.json): a full-screen
# advert of our own over everything, with its moving parts, countdown, progress bar, skip and
# close buttons. Canvas units on the 1920x1080 reference. Run it again after an edit.
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import jsonfmt  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "templates", "ui") + os.sep
CREAM = "#fff1c0"
INK = "#2f2b33"


def rt(pos=(0, 0), size=(100, 100), amin=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amin), "anchoredPosition": list(pos),
            "sizeDelta": list(size)}


def stretch():
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [0, 0],
            "sizeDelta": [0, 0]}


def img(sprite, ray=False, **kw):
    c = {"type": "Image", "sprite": sprite, "raycastTarget": ray}
    c.update(kw)
    return c


def text(s, size, align="MiddleCenter", **kw):
    c = {"type": "Text", "text": s, "fontSize": size, "bold": True, "alignment": align, "raycastTarget": False}
    c.update(kw)
    return c


def outline(d=3):
    return {"type": "Outline", "effectColor": INK, "effectDistance": [d, -d]}


def part(name, comps, children=(), active=True):
    o = {"name": name}
    if not active:
        o["active"] = False
    o["components"] = comps
    if children:
        o["children"] = list(children)
    return o


card = part("AdVideo", [
    {"type": "Canvas", "sortingOrder": 1000},
    {"type": "AdVideoCard", "countdown": "Timer/Count", "progress": "Bar/Fill", "skipButton": "Skip",
     "closeButton": "Close", "buttonSound": "AdButtonPress", "spinner": "Rays", "spinSpeed": 24,
     "bobber": "Tin", "bobHeight": 24, "bobRate": 0.8, "pulser": "Badge", "pulseScale": 0.09, "pulseRate": 1.6,
     "slider": "Banner", "slideFrom": [-1500, 0], "slideTime": 0.7},
    {"type": "AudioSource", "clip": "AdJingle", "loop": True, "playOnAwake": True, "volume": 0.7},
], [
    # Catches the finger: nothing under the video can be pressed while it plays.
    part("Backdrop", [stretch(), img("ad_card_backdrop", ray=True)]),
    part("Rays", [rt((0, 40), (1600, 1600)), img("ad_card_rays")]),
    part("Tin", [rt((-380, -60), (460, 460)), img("ad_card_tin", preserveAspect=True)]),
    part("Pitch", [rt((280, 60), (820, 200)), text("Shields that shine like the sun!", 64, color=CREAM, wrap=True,
                                                   bestFit=True, minSize=30), outline(4)]),
    part("Badge", [rt((360, -200), (300, 300)), img("ad_card_badge", preserveAspect=True)], [
        part("Label", [rt((0, 0), (170, 130)), text("Now with lemon!", 40, color=CREAM, wrap=True, bestFit=True,
                                                    minSize=20), outline(3)]),
    ]),
    part("Banner", [rt((0, 330), (1200, 220)), img("ad_card_banner", preserveAspect=True)], [
        part("Title", [rt((0, 10), (800, 120)), text("Sir Polish", 96, color=CREAM, wrap=False, bestFit=True,
                                                     minSize=40), outline(5)]),
    ]),
    part("Notice", [rt((190, -50), (340, 60), (0, 1)), text("Advertisement", 36, "MiddleLeft", color=CREAM,
                                                             wrap=False), outline(2)]),
    part("Timer", [rt((-110, -100), (160, 160), (1, 1)), img("ad_card_timer")], [
        part("Count", [rt((0, 0), (120, 100)), text("", 64, color=CREAM, wrap=False), outline(3)]),
    ]),
    part("Bar", [rt((0, 60), (1200, 48), (0.5, 0)), img("ad_card_bar_frame")], [
        part("Fill", [stretch(), img("ad_card_bar_fill", fillMethod="Horizontal")]),
    ]),
    part("Skip", [rt((-230, 170), (340, 110), (1, 0)), img("ad_card_skip", ray=True), {"type": "Button"}], [
        part("Label", [rt((-50, 0), (200, 80)), text("Skip", 52, color=CREAM, wrap=False), outline(3)]),
    ]),
    part("Close", [rt((-110, -100), (150, 150), (1, 1)), img("ad_card_close", ray=True), {"type": "Button"}]),
])

jsonfmt.write(OUT + "AdVideo.json", card)
