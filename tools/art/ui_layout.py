#!/usr/bin/env python3
# Writes the screens' templates (data/templates/ui/*.json): the UI canvas with the menu, the HUD,
# the pause menu, the top bar and the windows; the game-over screen and the statistics with their
# 11 + 11 result cells. Positions are canvas units on the 1920x1080 reference, scaled by height.
# Edit here and run it again; the scene checker then tells whether every name still resolves.
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import jsonfmt  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "templates", "ui") + os.sep
CREAM = "#fff1c0"
INK = "#2f2b33"

def rt(pos=(0, 0), size=(100, 100), amin=(0.5, 0.5), amax=None, pivot=None):
    r = {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax or amin)}
    if pivot: r["pivot"] = list(pivot)
    r["anchoredPosition"] = list(pos)
    r["sizeDelta"] = list(size)
    return r

def stretch(size=(0, 0), pos=(0, 0)):
    return rt(pos, size, (0, 0), (1, 1))

def img(sprite=None, color=None, ray=False, **kw):
    c = {"type": "Image"}
    if sprite: c["sprite"] = sprite
    if color: c["color"] = color
    c["raycastTarget"] = ray
    c.update(kw)
    return c

def text(s, size=48, align="MiddleCenter", bold=True, color=None, **kw):
    c = {"type": "Text", "text": s, "fontSize": size, "bold": bold, "alignment": align, "raycastTarget": False}
    if color: c["color"] = color
    c.update(kw)
    return c

def outline(d=3):
    return {"type": "Outline", "effectColor": INK, "effectDistance": [d, -d]}

def label(name, s, size=48, pos=(0, 0), box=(400, 90), amin=(0.5, 0.5), align="MiddleCenter", color=CREAM, **kw):
    return {"name": name, "components": [rt(pos, box, amin), text(s, size, align, color=color, **kw), outline()]}

def plank(name, caption, pos, amin, comps, size=(440, 128)):
    return {"name": name, "components": [rt(pos, size, amin), img("ui_button", ray=True),
                                          {"type": "Button"}] + comps,
            "children": [{"name": "Label", "components": [stretch((-40, -20)), text(caption, 50, color=CREAM, wrap=False, bestFit=True, minSize=24), outline()]}]}

def ad_plank(name, caption, pos, ad_type, icon, sound, size=(440, 128)):
    """A plank that asks for a rewarded video: the offer's icon (with its film badge) and caption,
    both kept inside the plank's metal rim."""
    w, h = size
    rim = round(0.3 * h)  # the plank sprite's metal frame and a margin, scaled with the plank
    icon_size = round(0.65 * h)
    icon_x = -w / 2 + rim + icon_size / 2
    left, right = icon_x + icon_size / 2 + 12, w / 2 - rim - 10
    return {"name": name, "components": [rt(pos, size), img("ui_button", ray=True), {"type": "Button"},
                                         {"type": "AdButton", "adType": ad_type, "offerSound": sound}],
            "children": [{"name": "Icon", "components": [rt((icon_x, 0), (icon_size, icon_size)), img(icon, preserveAspect=True)]},
                         {"name": "Label", "components": [stretch((right - left - w, -rim), ((left + right) / 2, 0)),
                                                          text(caption, 50, color=CREAM, wrap=False, bestFit=True, minSize=24), outline()]}]}

def round_icon(name, icon, pos, amin, comps, size=(120, 120)):
    return {"name": name, "components": [rt(pos, size, amin), img("ui_button_round", ray=True), {"type": "Button"}] + comps,
            "children": [{"name": "Icon", "components": [stretch((-44, -44)), img(icon, preserveAspect=True)]}]}

def window_button(t, close):
    return {"type": "WindowControllerButton", "windowType": t, "close": close}

