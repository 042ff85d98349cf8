#!/usr/bin/env python3
"""Writes the assets of the game's flow: the pages UIMainMenu, UILevelUpPop and UIWelcomeBack, the loading screen
UILoading, the camera rig VCam_Lumbra and the boat BoatBreak with its timeline.

    python3 tools/ui/make_pages.py      # writes assets/ui and assets/prefabs

Pages are laid out for a canvas whose short side is 720 units, whichever way the screen is turned
(a 720x720 reference, expanded): 1280x720 and 1920x1080 give a 1280x720 canvas, a phone held
upright a canvas 720 wide and 1280 or more tall. Elements are anchored to the edges they belong
to; the top bar takes a second row below NARROW canvas units of width, the purchase buttons wrap
into rows where they do not fit side by side, and popups scale down to fit. Widget names are the
paths the views look up: rename nothing without changing the view.
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'assets')

# Colours: bright and friendly, the notice loud.
BAR_BG = '#0B3B5CD9'
PANEL = '#00000040'
GOLD = '#FFD84A'
GOLD_DARK = '#5A3A00'
WHITE = '#FFFFFF'
CREAM = '#FFF4DC'
CORAL = '#FF7F6B'
ORANGE = '#FF9F1C'
BLUE = '#118AB2'
GREEN = '#06A77D'
TEAL = '#2EC4B6'
SLATE = '#6C8197'
RED = '#E63946'
BAR_FILL = '#7BE07B'
BAR_BACK = '#12263A'
SEA = '#1E9BD7'
SAND = '#F4D58D'


def rect(anchor_min=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5), pos=(0, 0), size=(100, 100)):
    return {"anchorMin": list(anchor_min), "anchorMax": list(anchor_max or anchor_min), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


STRETCH = rect((0, 0), (1, 1), size=(0, 0))


def narrow(r):
    """The placement an element takes on a narrow canvas."""
    return dict({"type": "NarrowPlacement", "narrowerThan": NARROW}, **r)


def fit(content, cover=True):
    """Scales the element down until a design of `content` units fits the screen."""
    c = {"type": "ContentFitScaler", "contentSize": list(content), "margin": EDGE}
    if not cover:
        c["coverParent"] = False
    return c


def node(name, r, components=None, children=None, active=True):
    n = {"name": name, "rect": r}
    if not active:
        n["active"] = False
    if components:
        n["components"] = components
    if children:
        n["children"] = children
    return n


def image(color, raycast=True, sprite=None):
    c = {"type": "Image", "color": color}
    if not raycast:
        c["raycastTarget"] = False
    if sprite:
        c["sprite"] = sprite
    return c


def text(value, size, color=WHITE, align="MiddleCenter"):
    return {"type": "Text", "text": value, "fontSize": size, "color": color, "alignment": align,
            "raycastTarget": False}


def label(name, value, size, r=None, color=WHITE, align="MiddleCenter"):
    return node(name, r or STRETCH, [text(value, size, color, align)])


def coin(name, r, size=22):
    """A round gold coin drawn as a disc with a dollar sign."""
    return node(name, r, [image(GOLD, raycast=False)], [label("Sign", "<b>$</b>", size, color=GOLD_DARK)])


# Below this canvas width the pages use their narrow arrangement.
NARROW = 1000
# Room kept free at the screen's edges (rounded corners, notches, the system's gesture bars).
EDGE = 16


def page_root(name, children, extra=None):
    comps = [{"type": "Canvas", "renderMode": "ScreenSpaceOverlay"},
             {"type": "CanvasScaler", "referenceResolution": [720, 720], "screenMatchMode": "Expand"}]
    return {"name": name, "rect": rect((0, 0), (1, 1), size=(0, 0)), "components": comps + (extra or []),
            "children": children}


def write(folder, name, data):
    path = os.path.join(ROOT, folder, name + '.json')
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w') as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write('\n')


# ---------------------------------------------------------------------------------------------
# Main menu.

ROW = 60           # height of one row of the top bar
TOP_HEIGHT = 84    # one row
TOP_HEIGHT_NARROW = 2 * ROW + 3 * 12   # level and buttons above, money below
BOTTOM_HEIGHT = 128
LEVEL_WIDTH = 320
MONEY_WIDTH = 300


def top_bar():
    level = node("Bar_Level", rect((0, 1), pivot=(0, 1), pos=(EDGE, -12), size=(LEVEL_WIDTH, ROW)), [image(PANEL, raycast=False)], [
        node("Text_Level_6", rect((0, 0.5), pivot=(0, 0.5), pos=(4, 0), size=(56, 56)), [image(GOLD, raycast=False)],
             [label("lv_label", "1", 30, color=GOLD_DARK)]),
        label("Text_ProgressBar_Level_5", "0/0", 18, rect((0, 0.5), pivot=(0, 0.5), pos=(72, 14), size=(LEVEL_WIDTH - 84, 24)),
              align="MiddleLeft"),
        node("Slider", rect((0, 0.5), pivot=(0, 0.5), pos=(72, -12), size=(LEVEL_WIDTH - 84, 18)),
             [image(BAR_BACK, raycast=False),
              {"type": "Slider", "fillRect": "Fill", "interactable": False, "minValue": 0, "maxValue": 1, "value": 0}],
             [node("Fill", STRETCH, [image(BAR_FILL, raycast=False)])]),
    ])
    # The badge hangs below the bar under the level, clear of the money in either arrangement.
    badge = node("Button_LvUp_7", rect((0, 0), pivot=(0, 1), pos=(EDGE, -8), size=(170, 48)), [image(CORAL, raycast=False)],
                 [label("Text", "<b>LEVEL UP!</b>", 22)], active=False)
    money_top = rect((0.5, 1), pivot=(0.5, 1), pos=(0, -12), size=(MONEY_WIDTH, ROW))
    money_below = rect((0.5, 1), pivot=(0.5, 1), pos=(0, -24 - ROW), size=(MONEY_WIDTH, ROW))
    money = node("Button_Settings", money_top, [image(PANEL, raycast=False), narrow(money_below)], [
        coin("icon_dollar", rect((0, 0.5), pivot=(0, 0.5), pos=(8, 0), size=(44, 44)), 26),
        label("Text_Dollar_2", "0", 36, rect((0, 0), (1, 1), pivot=(0.5, 0.5), pos=(24, 0), size=(-64, 0)), color=GOLD),
    ])
    stats = node("Button_Statistics_8", rect((1, 1), pivot=(1, 1), pos=(-EDGE - 116, -12), size=(104, ROW)),
                 [image(TEAL), {"type": "Button"}], [label("Text", "<b>Stats</b>", 22)])
    # Left of the stats button in either arrangement, clear of the level panel at 720 units.
    battle = node("Button_Battle", rect((1, 1), pivot=(1, 1), pos=(-EDGE - 232, -12), size=(124, ROW)),
                  [image(RED), {"type": "Button"}, {"type": "ButtonSound", "sound": "button"}], [
        node("Icon", rect((0, 0.5), pivot=(0, 0.5), pos=(6, 0), size=(40, 40)), [image(WHITE, raycast=False, sprite="Icon_Battle")]),
        label("Text", "<b>Battle</b>", 20, rect((0, 0), (1, 1), pivot=(0.5, 0.5), pos=(22, 0), size=(-50, 0))),
    ])
    settings = node("Button_Settings_9", rect((1, 1), pivot=(1, 1), pos=(-EDGE, -12), size=(104, ROW)),
                    [image(SLATE), {"type": "Button"}], [label("Text", "<b>Settings</b>", 20)])
    wide = rect((0, 1), (1, 1), pivot=(0.5, 1), pos=(0, 0), size=(0, TOP_HEIGHT))
    tall = rect((0, 1), (1, 1), pivot=(0.5, 1), pos=(0, 0), size=(0, TOP_HEIGHT_NARROW))
    return node("TopUI", wide, [image(BAR_BG), narrow(tall)], [level, badge, money, battle, stats, settings])


def price_strip(number_name):
    return node("Down", rect((0, 0), (1, 0.42), pivot=(0.5, 0), size=(0, 0)), [image('#00000055', raycast=False)], [
        node("NeedMoney", STRETCH, children=[
            coin("icon_dollar", rect((0.5, 0.5), pivot=(1, 0.5), pos=(-44, 0), size=(30, 30)), 18),
            label(number_name, "0", 28, rect((0.5, 0.5), pivot=(0, 0.5), pos=(-38, 0), size=(170, 40)), color=GOLD,
                  align="MiddleLeft"),
        ]),
    ])


def upgrade_button(name, color, up_children, number_name, weight=1, extra=()):
    # Placed by the bar's flow layout; only its share of a row's width is set here.
    up = node("Up", rect((0, 0.42), (1, 1), size=(0, 0)), children=up_children)
    comps = [image(color), {"type": "Button"}]
    if weight != 1:
        comps.append({"type": "LayoutElement", "flexibleWidth": weight})
    return node(name, rect((0, 1), pivot=(0, 1), size=(300, BOTTOM_HEIGHT - 24)), comps,
                [up, price_strip(number_name), *extra])


def bottom_bar():
    build = upgrade_button("ButtonBuild", ORANGE, [
        node("Icon_24", rect((0, 0.5), pivot=(0, 0.5), pos=(10, 0), size=(44, 44)), [image(WHITE, raycast=False, sprite="Icon_Bar")]),
        label("Increase_21", "BUILD", 14, rect((0, 1), pivot=(0, 1), pos=(62, -2), size=(120, 18)), color=CREAM, align="UpperLeft"),
        node("Content", rect((0, 0), (1, 1), pivot=(0, 0.5), pos=(62, -6), size=(-160, -12)), children=[
            label("Building_22", "Beach Bar", 22, align="MiddleLeft"),
        ]),
        label("number_23", "1/1", 24, rect((1, 0.5), pivot=(1, 0.5), pos=(-12, 0), size=(86, 40)), align="MiddleRight"),
    ], "number_20", weight=1.5, extra=[first_run_hint()])
    speed = upgrade_button("ButtonSpeed", BLUE, [
        label("Speed_12", "<b>Speed</b>", 24, rect((0, 0.5), pivot=(0, 0.5), pos=(14, 0), size=(120, 40)), align="MiddleLeft"),
        label("Increase_11", "Lv", 18, rect((1, 0.5), pivot=(1, 0.5), pos=(-66, 0), size=(40, 40)), color=CREAM,
              align="MiddleRight"),
        label("number_13", "1", 26, rect((1, 0.5), pivot=(1, 0.5), pos=(-12, 0), size=(52, 40)), align="MiddleRight"),
    ], "number_10")
    people = upgrade_button("ButtonAddPeople", GREEN, [
        label("People_17", "<b>Tourists</b>", 24, rect((0, 0.5), pivot=(0, 0.5), pos=(14, 0), size=(130, 40)), align="MiddleLeft"),
        label("Increase_16", "max", 18, rect((1, 0.5), pivot=(1, 0.5), pos=(-66, 0), size=(48, 40)), color=CREAM,
              align="MiddleRight"),
        label("number_18", "0", 26, rect((1, 0.5), pivot=(1, 0.5), pos=(-12, 0), size=(52, 40)), align="MiddleRight"),
    ], "number_15")
    # The buttons sit side by side where they fit and wrap into rows where they do not (a phone
    # held upright: the build button above, the others below); a further button joins the flow.
    flow = {"type": "FlowLayoutGroup", "padding": [EDGE, EDGE, 12, 12], "spacing": [12, 12], "minCellWidth": 250,
            "maxCellWidth": 460, "cellHeight": BOTTOM_HEIGHT - 24, "fitHeight": True}
    return node("bottomUI", rect((0, 0), (1, 0), pivot=(0.5, 0), pos=(0, 0), size=(0, BOTTOM_HEIGHT)), [image(BAR_BG), flow],
                [build, speed, people])


def notice():
    # Centre of the screen, red and large: it must be seen the moment a purchase fails.
    return node("insufficient_money", rect((0.5, 0.5), pos=(0, 70), size=(600, 104)), [image(WHITE, raycast=False)], [
        node("Fill", rect((0, 0), (1, 1), size=(-8, -8)), [image(RED, raycast=False)], [
            label("Text", "<b>Not enough money!</b>", 44),
        ]),
    ], active=False)


def first_run_hint():
    # Shown to a new player only. A child of the build button, so it stands just above it
    # wherever the bar's flow puts the button; it never takes a click.
    return node("FirstRunHint", rect((0, 1), pivot=(0, 0), pos=(0, 10), size=(440, 64)),
                [image(CREAM, raycast=False)], [
        node("Tail", rect((0, 0), pivot=(0.5, 1), pos=(60, 2), size=(28, 14)), [image(CREAM, raycast=False)]),
        label("Text", "<b>Start here:</b> build your first place!", 22, rect((0, 0), (1, 1), size=(-20, 0)), color=GOLD_DARK),
    ], active=False)


def main_menu():
    ui_main = node("UIMain", STRETCH, children=[top_bar(), bottom_bar(), notice()])
    return page_root("UIMainMenu", [node("UIMainMenu", STRETCH, children=[ui_main])])


# ---------------------------------------------------------------------------------------------
# Level-up popup.


def level_up_pop():
    reward = node("UI_Reward_Money", rect((0.5, 0.5), pos=(0, 56), size=(440, 96)), children=[
        coin("icon_dollar_b", rect((0.5, 0.5), pivot=(1, 0.5), pos=(-70, 0), size=(64, 64)), 36),
        label("Text_Reward_9", "+0", 52, rect((0.5, 0.5), pivot=(0, 0.5), pos=(-60, 0), size=(260, 80)), color=GOLD_DARK,
              align="MiddleLeft"),
    ])
    bonus = node("Button_SignOut", rect((0.5, 0.5), pos=(0, -62), size=(380, 100)), [image(GREEN), {"type": "Button"}], [
        node("Ttexture_ADReward_BG_5", rect((0, 0), (1, 1), size=(-10, -10)), [image('#0E8A68', raycast=False)]),
        node("Icon_Film_6", rect((0, 0.5), pivot=(0, 0.5), pos=(16, 0), size=(52, 40)), [image(CREAM, raycast=False)], [
            label("Play", "<b>x3</b>", 20, color=GREEN),
        ]),
        label("Text_Get_8", "<b>COLLECT</b>", 22, rect((0.5, 1), pivot=(0.5, 1), pos=(20, -8), size=(240, 30))),
        node("UI_ADDollar", rect((0.5, 0), pivot=(0.5, 0), pos=(20, 10), size=(260, 44)), children=[
            coin("icon_dollar_s", rect((0, 0.5), pivot=(0, 0.5), pos=(10, 0), size=(34, 34)), 20),
            label("Text_ADDollar_7", "+0 more", 30, rect((0, 0), (1, 1), pivot=(0.5, 0.5), pos=(22, 0), size=(-54, 0)), color=GOLD),
        ]),
    ])
    profit = node("UI_AllProfit", rect((0.5, 0.5), pos=(0, -30), size=(480, 260)), children=[
        node("UI_FacilityProfit_BG_4", rect((0.5, 0.5), pos=(0, 56), size=(440, 100)), [image(SAND, raycast=False)]),
        reward, bonus,
    ])
    root = node("Root", STRETCH, [fit((560, 420))], children=[
        # The close area lies under the panel: a click anywhere but on the panel closes.
        node("closebg_2", STRETCH, [image('#000000A0'), {"type": "Button"}]),
        node("SettingBG_1", rect((0.5, 0.5), pos=(0, 0), size=(540, 400)), [image(CREAM)]),
        node("UI_Caption_Statistics", rect((0.5, 0.5), pos=(0, 160), size=(540, 80)), [image(CORAL, raycast=False)], [
            label("Text_LevelUp_Reward_3", "<b>LEVEL UP!</b>", 44),
        ]),
        profit,
    ])
    return page_root("UILevelUpPop", [root])


def welcome_back():
    """What the resort earned while the player was away; one button takes it."""
    amount = node("UI_Amount", rect((0.5, 0.5), pos=(0, 10), size=(440, 96)), [image(SAND, raycast=False)], [
        coin("icon_dollar_b", rect((0.5, 0.5), pivot=(1, 0.5), pos=(-120, 0), size=(64, 64)), 36),
        label("Text_Amount", "+0", 46, rect((0.5, 0.5), pivot=(0, 0.5), pos=(-110, 0), size=(320, 80)), color=GOLD_DARK,
              align="MiddleLeft"),
    ])
    panel = node("Panel", rect((0.5, 0.5), size=(540, 400)), [image(CREAM)], [
        node("UI_Caption", rect((0.5, 1), pivot=(0.5, 1), size=(540, 80)), [image(TEAL, raycast=False)], [
            label("Text_Caption", "<b>Welcome back!</b>", 44),
        ]),
        label("Text_Away", "You were away", 26, rect((0.5, 0.5), pos=(0, 100), size=(500, 40)), color=SLATE),
        amount,
        node("Button_Collect", rect((0.5, 0.5), pos=(0, -120), size=(300, 90)), [image(GREEN), {"type": "Button"}], [
            label("Text_Collect", "<b>COLLECT</b>", 34),
        ]),
    ])
    root = node("Root", STRETCH, [fit((560, 420))], children=[node("Shade", STRETCH, [image('#000000A0')]), panel])
    return page_root("UIWelcomeBack", [root])


# ---------------------------------------------------------------------------------------------
# Loading screen: covers everything while the resort scene replaces the start scene.


def loading():
    root = node("Root", STRETCH, [image(SEA), fit((940, 420))], [
        node("Sand", rect((0, 0), (1, 0), pivot=(0.5, 0), size=(0, 170)), [image(SAND, raycast=False)]),
        label("Title", "<b>Idle Resort</b>", 84, rect((0.5, 0.5), pos=(0, 90), size=(900, 120))),
        node("Bar", rect((0.5, 0.5), pos=(0, -60), size=(620, 30)),
             [image(BAR_BACK, raycast=False),
              {"type": "Slider", "fillRect": "Fill", "interactable": False, "minValue": 0, "maxValue": 1, "value": 0}],
             [node("Fill", STRETCH, [image(GOLD, raycast=False)])]),
        label("Hint", "Loading the island...", 26, rect((0.5, 0.5), pos=(0, -110), size=(620, 40)), color=CREAM),
    ])
    page = page_root("UILoading", [root], [{"type": "UILoadingView", "showSeconds": 1.5, "bar": "Root/Bar"}])
    # Above every page.
    page["components"][0]["sortingOrder"] = 10000
    page["components"][0]["overrideSorting"] = True
    return page


# ---------------------------------------------------------------------------------------------
# Camera rig: child 0 the virtual camera, child 1 the focus, child 2 the start of the pan limits.
# The rig places the focus 80 units north of the pan's aim point (64.3, 0, -76.6), so the pan's
# axes run along and across the view (the pan itself moves as far as the finger). The camera looks down at 28 degrees, so
# the buildings show their fronts and the ground keeps its depth; its orthographic size is half
# the screen's short side, so a phone upright sees tourists as tall as a desktop does (about
# 25 px on a 720-pixel side). The view centre sits VIEW_INLAND units inland of the focus: the game
# puts the focus on the landing area, and the view then holds the reception, its line and the
# jetty (all of it on a screen held upright).
PITCH = 28
VIEW_INLAND = 21
ISLAND_CENTRE = (-17, 0, 244)   # of the ground from the water houses to the east beach, jetty in


def camera_rig():
    import math
    back = 100
    offset = [0, round(back * math.sin(math.radians(PITCH)), 2),
              round(back * math.cos(math.radians(PITCH)) - VIEW_INLAND, 2)]
    # The pan limits (in CameraMgr) keep the focus within 89 units across and 76 along of here.
    start = [ISLAND_CENTRE[0], 0, ISLAND_CENTRE[2] + VIEW_INLAND]
    return {"name": "VCam_Lumbra", "children": [
        {"name": "VirtualCamera", "transform": {"position": [7.7, offset[1], round(302.8 + offset[2], 2)], "rotation": [PITCH, 180, 0]},
         "components": [{"type": "VirtualCamera", "priority": 10, "follow": "../Focus",
                         "followOffset": offset, "damping": 0.2,
                         "lens": {"orthographicSize": 16.5, "sizeOnShortSide": True, "nearClipPlane": 0.3,
                                  "farClipPlane": 1000}}]},
        {"name": "Focus", "transform": {"position": [64.3, 0, 3.4]}},
        {"name": "StartPoint", "transform": {"position": start}},
    ]}


# ---------------------------------------------------------------------------------------------
# Boat. The root is placed at (-0.5, -8.5, 324.9) turned -90 degrees about y, so local x runs
# along world z (out to sea), local z along world -x, and local y 8.5 is the jetty's deck height.


def part(name, mesh, pos, scale, color, rot=None):
    n = {"name": name, "transform": {"position": list(pos), "scale": list(scale)},
         "components": [{"type": "MeshFilter", "mesh": mesh}, {"type": "MeshRenderer", "materials": [color]}]}
    if rot:
        n["transform"]["rotation"] = list(rot)
    return n


SEA_Y = 7.9          # local height of the sea surface
DOCK = (-9.9, SEA_Y, -2.9)   # alongside the tip of the jetty
OFFSHORE = 100.1     # local x where the boat comes from and goes to
OUT_Z = 8.0          # the way out keeps clear of the jetty


def boat():
    hull_parts = [
        part("Body", "box", (0, 0.45, 0), (10, 1.5, 3.4), WHITE),
        part("Stripe", "box", (0, 0.8, 0), (10.06, 0.3, 3.46), '#EF476F'),
        part("Bow", "box", (-5.0, 0.45, 0), (2.4, 1.5, 2.4), WHITE, rot=(0, 45, 0)),
        part("Deck", "box", (0.2, 1.25, 0), (9.4, 0.12, 3.1), '#B07A45'),
        part("Cabin", "box", (1.6, 2.1, 0), (3.6, 1.6, 2.5), CREAM),
        part("Windows", "box", (1.6, 2.35, 0), (3.66, 0.5, 2.56), '#35C8F0'),
        part("Roof", "box", (1.6, 3.0, 0), (4.2, 0.25, 2.9), BLUE),
        part("Mast", "cylinder", (4.0, 3.2, 0), (0.15, 3.6, 0.15), WHITE),
        part("Flag", "box", (4.45, 4.6, 0), (0.9, 0.5, 0.05), CORAL),
    ]
    hull = {"name": "Hull", "transform": {"position": [OFFSHORE, SEA_Y, DOCK[2]]},
            "components": [{"type": "Boat", "outputTrans": "../Drop", "UtilMod": True, "tourristInterval": 1.0}],
            "children": hull_parts}
    drop = {"name": "Drop", "transform": {"position": [-8.9, 8.5, -7.5], "rotation": [0, 270, 0]}}
    arrive = 8.0
    keys = [
        {"t": 0, "position": [OFFSHORE, SEA_Y, DOCK[2]], "euler": [0, 0, 0]},
        {"t": arrive, "position": list(DOCK), "euler": [0, 0, 0], "ease": "OutQuad"},
        # Away from the jetty while turning round, then out to sea the way it came.
        {"t": arrive + 3, "position": [-7.0, SEA_Y, OUT_Z], "euler": [0, 100, 0], "ease": "InOutSine"},
        {"t": arrive + 5, "position": [-3.0, SEA_Y, OUT_Z], "euler": [0, 180, 0], "ease": "InOutSine"},
        {"t": arrive + 13, "position": [OFFSHORE, SEA_Y, OUT_Z], "euler": [0, 180, 0], "ease": "InQuad"},
    ]
    timeline = {"type": "Timeline", "playOnAwake": True,
                "tracks": [{"target": "Hull", "keys": keys}],
                "signals": [{"t": arrive, "name": "PutdownTourists", "arg": 5}],
                "holds": [arrive]}
    return {"name": "BoatBreak", "components": [timeline], "children": [hull, drop]}


def main():
    write('ui', 'UIMainMenu', main_menu())
    write('ui', 'UILevelUpPop', level_up_pop())
    write('ui', 'UIWelcomeBack', welcome_back())
    write('ui', 'UILoading', loading())
    write('prefabs', 'VCam_Lumbra', camera_rig())
    write('prefabs', 'BoatBreak', boat())


if __name__ == '__main__':
    main()