# ---------------------------------------------------------------- a window frame
window = {
    "name": "Window",
    "components": [rt((0, -50), (1300, 780)), img("ui_window", ray=True)],
    "children": [
        {"name": "Banner", "components": [rt((0, -20), (820, 170), (0.5, 1)), img("ui_window_banner")],
         "children": [{"name": "Title", "components": [rt((0, 8), (560, 100)), text("Window", 64, color=CREAM, wrap=False, bestFit=True, minSize=30), outline(4)]}]},
        {"name": "Body", "components": [stretch((-240, -340), (0, -40)), text("", 44, color=CREAM, lineSpacing=1.15), outline()]},
        round_icon("Close", "ui_icon_close", (-40, -40), (1, 1), [window_button(0, True)], (130, 130)),
    ],
}
jsonfmt.write(OUT + "Window.json", window)

def win(name, t, title, body="", size=None, pos=None, extra_children=()):
    e = {"template": "Window", "name": name, "active": False,
         "children": [{"name": "Banner", "children": [{"name": "Title", "components": [{"type": "Text", "text": title}]}]},
                      {"name": "Body", "components": [{"type": "Text", "text": body}]},
                      {"name": "Close", "components": [{"type": "WindowControllerButton", "windowType": t}]}] + list(extra_children)}
    if size or pos:
        e["components"] = [{"type": "RectTransform", **({"sizeDelta": list(size)} if size else {}), **({"anchoredPosition": list(pos)} if pos else {})}]
    return e

# ---------------------------------------------------------------- results cells
# Portraits by enemy type ID (ui_art.py's ENEMY_PORTRAITS); the cells start in type order.
ENEMY_IMAGES = ["ui_enemy_" + t for t in ("knight", "lancer", "axe", "greatlancer", "noble", "jester", "stabber",
                                          "pourer", "archer", "boomerang", "bomber")]

def cells(prefix, pic_y, txt_y, x0, dx, n=11, pic=96, font=40):
    """A row of enemy pictures, each with its figure below."""
    out = []
    for i in range(n):
        x = x0 + i * dx
        out.append({"name": f"{prefix}{i}", "components": [rt((x, pic_y), (pic, pic)), img(ENEMY_IMAGES[i], preserveAspect=True)]})
        out.append({"name": f"{prefix}{i}Text", "components": [rt((x, txt_y), (dx, 60)), text("0", font, color=CREAM, wrap=False), outline()]})
    return out

def data_refs(kills_prefix, dmg_prefix, n=11):
    return {"enemiesKilled": [f"Table/{kills_prefix}{i}Text" for i in range(n)],
            "damageTaken": [f"Table/{dmg_prefix}{i}Text" for i in range(n)],
            "enemiesKilledImage": [f"Table/{kills_prefix}{i}" for i in range(n)],
            "damageTakenImage": [f"Table/{dmg_prefix}{i}" for i in range(n)],
            "enemyImages": ENEMY_IMAGES[:n]}

# ---------------------------------------------------------------- game-over screen
X0, DX = -500, 105
table_children = [
    {"name": "TimeIcon", "components": [rt((-600, 215), (90, 90)), img("ui_icon_clock", preserveAspect=True)]},
    label("TimeSurvived", "00:00", 64, (-420, 215), (260, 90), align="MiddleLeft"),
    {"name": "TimeRecord", "active": False, "components": [rt((-170, 215), (250, 68)), img("ui_record")],
     "children": [label("Label", "New record!", 34, (0, 0), (240, 60))]},
    {"name": "KillIcon", "components": [rt((80, 215), (90, 90)), img("ui_icon_skull", preserveAspect=True)]},
    label("TotalKills", "0", 64, (250, 215), (240, 90), align="MiddleLeft"),
    {"name": "KillRecord", "active": False, "components": [rt((500, 215), (250, 68)), img("ui_record")],
     "children": [label("Label", "New record!", 34, (0, 0), (240, 60))]},
    label("KillsHeading", "Kills", 38, (-630, 115), (170, 60), align="MiddleRight"),
    label("DamageHeading", "Wounds", 38, (-630, -45), (170, 60), align="MiddleRight", wrap=False, bestFit=True, minSize=20),
] + cells("Killed", 115, 52, X0, DX) + cells("Damage", -45, -107, X0, DX, font=32) + [
    {"name": "RewardStars", "components": [rt((-500, -200), (260, 96)), img("ui_hud_plate")],
     "children": [{"name": "Icon", "components": [rt((-84, 0), (72, 72)), img("ui_icon_star", preserveAspect=True)]},
                  label("Label", "0", 52, (26, 0), (160, 90), color="#ffe7a0", wrap=False)]},
    plank("Close", "Close", (0, -200), (0.5, 0.5), [window_button(2, False)], (420, 110)),
    {"name": "DoubleStar", "active": False, "components": [rt((470, -200), (440, 110))],
     "children": [ad_plank("Button", "Double stars", (0, 0), 3, "ad_icon_double", "AdOfferDouble")]},
    {"template": "ChallengeResults", "name": "Challenges"},  # the strip under the table (challenge_layout.py)
]
refs = data_refs("Killed", "Damage")
gameover = {
    "name": "GameOver",
    "components": [stretch(), {"type": "GameOverController"}],
    "children": [
        {"name": "GameOverFilter", "components": [stretch(), img(color="#00000000")]},
        {"name": "GameOverStroke", "components": [rt((0, 0), (1100, 168)), img("ui_gameover_stroke", fillMethod="Horizontal", fillAmount=0),
                                                  {"type": "Floating", "floatTime": 0.8, "isConstant": True, "constantDirection": [0, 300], "bumpY": 30}],
         "children": [{"name": "GameOverSign", "components": [stretch((-200, -40)), img("ui_gameover_sign", preserveAspect=True, fillMethod="Horizontal", fillAmount=0)]}]},
        {"name": "Table", "components": [rt((0, -1170), (1500, 600)), img("ui_window", ray=True),
                                         {"type": "Floating", "floatTime": 1, "isConstant": True, "constantDirection": [0, 1080], "bumpY": 40},
                                         dict({"type": "DataController", "timeSurvived": "Table/TimeSurvived", "totalKills": "Table/TotalKills",
                                               "timeRecord": "Table/TimeRecord", "killRecord": "Table/KillRecord"}, **refs)],
         "children": table_children},
    ],
}
jsonfmt.write(OUT + "GameOverScreen.json", gameover)

# ---------------------------------------------------------------- statistics
extras = [("maxKill", "Most kills"), ("maxTime", "Longest run"), ("gamesPlayed", "Runs"), ("challengesCompleted", "Challenges"),
          ("biggestCombo", "Biggest combo"), ("totalCombos", "Combos"), ("totalStars", "Stars earned")]
stat_children = [
    {"name": "Banner", "components": [rt((0, 0), (820, 170), (0.5, 1)), img("ui_window_banner")],
     "children": [{"name": "Title", "components": [rt((0, 8), (560, 100)), text("Statistics", 64, color=CREAM, wrap=False), outline(4)]}]},
    round_icon("Close", "ui_icon_close", (-40, -40), (1, 1), [window_button(1, True)], (130, 130)),
    {"name": "TimeIcon", "components": [rt((-520, 280), (80, 80)), img("ui_icon_clock", preserveAspect=True)]},
    label("TimeSurvived", "00:00", 56, (-320, 280), (320, 80), align="MiddleLeft"),
    {"name": "KillIcon", "components": [rt((120, 280), (80, 80)), img("ui_icon_skull", preserveAspect=True)]},
    label("TotalKills", "0", 56, (320, 280), (300, 80), align="MiddleLeft"),
    label("KillsHeading", "Kills", 38, (-600, 175), (150, 60), align="MiddleRight"),
    label("DamageHeading", "Wounds", 38, (-600, 10), (150, 60), align="MiddleRight", wrap=False, bestFit=True, minSize=20),
] + cells("Killed", 175, 110, -470, 100, pic=86) + cells("Damage", 10, -50, -470, 100, pic=86, font=32)
for i, (k, cap) in enumerate(extras):
    col, row = i % 4, i // 4
    x, y = -480 + col * 320, -150 - row * 105
    stat_children.append(label(k + "Caption", cap, 32, (x, y + 28), (310, 44), color="#f1d48a"))
    stat_children.append(label(k + "Value", "0", 48, (x, y - 20), (310, 60)))
stats = {
    "name": "Stats",
    "components": [stretch(), img(color="#0b0a0ecc", ray=True)],
    "children": [{"name": "Table", "components": [rt((0, -100), (1400, 800)), img("ui_window", ray=True),
                  dict({"type": "StatController", "timeSurvived": "Table/TimeSurvived", "totalKills": "Table/TotalKills"},
                       **refs, **{k: f"Table/{k}Value" for k, _ in extras})],
                  "children": stat_children}],
}
jsonfmt.write(OUT + "StatsWindow.json", stats)


# ---------------------------------------------------------------- the shop
# Ability index -> (the body's look that stands for it, its light colour, its name in the store).
ABILITIES = [
    ("player_body", "#d8d2c4", "Plain"),
    ("look_frost", "#8fd8ff", "Frost jester"),
    ("look_health", "#6ee05a", "Second wind"),
    ("look_ironshell", "#b8c0cc", "Bomb proof"),
    ("look_arrows", "#ff6a5a", "Ricochet"),
    ("look_bomb", "#ffa040", "Combo blast"),
    ("look_crown", "#ffd84a", "Noble gold"),
    ("look_blades", "#d6a0ff", "Hunter blade"),
    ("look_fire", "#ff7a2a", "Fire"),
    ("look_shadow", "#8a78c8", "Shadow"),
    ("look_spark", "#7ae8ff", "Lightning"),
]
ABILITY_PRICES = [100, 200, 300, 400, 500, 650, 800, 1000, 1200, 1500]
LEVEL_EXP = [0, 100, 250, 450, 700, 1000, 1400, 1900, 2500, 3200]
LEVEL_REWARD = [50, 75, 100, 125, 150, 200, 250, 300, 400]
TRAIL_COLORS = ["#ffffff", "#8fd8ff", "#6ee05a", "#b8c0cc", "#ff6a5a", "#ffa040", "#ffd84a", "#d6a0ff", "#ff7a2a", "#8a78c8", "#7ae8ff"]

def ability_entry(i, x, y):
    look, color, name = ABILITIES[i]
    state = {"name": "State", "components": [rt((0, -112), (176, 60)), img("ui_pill", ray=True), {"type": "Button"},
                                             {"type": "AbilityStateButtonController", "equippedStroke": f"Shop/Entries/Ability{i}/Equipped",
                                              "equipSound": "healthUp", "deniedSound": "BuyDeniedSound"}],
             "children": [
                 {"name": "Label", "components": [stretch((-20, -8)), text("Buy", 36, color="#3a2a10", wrap=False)]},
                 {"name": "Stroke", "components": [stretch(), img("ui_pill_stroke")]},
                 {"name": "Lock", "active": False, "components": [stretch()], "children": [
                     {"name": "Icon", "components": [rt((-56, 2), (44, 44)), img("ui_lock", preserveAspect=True)]},
                     {"name": "Text", "components": [rt((20, 0), (110, 50)), text("Level 1", 28, color="#f4f4f4", wrap=False, bestFit=True, minSize=16), outline(2)]}]},
                 {"name": "Check", "active": False, "components": [rt((0, 0), (52, 52)), img("ui_check", preserveAspect=True)]},
                 {"name": "Description", "components": [rt((0, 98), (186, 40)), text(name, 27, color="#7a7a7a", wrap=False, bestFit=True, minSize=14)]},
             ]}
    return {"name": f"Ability{i}", "components": [rt((x, y), (210, 294)), img("ui_ability_card"), {"type": "AbilityButtonController", "abilityNumber": i}],
            "children": [
                {"name": "Icon", "components": [rt((0, 62), (150, 150)), img("ui_glow", color=color)],
                 "children": [{"name": "Icon", "components": [rt((0, 0), (104, 104)), img(look, preserveAspect=True)]}]},
                {"name": "Stars", "active": False, "components": [rt((0, -68), (150, 52)), img("ui_price_tag")],
                 "children": [{"name": "Star", "components": [rt((-46, 0), (40, 40)), img("ui_icon_star", preserveAspect=True)]},
                              {"name": "Price", "components": [rt((16, 0), (90, 48)), text("0", 34, color="#ffe7a0", wrap=False), outline(2)]}]},
                state,
                {"name": "Equipped", "active": False, "components": [rt((0, 150), (190, 52)), img("ui_record")],
                 "children": [label("Label", "Equipped", 30, (0, 0), (180, 46), wrap=False)]},
                {"name": "New", "active": False, "components": [rt((88, 130), (60, 60)), img("ui_new")]},
            ]}

def shop_window():
    entries = []
    for i in range(11):
        row, col = (0, i) if i < 6 else (1, i - 6)
        x0 = -400 if row == 0 else -286
        entries.append(ability_entry(i, x0 + col * 228, 145 if row == 0 else -185))
    preview = {"name": "Preview", "components": [rt((-700, 20), (320, 560))], "children": [
        {"name": "Light", "components": [rt((0, 60), (320, 320)), img("ui_glow", color=ABILITIES[0][1])]},
        {"name": "BaseLight", "components": [rt((0, 60), (320, 320)), img("ui_glow", color="#fff3b0", fillMethod="Vertical", fillAmount=0)]},
        {"name": "ActiveAbility", "components": [rt((0, 60), (180, 180)), img(ABILITIES[0][0], preserveAspect=True)]},
        label("Caption", "Equipped", 40, (0, -125), (300, 60)),
        label("Hint", "Buy an ability with stars; tap Equip to take it into your runs.", 28, (0, -240), (300, 140), wrap=True)]}
    return {"name": "Shop", "components": [stretch(), img(color="#0b0a0e8c", ray=True)], "children": [
        {"name": "Frame", "template": "Window", "components": [{"type": "RectTransform", "sizeDelta": [1840, 920], "anchoredPosition": [0, -70]}], "children": [
            {"name": "Banner", "children": [{"name": "Title", "components": [{"type": "Text", "text": "Shop"}]}]},
            {"name": "Close", "components": [{"type": "WindowControllerButton", "windowType": 5}]}]},
        {"name": "Entries", "components": [rt((0, -70), (1840, 920))], "children": [preview] + entries},
        {"name": "AreYouSure", "components": [stretch(), img(color="#0b0a0eb0", ray=True)], "children": [
            {"name": "Frame", "template": "Window", "components": [{"type": "RectTransform", "sizeDelta": [900, 560], "anchoredPosition": [0, -60]}], "children": [
                {"name": "Banner", "children": [{"name": "Title", "components": [{"type": "Text", "text": "Buy this ability?"}]}]},
                {"name": "Close", "components": [{"type": "WindowControllerButton", "windowType": 7}]}]},
            {"name": "Text", "components": [rt((-130, -10), (300, 90)), text("Price", 50, color=CREAM, wrap=False, align="MiddleRight"), outline()],
             "children": [{"name": "Stars", "components": [rt((110, 0), (180, 90), (1, 0.5)), text("0", 60, color="#ffe7a0", wrap=False, align="MiddleLeft"), outline()]},
                          {"name": "Star", "components": [rt((240, 0), (80, 80), (1, 0.5)), img("ui_icon_star", preserveAspect=True)]}]},
            plank("Buy", "Buy", (-210, -190), (0.5, 0.5), [{"type": "BuyButtonController"}], (360, 120)),
            plank("No", "Not now", (210, -190), (0.5, 0.5), [window_button(7, True)], (360, 120))]},
    ]}

def shop_controller():
    return {"name": "ShopController", "components": [
        {"type": "AudioSource", "clip": "StarCount", "loop": True, "volume": 0.6},
        {"type": "SoundSourceController"},  # the counting sound follows the sound setting
        {"type": "ShopController", "starsText": "Bar/MuteBar/Stars/Label", "gameOverStars": "GameOver/Table/RewardStars/Label",
         "abilities": [f"Shop/Entries/Ability{i}" for i in range(11)],
         "abilityPrices": ABILITY_PRICES, "levelExp": LEVEL_EXP, "levelReward": LEVEL_REWARD, "trailColors": TRAIL_COLORS,
         "light": "Shop/Entries/Preview/Light", "baseLight": "Shop/Entries/Preview/BaseLight",
         "activeAbilityImage": "Shop/Entries/Preview/ActiveAbility",
         "charge": "AbilityCharge", "choir": "Choir", "sparkle": "Sparkle", "explosion": "AbilityBurst",
         "rewardCountTime": 2, "gameOverCountTime": 1, "soundThreshold": 9, "pulseThreshold": 10, "pulseStep": 0.1,
         "pulseStretch": 0.25, "pulseRise": 22, "chargeTime": 1.5, "chargeSpeed": 2, "buyLightTime": 1, "buyLightHold": 0.4}]}

# ---------------------------------------------------------------- experience and level-up
def badge(name, caption_children):
    return {"name": name, "components": [rt((0, 0), (130, 143)), img("ui_level_badge")], "children": caption_children}

def level_group():
    helper = {"name": "Helper", "components": [stretch(), img(color="#0b0a0ee0", ray=True)], "children": [
        {"name": "Rewards", "components": [rt((0, -150), (900, 300))], "children": [
            {"name": "Shine", "components": [rt((0, 340), (640, 640)), img("ui_shine")]},
            {"name": "Stars", "components": [rt((-190, 0), (300, 100)), img("ui_hud_plate")],
             "children": [{"name": "Icon", "components": [rt((-100, 0), (80, 80)), img("ui_icon_star", preserveAspect=True)]},
                          label("Label", "0", 60, (30, 0), (200, 90), color="#ffe7a0", wrap=False)]},
            {"name": "Icon", "components": [rt((190, 0), (210, 210)), img("ui_glow", color="#d8d2c4")], "children": [
                {"name": "Icon", "components": [rt((0, 0), (130, 130)), img("player_body", preserveAspect=True)]},
                {"name": "Lock", "components": [rt((56, -56), (90, 90)), img("ui_lock", preserveAspect=True)]},
                {"name": "New", "components": [rt((80, 80), (64, 64)), img("ui_new")]}]},
            label("Caption", "New ability in the shop", 36, (190, -140), (460, 56), wrap=False, bestFit=True, minSize=20)]},
        {"name": "Image", "components": [rt((0, 190), (240, 264)), img("ui_level_badge")],
         "children": [label("Level", "Level\n2", 56, (0, 14), (220, 160), lineSpacing=0.9)]},
        {"name": "LevelUpText", "components": [rt((0, 380), (800, 110)), text("Level up!", 88, color="#ffe7a0", wrap=False), outline(5)]},
        plank("Close", "Close", (0, -420), (0.5, 0.5), [window_button(6, True)], (400, 116)),
    ]}
    expbar = {"name": "ExpBar", "components": [rt((0, 150), (900, 160), (0.5, 1)),
                                               {"type": "Floating", "floatTime": 0.5, "isConstant": True, "constantDirection": [0, -380], "bumpY": -20}],
              "children": [
                  {"name": "Frame", "components": [rt((0, 0), (620, 84)), img("ui_expbar_frame")]},
                  {"name": "ExpBarCenter", "components": [rt((0, 0), (580, 48)), img("ui_expbar_fill", fillMethod="Horizontal", fillAmount=0)]},
                  dict(badge("CurrentLevel", [label("Level", "Level\n1", 36, (0, 10), (120, 110), lineSpacing=0.9)]), components=[rt((-380, 0), (130, 143)), img("ui_level_badge")]),
                  dict(badge("NextLevel", [label("Level", "Level\n2", 36, (0, 10), (120, 110), lineSpacing=0.9),
                                           label("Exp", "0/100 Exp", 38, (-380, -80), (500, 56), wrap=False)]), components=[rt((380, 0), (130, 143)), img("ui_level_badge")]),
                  {"name": "MaximumLevel", "active": False, "components": [rt((0, 0), (420, 72)), img("ui_record")],
                   "children": [label("Label", "Maximum level", 36, (0, 0), (400, 60), wrap=False)]},
              ]}
    lvl = {"name": "LevelUp", "components": [stretch(), {"type": "LevelUpController", "expParticleBoundaries": [-230, 240],
                                                          "lockSprite": "ui_lock", "unlockSprite": "ui_lock_open",
                                                          "icons": [ABILITIES[j + 2][0] for j in range(9)],
                                                          "iconBackgroundColors": [ABILITIES[j + 2][1] for j in range(9)],
                                                          "levelUp": "LevelUp", "choir": "Choir", "sparkle": "Sparkle",
                                                          "fillTime": 2, "rewardCountTime": 2, "floatOutTime": 5}],
           "children": [helper]}
    return {"name": "Level", "components": [stretch()], "children": [lvl, expbar]}

# ---------------------------------------------------------------- the whole screen
def hud_plate(name, icon, caption, x):
    return {"name": name, "components": [rt((x, -70), (300, 96), (0, 1)), img("ui_hud_plate")],
            "children": [{"name": "Icon", "components": [rt((-100, 0), (78, 78)), img(icon, preserveAspect=True)]},
                         {"name": "Label", "components": [rt((36, 0), (200, 90)), text(caption, 56, color=CREAM, wrap=False), outline()]}]}

ui = {
    "name": "UI",
    "components": [{"type": "Canvas", "sortingOrder": 20}, {"type": "UIController", "comboCanvas": "ComboSign"}],
    "children": [
        {"name": "Game", "components": [stretch()], "children": [
            {"name": "DataDisplay", "components": [stretch()], "children": [
                hud_plate("Time", "ui_icon_clock", "00:00", 700), hud_plate("Kills", "ui_icon_skull", "0", 1010)]},
            {"name": "ChallengeCompleted", "components": [rt((0, 120), (900, 170), (0.5, 1)), img("ui_red_banner"),
                                                           {"type": "Floating", "floatTime": 0.6, "isConstant": True, "constantDirection": [0, -330], "bumpY": -30}],
             "children": [label("Label", "Challenge completed", 44, (0, 8), (600, 90), wrap=False, bestFit=True, minSize=24)]},
            ad_plank("OneMoreChance", "One more chance", (0, -140), 1, "ad_icon_chance", "AdOfferChance", (600, 140)),
        ]},
        {"name": "MainMenu", "components": [stretch()], "children": [
            {"name": "Title", "components": [rt((0, -560), (1050, 390), (0.5, 1)), img("ui_title")],
             "children": [{"name": "TitleShadow", "components": [stretch(), img("ui_title", color="#000000", fillMethod="Vertical", fillOrigin=1)]}]},
            {"name": "StartButton", "components": [rt((0, 250), (500, 268), (0.5, 0)), img("ui_start_plate", ray=True),
                                                   {"type": "Button"}, {"type": "StartButtonController"}],
             "children": [{"name": "HoldToPlay", "components": [rt((0, 84), (420, 80), (0.5, 0)),
                                                                 text("Hold to play", 54, color=CREAM, wrap=False),
                                                                 outline(4), {"type": "HoldToPlayController"},
                                                                 {"type": "TextSizeOscillator", "sizeBoundaries": [0.92, 1]}]}]},
            plank("GameModesButton", "Game modes", (300, 330), (0, 0), [window_button(0, False)]),
            plank("ChallengesButton", "Challenges", (300, 170), (0, 0), [window_button(4, False)]),
            dict(plank("ShopButton", "Shop", (-300, 170), (1, 0), [window_button(5, False)]),
                 children=plank("ShopButton", "Shop", (0, 0), (1, 0), [])["children"] + [
                     {"name": "New", "components": [rt((-14, -14), (72, 72), (1, 1)), img("ui_new")]}]),
            win("GameModesTable", 0, "Game modes", "Siege\n\nHold the arena against an endless stream of knights. The stream thickens for four minutes, then stays at its fiercest."),
            win("ChallengesTable", 4, "Challenges", extra_children=[{"template": "ChallengeWindowLines", "name": "Lines"}]),
        ]},
        {"name": "PauseMenu", "components": [stretch()], "children": [
            {"name": "Filter", "components": [stretch(), img(color="#0b0a0e8c")]},
            {"name": "Banner", "components": [rt((0, -180), (600, 124), (0.5, 1)), img("ui_window_banner")],
             "children": [label("Title", "Paused", 56, (0, 6), (420, 80))]},
            {"name": "ChallengesTable", "components": [rt((300, 0), (470, 640), (0, 0.5)), img("ui_window")],
             "children": [label("Title", "Challenges", 44, (0, 262), (380, 70)),
                          {"template": "ChallengePauseLines", "name": "Lines"}]},
            plank("Quit", "Quit", (0, -220), (0.5, 0.5), [window_button(3, False)]),
            label("Hint", "Touch the circle to fight on", 44, (0, 70), (1200, 70), (0.5, 0)),
            win("AreYouSure", 3, "Quit the run?", "Your run ends here.", size=(1000, 520), pos=(0, -80), extra_children=[
                {"name": "Close", "components": [{"type": "WindowControllerButton", "windowType": 3, "close": True}]},
                {"name": "Body", "components": [{"type": "RectTransform", "anchoredPosition": [0, 10]}]},
                plank("Yes", "Yes, quit", (-230, 110), (0.5, 0), [{"type": "YesButtonController"}]),
                plank("No", "Fight on", (230, 110), (0.5, 0), [window_button(3, True)]),
            ]),
            {"name": "CircleButton", "components": [rt((0, 0), (260, 260)), img("ui_circle", ray=True), {"type": "Button"},
                                                    {"type": "CircleButtonController", "muteButtons": "Bar/MuteBar", "quitButton": "PauseMenu/Quit"}]},
        ]},
        {"template": "GameOverScreen", "name": "GameOver"},
        {"template": "StatsWindow", "name": "Stats"},
        shop_window(),
        shop_controller(),
        level_group(),
        {"name": "Bar", "components": [rt((0, 0), (0, 160), (0, 1), (1, 1), (0.5, 1))], "children": [
            {"name": "MuteBar", "components": [rt((-30, -20), (660, 120), (1, 1), None, (1, 1))], "children": [
                {"name": "Stars", "components": [rt((120, 0), (230, 96), (0, 0.5)), img("ui_hud_plate")],
                 "children": [{"name": "Icon", "components": [rt((-76, 0), (70, 70)), img("ui_icon_star", preserveAspect=True)]},
                              {"name": "Label", "components": [rt((26, 0), (140, 90)), text("0", 52, color="#ffe7a0", wrap=False), outline()]}]},
                {"name": "MusicPlate", "components": [rt((-350, 0), (120, 120), (1, 0.5)), img("ui_button_round")]},
                {"name": "MusicButton", "components": [rt((-350, 0), (80, 80), (1, 0.5)), img("ui_icon_music", ray=True), {"type": "Button"},
                                                       {"type": "MuteButtonController", "isMusic": True, "unmuted": "ui_icon_music", "muted": "ui_icon_music_off"}]},
                {"name": "SoundPlate", "components": [rt((-210, 0), (120, 120), (1, 0.5)), img("ui_button_round")]},
                {"name": "SoundButton", "components": [rt((-210, 0), (80, 80), (1, 0.5)), img("ui_icon_sound", ray=True), {"type": "Button"},
                                                       {"type": "MuteButtonController", "isMusic": False, "unmuted": "ui_icon_sound", "muted": "ui_icon_sound_off"}]},
                round_icon("StatsButton", "ui_icon_stats", (-70, 0), (1, 0.5), [window_button(1, False)], (120, 120)),
            ]},
            round_icon("LevelButton", "ui_icon_level", (100, -80), (0, 1), [{"type": "ExpBarButtonController", "restTime": 0.6}], (120, 120)),
        ]},
    ],
}
jsonfmt.write(OUT + "UI.json", ui)
