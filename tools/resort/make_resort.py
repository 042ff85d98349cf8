#!/usr/bin/env python3
"""Writes the resort's content: the island scene BeachHotel01, the building models of every level,
the ten avatars, the coin effect, the money text and the tables Building01 and Scene01.

Everything is data built from primitives, so the island is easy to change here and regenerate:
    python3 tools/resort/make_resort.py            # writes assets/
assets/README.md explains the design. Pacing is measured on the real game by `make balance`
(tools/balance), not modelled here.
"""
import json
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'assets')

# ---------------------------------------------------------------------------------------------
# Colours: bright and friendly.
SEA = '#1E9BD7'
LAGOON = '#3FD6D0'
GRASS = '#6CC24A'
GRASS_DARK = '#4FA83A'
SAND = '#F4D58D'
PATH = '#F7ECCF'
WOOD = '#B07A45'
WOOD_DARK = '#8A5A2B'
WHITE = '#FFFFFF'
CREAM = '#FFF4DC'
CORAL = '#FF7F6B'
TURQ = '#2EC4B6'
SUNNY = '#FFD23F'
PINK = '#FF8FB8'
LILAC = '#B69CFF'
ORANGE = '#FF9F1C'
RED = '#EF476F'
BLUE = '#118AB2'
LEAF = '#3DBE4F'
LEAF2 = '#2FA84A'
TRUNK = '#9C6B3C'
WATER = '#35C8F0'
TILE = '#E8F6FA'
STONE = '#D9D4C7'
THATCH = '#E0B25C'
GOLD = '#FFD84A'


def part(name, mesh, pos, scale, color, rot=None):
    node = {"name": name, "transform": {"position": list(pos), "scale": list(scale)},
            "components": [{"type": "MeshFilter", "mesh": mesh},
                           {"type": "MeshRenderer", "materials": [color]}]}
    if rot:
        node["transform"]["rotation"] = list(rot)
    return node


def group(name, pos=(0, 0, 0), rot=None, children=None, components=None, scale=None):
    node = {"name": name, "transform": {"position": list(pos)}}
    if rot:
        node["transform"]["rotation"] = list(rot)
    if scale:
        node["transform"]["scale"] = list(scale)
    if components:
        node["components"] = components
    node["children"] = children or []
    return node


def box(name, pos, size, color, rot=None):
    return part(name, "box", pos, size, color, rot)


def cyl(name, pos, diameter, height, color, rot=None, segments=None):
    mesh = "cylinder" if not segments else {"primitive": "cylinder", "segments": segments}
    return part(name, mesh, pos, (diameter, height, diameter), color, rot)


def cone(name, pos, diameter, height, color, segments=None, rot=None):
    mesh = "cone" if not segments else {"primitive": "cone", "segments": segments}
    return part(name, mesh, pos, (diameter, height, diameter), color, rot)


def sphere(name, pos, size, color):
    if not isinstance(size, (list, tuple)):
        size = (size, size, size)
    return part(name, "sphere", pos, size, color)


def plane(name, pos, size_x, size_z, color, rot=None):
    return part(name, "plane", pos, (size_x, 1, size_z), color, rot)


def nav_box(name, pos, size, walkable=True, rot=None):
    node = {"name": name, "transform": {"position": list(pos)},
            "components": [{"type": "NavMeshSource", "shape": "box", "size": list(size), "walkable": walkable}]}
    if rot:
        node["transform"]["rotation"] = list(rot)
    return node


def marker(name, pos, rot=None):
    node = {"name": name, "transform": {"position": list(pos)}}
    if rot:
        node["transform"]["rotation"] = list(rot)
    return node


def write_json(folder, name, data):
    path = os.path.join(ROOT, folder, name + '.json')
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w') as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write('\n')


# ---------------------------------------------------------------------------------------------
# Decor


def palm(name, pos, height=6.0, lean=8.0, turn=0.0):
    parts = []
    segs = 4
    for i in range(segs):
        y = height * (i + 0.5) / segs
        parts.append(cyl(f"Trunk{i}", (0, y, lean * 0.02 * i * i), 0.55 - 0.06 * i, height / segs + 0.1, TRUNK))
    top = (0, height, lean * 0.02 * (segs - 1) ** 2)
    for k in range(6):
        a = k * 60.0
        dx, dz = math.sin(math.radians(a)) * 1.4, math.cos(math.radians(a)) * 1.4
        parts.append(box(f"Leaf{k}", (top[0] + dx, top[1] - 0.25, top[2] + dz), (0.7, 0.12, 3.0),
                         LEAF if k % 2 == 0 else LEAF2, rot=(18, a, 0)))
    parts.append(sphere("Coconuts", (top[0], top[1] - 0.35, top[2]), 0.55, WOOD_DARK))
    return group(name, pos, rot=(0, turn, 0), children=parts)


def flowers(name, pos, color):
    kids = [sphere("Bush", (0, 0.35, 0), (1.6, 0.8, 1.4), GRASS_DARK)]
    for k, (dx, dz) in enumerate([(-0.5, 0.2), (0.3, 0.4), (0.5, -0.3), (-0.2, -0.45), (0.0, 0.0)]):
        kids.append(sphere(f"Bloom{k}", (dx, 0.75, dz), 0.32, color))
    return group(name, pos, children=kids)


def umbrella(name, pos, color):
    return group(name, pos, children=[
        cyl("Pole", (0, 1.2, 0), 0.12, 2.4, WHITE),
        cone("Canopy", (0, 2.5, 0), 2.6, 0.7, color, segments=8),
    ])


def lantern(name, pos):
    return group(name, pos, children=[
        cyl("Post", (0, 1.0, 0), 0.15, 2.0, WOOD_DARK),
        sphere("Light", (0, 2.15, 0), 0.45, SUNNY),
    ])


def flag(name, pos, color):
    return group(name, pos, children=[
        cyl("Mast", (0, 2.0, 0), 0.12, 4.0, WHITE),
        box("Cloth", (0.55, 3.5, 0), (1.0, 0.6, 0.05), color),
    ])


# ---------------------------------------------------------------------------------------------
# Building models, one prefab per level. Each root is named after its asset key: the map load
# finds and replaces models by that name.


def jetty_model(lv):
    kids = []
    for i, z in enumerate(range(-14, 17, 6)):
        kids.append(lantern(f"LanternW{i}", (-2.6, 0, z)))
        kids.append(lantern(f"LanternE{i}", (2.6, 0, z)))
    if lv >= 2:
        kids += [
            flag("FlagW", (-2.8, 0, 15), CORAL), flag("FlagE", (2.8, 0, 15), TURQ),
            box("GateW", (-2.7, 1.6, -15), (0.4, 3.2, 0.4), WHITE), box("GateE", (2.7, 1.6, -15), (0.4, 3.2, 0.4), WHITE),
            box("GateTop", (0, 3.3, -15), (6.0, 0.6, 0.5), CORAL),
            box("Sign", (0, 3.3, -14.7), (3.6, 0.45, 0.1), SUNNY),
            box("BenchW", (-2.4, 0.4, 4), (0.8, 0.2, 2.4), WOOD_DARK), box("BenchE", (2.4, 0.4, -4), (0.8, 0.2, 2.4), WOOD_DARK),
        ]
    return group(f"Jetty_lvl_{lv:02d}", children=kids)


def reception_model(lv):
    w, d, h = [(12, 8, 4.5), (15, 9, 5.0), (17, 10, 8.5)][lv - 1]
    wall = [CREAM, WHITE, WHITE][lv - 1]
    roof = [CORAL, TURQ, BLUE][lv - 1]
    kids = [
        box("Walls", (0, h / 2, 0), (w, h, d), wall),
        box("Door", (0, 1.3, d / 2 + 0.02), (2.2, 2.6, 0.1), WOOD),
        box("WindowW", (-w / 4, 2.6, d / 2 + 0.02), (2.0, 1.2, 0.1), WATER),
        box("WindowE", (w / 4, 2.6, d / 2 + 0.02), (2.0, 1.2, 0.1), WATER),
        cone("Roof", (0, h + 1.4, 0), max(w, d) * 1.25, 2.8, roof, segments=4, rot=(0, 45, 0)),
        box("Counter", (0, 0.55, 8.6), (4.5, 1.1, 1.2), WOOD),
        box("CounterTop", (0, 1.15, 8.6), (4.8, 0.12, 1.4), SUNNY),
        box("Sign", (0, h - 0.6, d / 2 + 0.05), (5.0, 0.8, 0.1), SUNNY),
    ]
    if lv >= 2:
        kids += [box("Awning", (0, 2.9, d / 2 + 1.2), (w * 0.7, 0.15, 2.4), roof, rot=(-12, 0, 0)),
                 flag("FlagW", (-w / 2 - 1, 0, d / 2 + 1), CORAL), flag("FlagE", (w / 2 + 1, 0, d / 2 + 1), SUNNY)]
    if lv >= 3:
        kids += [box("Upper", (0, h + 0.2, 0), (w * 0.5, 2.2, d * 0.5), wall),
                 box("Clock", (0, h + 0.8, d * 0.25 + 0.05), (1.4, 1.4, 0.1), WHITE),
                 palm("PalmW", (-w / 2 - 2.5, 0, 5), 6.5, 6, 20), palm("PalmE", (w / 2 + 2.5, 0, 5), 7, 8, -30)]
    return group(f"Reception_lvl_{lv:02d}", children=kids)


def stool(i, pos):
    return group(f"Stool{i}", pos, components=[{"type": "BarSeat"}], children=[
        cyl("Leg", (0, 0.25, 0), 0.15, 0.5, WOOD_DARK),
        cyl("Top", (0, 0.5, 0), 0.55, 0.1, RED),
    ])


def bar_model(lv):
    stools = [4, 6, 8][lv - 1]
    roof = [THATCH, THATCH, ORANGE][lv - 1]
    width = 2.0 + 1.6 * stools
    kids = [
        box("Counter", (0, 0.6, 0), (width, 1.2, 1.2), WOOD),
        box("CounterTop", (0, 1.25, 0), (width + 0.3, 0.12, 1.5), SUNNY),
        box("Hut", (0, 1.6, 3.2), (width * 0.8, 3.2, 3.0), CREAM),
        cone("Roof", (0, 4.4, 1.8), width * 1.05, 2.4, roof, segments=6),
        cyl("PostW", (-width / 2, 1.8, 0.6), 0.25, 3.6, WOOD_DARK), cyl("PostE", (width / 2, 1.8, 0.6), 0.25, 3.6, WOOD_DARK),
        group("Bar", (0, 0, -5), components=[{"type": "BarFacility", "MaxContain": 0}]),
    ]
    for i in range(stools):
        x = (i - (stools - 1) / 2.0) * 1.6
        kids.append(stool(i, (x, 0, -1.4)))
    for k in range(2 + lv):
        kids.append(sphere(f"Bottle{k}", (-width / 3 + k * 0.8, 1.55, 0.1), (0.2, 0.5, 0.2), [LILAC, TURQ, PINK, ORANGE, RED][k % 5]))
    if lv >= 2:
        kids += [umbrella("UmbrellaW", (-width / 2 - 2, 0, -2), CORAL), umbrella("UmbrellaE", (width / 2 + 2, 0, -2), TURQ)]
    if lv >= 3:
        kids += [box("Deck", (0, 0.05, -1.5), (width + 4, 0.1, 5), WOOD),
                 lantern("TorchW", (-width / 2 - 1, 0, -4)), lantern("TorchE", (width / 2 + 1, 0, -4)),
                 flag("Flag", (width / 2 + 1.5, 0, 3), SUNNY)]
    return group(f"Bar_lvl_{lv:02d}", children=kids)


def table(i, pos):
    return group(f"Table{i}", pos, components=[{"type": "DiningTable", "Seat1": "Seat1", "Seat2": "Seat2"}], children=[
        cyl("Top", (0, 0.75, 0), 1.3, 0.1, WHITE),
        cyl("Leg", (0, 0.37, 0), 0.2, 0.74, WOOD_DARK),
        group("Seat1", (-1.0, 0, 0), rot=(0, 90, 0), children=[box("Chair", (0, 0.25, 0), (0.55, 0.5, 0.55), CORAL)]),
        group("Seat2", (1.0, 0, 0), rot=(0, -90, 0), children=[box("Chair", (0, 0.25, 0), (0.55, 0.5, 0.55), CORAL)]),
        cone("Parasol", (0, 2.4, 0), 2.2, 0.6, [TURQ, SUNNY, PINK, LILAC][i % 4], segments=8),
        cyl("Pole", (0, 1.5, 0), 0.08, 1.8, WHITE),
    ])


def restaurant_model(lv):
    tables = [2, 3, 4][lv - 1]
    length = 4 + 3.2 * tables
    kids = [
        box("Deck", (0, 0.08, 0), (12, 0.16, length), WOOD),
        box("Kitchen", (-7.5, 1.6, 0), (3, 3.2, length), [CREAM, WHITE, WHITE][lv - 1]),
        box("KitchenRoof", (-7.5, 3.35, 0), (3.6, 0.3, length + 0.6), [CORAL, ORANGE, RED][lv - 1]),
        box("Window", (-5.98, 1.8, 0), (0.05, 1.0, length * 0.6), WATER),
        group("Restaurant", (7.5, 0, 0), rot=(0, -90, 0), components=[{"type": "RestrantFacility", "MaxContain": 0}]),
    ]
    for i in range(tables):
        z = (i - (tables - 1) / 2.0) * 3.2
        kids.append(table(i, (0, 0.16, z)))
    if lv >= 2:
        kids += [box("Pergola", (0, 3.2, 0), (11, 0.2, length), THATCH),
                 cyl("PostNW", (5.3, 1.6, length / 2 - 0.3), 0.25, 3.2, WOOD_DARK), cyl("PostSW", (5.3, 1.6, -length / 2 + 0.3), 0.25, 3.2, WOOD_DARK)]
    if lv >= 3:
        kids += [lantern("LanternN", (6.5, 0, length / 2 + 1)), lantern("LanternS", (6.5, 0, -length / 2 - 1)),
                 flowers("FlowersN", (4, 0, length / 2 + 1.5), PINK), flowers("FlowersS", (4, 0, -length / 2 - 1.5), SUNNY)]
    return group(f"Restaurant_lvl_{lv:02d}", children=kids)


def pool_core(w, d, contain, water=True):
    """The facility object and the swim points every pool level has."""
    points = []
    for k, (fx, fz) in enumerate([(-0.3, -0.25), (0.3, -0.25), (0.0, 0.0), (-0.3, 0.25), (0.3, 0.25), (0.0, -0.3)]):
        points.append(marker(f"Point{k}", (fx * w, 0, fz * d)))
    return [
        group("Swimming", (0, 0, d / 2 + 1.5), rot=(0, 180, 0),
              components=[{"type": "SwimingPoolFacility", "MaxContain": contain}]),
        group("SwimmingPoints", children=points),
    ]


def pool_model(lv):
    w, d = [(14, 9), (16, 10), (20, 12)][lv - 1]
    kids = [
        box("Rim", (0, 0.2, 0), (w + 1.2, 0.4, d + 1.2), TILE),
        box("Water", (0, 0.3, 0), (w, 0.2, d), WATER),
        box("Deck", (0, 0.03, 0), (w + 6, 0.06, d + 5), STONE),
    ] + pool_core(w, d, [6, 8, 10][lv - 1])
    if lv >= 2:
        kids += [box("SlideTower", (w / 2 + 1.5, 1.5, -d / 2 + 1), (1.6, 3.0, 1.6), CORAL),
                 box("Slide", (w / 2 - 0.8, 1.6, -d / 2 + 1), (3.8, 0.25, 1.0), SUNNY, rot=(0, 0, 35)),
                 umbrella("UmbrellaW", (-w / 2 - 2, 0, 0), PINK), palm("Palm", (-w / 2 - 2.5, 0, -d / 2), 6, 6, 40)]
    if lv >= 3:
        kids += [cyl("Jacuzzi", (-w / 2 + 2, 0.35, -d / 2 - 1.2), 3.0, 0.5, LAGOON),
                 box("Island", (0, 0.45, 0), (2.5, 0.3, 2.0), SAND), palm("IslandPalm", (0, 0.5, 0), 4, 4, 0),
                 umbrella("UmbrellaE", (w / 2 + 2, 0, 2), LILAC)]
    return group(f"Pool_lvl_{lv:02d}", children=kids)


def pool_placeholder():
    # The pool as the scene has it before it is built: an empty basin. Its name carries the
    # model name, so the map clears it while the pool is not built.
    w, d = 14, 9
    kids = [box("Basin", (0, 0.1, 0), (w + 1.2, 0.2, d + 1.2), STONE),
            box("Tape", (0, 0.6, d / 2 + 0.8), (w, 0.1, 0.1), SUNNY)] + pool_core(w, d, 6)
    return group("Pool_lvl_00", children=kids)


def lounger(i, pos, color):
    return group(f"Lounger{i}", pos, components=[{"type": "SunshineSeat"}], children=[
        box("Frame", (0, 0.22, 0), (0.8, 0.12, 2.0), WHITE),
        box("Cushion", (0, 0.3, 0.1), (0.7, 0.08, 1.7), color),
        box("Back", (0, 0.5, 0.85), (0.7, 0.08, 0.6), color, rot=(-40, 0, 0)),
    ])


def loungers_model(lv):
    kids = [group("Beach", (0, 0, -4), components=[{"type": "BeachFacility"}])]
    rows = [(0.0,)] if lv == 1 else [(0.0,), (-3.2,)]
    colors = [CORAL, TURQ, SUNNY, PINK, LILAC, ORANGE]
    n = 0
    for r, (z,) in enumerate(rows):
        for k in range(3):
            kids.append(lounger(n, ((k - 1) * 3.0, 0, z), colors[n % len(colors)]))
            n += 1
        kids.append(umbrella(f"Umbrella{r}a", (-1.5, 0, z + 1.6), colors[(r + 1) % 6]))
        kids.append(umbrella(f"Umbrella{r}b", (1.5, 0, z + 1.6), colors[(r + 3) % 6]))
    if lv >= 2:
        kids.append(box("Towels", (4.8, 0.05, -1.6), (1.2, 0.05, 2.0), PINK))
    return group(f"Loungers_lvl_{lv:02d}", children=kids)


def water_house_model(lv):
    s = [5.0, 6.4][lv - 1]
    wall = [CREAM, WHITE][lv - 1]
    roof = [THATCH, TURQ][lv - 1]
    kids = [
        group("House", (0, 0, 0), components=[{"type": "WaterHouseFacility"}]),
        marker("CheckIn", (0, 0, -9.2)),
        box("Deck", (0, 0.05, 0), (7.6, 0.1, 7.6), WOOD),
        box("Walls", (0, 1.5, 1.0), (s, 3.0, s * 0.7), wall),
        box("Door", (0, 1.1, 1.0 - s * 0.35 - 0.02), (1.2, 2.2, 0.1), WOOD_DARK),
        cone("Roof", (0, 3.9, 1.0), s * 1.5, 2.0, roof, segments=4, rot=(0, 45, 0)),
    ]
    for k, (x, z) in enumerate([(-3.6, -3.6), (3.6, -3.6), (-3.6, 3.6), (3.6, 3.6)]):
        kids.append(cyl(f"Stilt{k}", (x, -1.0, z), 0.35, 2.0, WOOD_DARK))
    if lv >= 2:
        kids += [cyl("PlungePool", (2.2, 0.15, -2.2), 1.8, 0.2, WATER),
                 umbrella("Umbrella", (-2.4, 0, -2.4), CORAL),
                 box("Balcony", (0, 3.1, 1.0), (s + 0.8, 0.15, s * 0.7 + 0.8), WOOD)]
    return group(f"WaterHouse_lvl_{lv:02d}", children=kids)


# ---------------------------------------------------------------------------------------------
# Avatars: small rounded figures. The root carries the animator and the behaviour tree; "Body"
# is what the pose behaviour moves.

AVATARS = [
    # name, skin, top, bottom, hair, swim
    ("Female01", '#F1C27D', CORAL, BLUE, '#5A3825', False),
    ("Female02", '#C68642', SUNNY, '#2B9348', '#1B1B1B', False),
    ("Female03", '#FFDBAC', LILAC, WHITE, '#E6B655', False),
    ("Male01", '#E0AC69', TURQ, '#3D405B', '#2E1B0F', False),
    ("Male02", '#8D5524', ORANGE, '#264653', '#111111', False),
    ("Male03", '#FFE0BD', '#06D6A0', '#6D597A', '#A0522D', False),
    ("Female_Swimsuit01", '#F1C27D', PINK, PINK, '#3B2414', True),
    ("Female_Swimsuit02", '#C68642', '#00B4D8', '#00B4D8', '#E9C46A', True),
    ("Male_Swimsuit01", '#FFDBAC', None, RED, '#4A2C17', True),
    ("Male_Swimsuit02", '#8D5524', None, SUNNY, '#0B0B0B', True),
]


# Tourists are a few pixels tall and there are hundreds of them: their parts use few slices, and
# each figure is one mesh of its parts (one object to place and draw instead of ten). Every
# avatar uses the same slice counts, so their parts' meshes are shared.
AVATAR_SEGMENTS = 12
AVATAR_SMALL_SEGMENTS = 6
# At the usual zoom a figure is some 45 px tall: fewer slices look the same there, and zoomed out
# the nose is under a pixel. Heads and hair keep six slices: at four they turn into spiky hats.
# Thresholds are the figure's bounding sphere as a share of the screen height (about 0.07 at the
# usual zoom, 0.13 zoomed in, 0.03 zoomed out).
AVATAR_LODS = [{"screenHeight": 0.1, "maxSegments": 6},
               {"screenHeight": 0.045, "maxSegments": 4, "minSize": 0.06}]


def avatar_part(primitive, pos, scale, color, rot=None, segments=AVATAR_SEGMENTS, min_segments=None):
    piece = {"primitive": primitive, "segments": segments, "position": list(pos), "scale": list(scale)}
    if rot:
        piece["rotation"] = list(rot)
    if min_segments:
        piece["minSegments"] = min_segments
    return piece, color


def avatar(name, skin, top, bottom, hair, swim):
    female = name.startswith("Female")
    parts = [
        avatar_part("cylinder", (-0.09, 0.2, 0), (0.13, 0.4, 0.13), skin if swim else bottom),  # legs
        avatar_part("cylinder", (0.09, 0.2, 0), (0.13, 0.4, 0.13), skin if swim else bottom),
        avatar_part("capsule", (0, 0.62, 0), (0.4, 0.26, 0.3), skin if swim else top),  # torso
        avatar_part("sphere", (0, 0.98, 0), (0.3, 0.3, 0.3), skin, min_segments=6),  # head
        avatar_part("sphere", (0, 1.05, -0.02), (0.32, 0.2, 0.32), hair, min_segments=6),
        avatar_part("capsule", (-0.25, 0.62, 0), (0.1, 0.17, 0.1), skin, rot=(0, 0, 12)),  # arms
        avatar_part("capsule", (0.25, 0.62, 0), (0.1, 0.17, 0.1), skin, rot=(0, 0, -12)),
        avatar_part("sphere", (0, 0.97, 0.15), (0.05, 0.05, 0.05), skin, segments=AVATAR_SMALL_SEGMENTS),  # nose
    ]
    if swim:
        parts.append(avatar_part("cylinder", (0, 0.42, 0), (0.38, 0.16, 0.38), bottom))  # trunks
        if female:
            parts.append(avatar_part("cylinder", (0, 0.7, 0), (0.39, 0.12, 0.39), top))
    if female:
        parts.append(avatar_part("sphere", (0, 1.16, -0.1), (0.14, 0.14, 0.14), hair, min_segments=6))  # bun
    # The colours ride on the pieces and the pieces merge: a tourist is one instance of one draw.
    pieces = [dict(p, color=c) for p, c in parts]
    body = {"name": "Body", "transform": {"position": [0, 0, 0]},
            "components": [{"type": "MeshFilter", "mesh": {"combine": pieces, "merge": True, "lods": AVATAR_LODS}},
                           {"type": "MeshRenderer", "materials": [WHITE]}]}
    return group(name, components=[{"type": "Animator", "controller": "TouristAnimator"},
                                   {"type": "BehaviorTree", "tree": "TouristBehavior"}],
                 children=[body])


# ---------------------------------------------------------------------------------------------
# The map: its areas and slots as Scene01 rows, in tree order.

WATER_HOUSES = [  # name, x, north side
    ("WaterHouse1", -70, True), ("WaterHouse2", -78, False), ("WaterHouse3", -86, True),
    ("WaterHouse4", -94, False), ("WaterHouse5", -102, True),
]
LOUNGERS = [("LoungersA", 280), ("LoungersB", 268), ("LoungersC", 256), ("LoungersD", 244)]

# Scene01: (Id, Name, Icon, Prefab, IsArea, Lv, Node, ResName, UseTime)
SCENE = []


def scene_row(id_, name, icon, prefab, is_area, lv, node, res, use=0):
    SCENE.append(dict(Id=id_, Name=name, IconName=icon, Decs="", Prefab=prefab, Type=0 if is_area else 1, Need=0,
                      IsArea=1 if is_area else 0, Lv=lv, Node=node, IncludeBuilding="", BuildingID=0, ResName=res,
                      UseTime=use))


scene_row(1, "Harbour", "Icon_Harbour", "Harbour", True, 1, 1, "")
scene_row(101, "Jetty", "Icon_Jetty", "Jetty", False, 1, 2, "Jetty_lvl_01")
scene_row(102, "Jetty lv2", "Icon_Jetty", "Jetty", False, 0, 2, "Jetty_lvl_02")
scene_row(111, "Reception", "Icon_Reception", "Reception", False, 1, 2, "Reception_lvl_01")
scene_row(112, "Reception lv2", "Icon_Reception", "Reception", False, 0, 2, "Reception_lvl_02")
scene_row(113, "Reception lv3", "Icon_Reception", "Reception", False, 0, 2, "Reception_lvl_03")
scene_row(2, "Beach Front", "Icon_Beach", "BeachFront", True, 0, 1, "")
for lv in (1, 2, 3):
    scene_row(200 + lv, f"Beach Bar lv{lv}", "Icon_Bar", "Bar", False, 0, 2, f"Bar_lvl_{lv:02d}", 10)
for g, (gname, _) in enumerate(LOUNGERS):
    for lv in (1, 2):
        scene_row(210 + g * 10 + lv, f"Sun Loungers {'ABCD'[g]} lv{lv}", "Icon_Lounger", gname, False, 0, 2,
                  f"Loungers_lvl_{lv:02d}", 25)
scene_row(3, "Garden", "Icon_Garden", "Garden", True, 0, 1, "")
for lv in (1, 2, 3):
    scene_row(300 + lv, f"Restaurant lv{lv}", "Icon_Restaurant", "Restaurant", False, 0, 2, f"Restaurant_lvl_{lv:02d}", 16)
for lv in (1, 2, 3):
    scene_row(310 + lv, f"Swimming Pool lv{lv}", "Icon_Pool", "Pool", False, 0, 2, f"Pool_lvl_{lv:02d}", 20)
scene_row(4, "Lagoon", "Icon_Lagoon", "Lagoon", True, 0, 1, "")
for h, (hname, _, _) in enumerate(WATER_HOUSES):
    for lv in (1, 2):
        scene_row(400 + h * 10 + lv, f"Water House {h + 1} lv{lv}", "Icon_WaterHouse", hname, False, 0, 2,
                  f"WaterHouse_lvl_{lv:02d}", 30)

# ---------------------------------------------------------------------------------------------
# The build order. Each row: (scene id, kind, level, steps). Every kind opens early; later rows
# add places and raise the levels.

# The restaurant's second level pays only twice its first: it opens at about twelve minutes, when
# prices are still low, and a bigger step made income jump past the next price in one minute.
KINDS = {  # kind: (BuildingType, price per level, exp per level, use time per level, user num per level)
    "bar": (1, [18, 45, 150], [2, 3, 5], [8, 9, 9], [5, 5, 5]),
    "restaurant": (2, [26, 52, 210], [3, 4, 6], [9, 12, 12], [5, 5, 5]),
    "pool": (3, [22, 55, 190], [2, 4, 5], [14, 18, 20], [4, 5, 6]),
    "house": (4, [50, 250], [5, 8], [8, 18], [2, 3]),
    "lounger": (5, [14, 45], [1, 2], [15, 20], [1, 1]),
    "reception": (6, [0, 0, 0], [0, 0, 0], [0, 0, 0], [0, 0, 0]),
    "jetty": (7, [0, 0], [0, 0], [0, 0], [0, 0]),
}
NAMES = {"bar": "Beach Bar", "restaurant": "Restaurant", "pool": "Swimming Pool", "house": "Water House",
         "lounger": "Sun Loungers", "reception": "Reception", "jetty": "Jetty"}

BUILD_ORDER = [
    (201, "bar", 1, 2),
    (211, "lounger", 1, 2),
    (221, "lounger", 1, 3),
    (301, "restaurant", 1, 3),
    (202, "bar", 2, 3),
    (231, "lounger", 1, 3),
    (311, "pool", 1, 3),
    (302, "restaurant", 2, 3),
    (112, "reception", 2, 3),
    (401, "house", 1, 3),
    (212, "lounger", 2, 3),
    (411, "house", 1, 3),
    (312, "pool", 2, 3),
    (241, "lounger", 1, 3),
    (421, "house", 1, 3),
    (222, "lounger", 2, 3),
    (102, "jetty", 2, 3),
    (402, "house", 2, 4),
    (203, "bar", 3, 4),
    (431, "house", 1, 4),
    (232, "lounger", 2, 3),
    (303, "restaurant", 3, 4),
    (412, "house", 2, 4),
    (313, "pool", 3, 4),
    (441, "house", 1, 4),
    (242, "lounger", 2, 4),
    (422, "house", 2, 4),
    (113, "reception", 3, 4),
    (432, "house", 2, 5),
    (442, "house", 2, 5),
]

# Step prices: FIRST_STEP × EARLY_RATE^k over the first EARLY_STEPS steps, × MID_RATE^k over the
# next MID_STEPS, × STEP_RATE^k after. The early steps rise fastest, as the income of the first
# quarter hour does (tourists and every kind of place arrive then); the middle steps let the curve
# settle onto the slow late growth, when income rises only with levels.
FIRST_STEP = 40
EARLY_STEPS = 26
EARLY_RATE = 1.148
MID_STEPS = 7
MID_RATE = 1.0656
STEP_RATE = 1.0611
EXP_CLICK_FIRST = 6


def nice(x):
    x = float(x)
    if x < 1000:
        return int(round(x / 5.0)) * 5
    digits = len(str(int(x)))
    step = 10 ** (digits - 3)
    return int(round(x / step)) * step


def step_price(k):
    mid = min(max(0, k - EARLY_STEPS), MID_STEPS)
    late = max(0, k - EARLY_STEPS - MID_STEPS)
    return FIRST_STEP * EARLY_RATE ** min(k, EARLY_STEPS) * MID_RATE ** mid * STEP_RATE ** late


def building_rows():
    rows = []
    k = 0
    for index, (sid, kind, lv, steps) in enumerate(BUILD_ORDER, start=1):
        prices = [nice(step_price(k + j)) for j in range(steps)]
        k += steps
        inc = max(5, int(round((prices[-1] - prices[0]) / max(1, steps - 1))))
        base = prices[0] - inc
        btype, price, exp, use, users = KINDS[kind]
        name = NAMES[kind]
        if kind in ("house", "lounger"):
            name += " " + next(r["Name"].split(" lv")[0].split()[-1] for r in SCENE if r["Id"] == sid)
        if lv > 1:
            name += f" lv{lv}"
        rows.append(dict(Index=index, SceneId=sid, Name=name, MaxLv=steps, BaseMoney=base, IncreaseMoney=inc,
                         ExpClick=int(round(EXP_CLICK_FIRST * 1.06 ** (index - 1))),
                         ExpUseBuilding=exp[lv - 1], BuildingType=btype, BuildingPrice=price[lv - 1],
                         UseTime=use[lv - 1], UserNum=users[lv - 1], WaitNum=0))
    return rows


def write_csv(name, header, rows):
    with open(os.path.join(ROOT, 'config', name + '.csv'), 'w', newline='') as f:
        f.write(','.join(header) + '\n')
        for r in rows:
            f.write(','.join(str(r[h]) for h in header) + '\n')


# ---------------------------------------------------------------------------------------------
# The island scene.


def island_scene():
    world = []
    # Sea, lagoon and the island itself. The walkable ground is the navigation mesh's source.
    world.append(plane("Sea", (0, -0.6, 230), 700, 700, SEA))
    world.append(plane("Lagoon", (-84, -0.55, 230), 52, 56, LAGOON))
    ground = group("Ground", children=[
        nav_box("Walkable", (5, -0.5, 229), (130, 1, 118)),
        box("Grass", (5, -0.5, 229), (130, 1, 118), GRASS),
        plane("NorthBeach", (5, 0.01, 281), 130, 14, SAND),
        plane("EastBeach", (60, 0.012, 229), 20, 118, SAND),
        plane("WestShore", (-57, 0.011, 229), 6, 118, SAND),
        box("ShoreN", (5, -0.45, 289.5), (134, 0.9, 3), SAND),
        box("ShoreE", (71.5, -0.45, 229), (3, 0.9, 121), SAND),
        box("ShoreW", (-61.5, -0.45, 229), (3, 0.9, 121), SAND),
        box("ShoreS", (5, -0.45, 168.5), (134, 0.9, 3), SAND),
    ])
    world.append(ground)
    # Paths of a lighter colour between the places.
    paths = [
        ("PathJetty", (7, 0.02, 276), 5, 24, 0),
        ("Plaza", (7, 0.02, 244), 22, 18, 0),
        ("PathBar", (-12, 0.021, 262), 4, 40, -50),
        ("PathRestaurant", (-14, 0.021, 238), 4, 26, 90),
        ("PathPool", (22, 0.021, 228), 4, 30, 45),
        ("PathBeach", (36, 0.021, 256), 4, 44, -60),
        ("PathLagoon", (-40, 0.021, 230), 4, 36, 90),
        ("PathSouth", (7, 0.021, 215), 4, 40, 0),
        ("GardenRing", (7, 0.022, 196), 30, 4, 0),
    ]
    world.append(group("Paths", children=[plane(n, p, w, l, PATH, rot=(0, r, 0)) for n, p, w, l, r in paths]))
    # Palms and flowers between the places.
    decor = []
    palms = [(-50, 284), (-40, 286), (-12, 284), (24, 285), (34, 283), (46, 286), (66, 210), (68, 190),
             (-52, 250), (-54, 206), (-20, 200), (20, 190), (40, 180), (-36, 180), (60, 176), (-6, 256),
             (22, 258), (-46, 262), (50, 198), (-26, 214)]
    for i, (x, z) in enumerate(palms):
        decor.append(palm(f"Palm{i}", (x, 0, z), 5.5 + (i % 3) * 0.8, 6 + (i % 4) * 2, (i * 47) % 360))
    blooms = [(-4, 252, PINK), (18, 252, SUNNY), (-4, 236, RED), (18, 236, LILAC), (12, 206, PINK), (2, 206, ORANGE),
              (-22, 196, SUNNY), (30, 196, PINK), (-10, 274, LILAC), (26, 272, RED), (44, 232, SUNNY), (-48, 222, PINK)]
    for i, (x, z, c) in enumerate(blooms):
        decor.append(flowers(f"Flowers{i}", (x, 0, z), c))
    world.append(group("Decor", children=decor))

    def plot(size):
        return plane("Plot", (0, 0.03, 0), size[0], size[1], SAND)

    # The map root and its areas; slot objects are named after Scene01's Prefab values.
    harbour = group("Harbour", children=[
        group("Jetty", (7, 0, 303), children=[
            nav_box("Walkway", (0, -0.3, 0), (6, 0.6, 34)),
            # The planks stand a little proud of the sand and paths they cross, so neither flickers through.
            box("Planks", (0, -0.11, 0), (6, 0.3, 34), WOOD),
        ] + [cyl(f"Post{i}", (x, -0.9, z), 0.35, 1.6, WOOD_DARK)
             for i, (x, z) in enumerate([(sx, sz) for sz in range(-16, 18, 4) for sx in (-2.9, 2.9)])]),
        group("Reception", (7, 0, 258), children=[
            nav_box("Blocked", (0, 1, 0), (12, 2, 8), walkable=False),
            # The desk stands in the scene: every tourist's first stop, its line running back
            # towards the jetty over open ground.
            group("Desk", (0, 0, 10), rot=(0, 180, 0), components=[{"type": "CheckInFacility", "MaxQueue": 8}]),
        ]),
        marker("JettyDrop", (7, 0, 316), rot=(0, 180, 0)),
    ])
    beach = [group("Bar", (-28, 0, 276), children=[plot((18, 10)), nav_box("Blocked", (0, 1, 3.4), (8, 2, 2.4), walkable=False)])]
    for gname, z in LOUNGERS:
        beach.append(group(gname, (60, 0, z), rot=(0, 90, 0), children=[plot((10, 7))]))
    beach_front = group("BeachFront", children=beach)
    garden = group("Garden", children=[
        group("Restaurant", (-34, 0, 236), children=[plot((13, 18)), nav_box("Blocked", (-7.5, 1, 0), (3, 2, 16), walkable=False)]),
        group("Pool", (36, 0, 212), children=[plot((20, 16)), pool_placeholder()]),
    ])
    lagoon_kids = [group("Boardwalk", children=[
        nav_box("Walkway", (-82.5, -0.3, 230), (47, 0.6, 3)),
        box("Planks", (-82.5, -0.11, 230), (47, 0.3, 3), WOOD),
    ] + [cyl(f"Post{i}", (x, -0.9, z), 0.3, 1.4, WOOD_DARK)
         for i, (x, z) in enumerate([(px, pz) for px in range(-104, -60, 5) for pz in (228.6, 231.4)])])]
    for hname, x, north in WATER_HOUSES:
        z = 240 if north else 220
        lagoon_kids.append(group(hname, (x, 0, z), rot=None if north else (0, 180, 0), children=[
            nav_box("Platform", (0, -0.3, 0), (8, 0.6, 8)),
            nav_box("Bridge", (0, -0.3, -6.25), (2, 0.6, 4.6)),
            box("BridgePlanks", (0, -0.15, -6.25), (2, 0.3, 4.6), WOOD),
            box("Plot", (0, -0.2, 0), (7.8, 0.2, 7.8), WOOD_DARK),
        ]))
    lagoon = group("Lagoon", children=lagoon_kids)
    map_root = group("BeachHotel01", children=[harbour, beach_front, garden, lagoon])

    wander = [(7, 248), (-2, 240), (16, 240), (-12, 262), (22, 262), (-24, 226), (-45, 230), (30, 232),
              (44, 262), (44, 246), (7, 214), (7, 198), (-12, 196), (26, 196), (-30, 282), (20, 280)]
    wonder = group("WonderPos", children=[marker(f"P{i}", (x, 0, z)) for i, (x, z) in enumerate(wander)])

    camera = group("MainCamera", (7, 70.7, 350.7), rot=(45, 180, 0),
                   components=[{"type": "Camera", "orthographic": True, "orthographicSize": 45,
                                "farClipPlane": 1000, "backgroundColor": SEA}])
    camera["tag"] = "MainCamera"
    light = group("Sun", (0, 50, 300), rot=(50, 150, 0))
    # The resort's music, started once the sound manager has its clips.
    music = {"name": "SceneMusic", "components": [{"type": "SceneMusic", "music": "bj"}]}
    return {"name": "BeachHotel01", "objects": world + [map_root, wonder, camera, light, music]}


# ---------------------------------------------------------------------------------------------
# Effects.


def fx_money():
    return group("Fx_Money", children=[
        group("Coins", (0, 1.3, 0), rot=(-90, 0, 0), components=[
            {"type": "ParticleSystem", "duration": 0.5, "loop": False, "playOnAwake": True,
             "startLifetime": [0.7, 1.0], "startSpeed": [3.0, 4.5], "startSize": [0.22, 0.32],
             "startColor": GOLD, "gravityModifier": 1.2, "maxParticles": 24, "rateOverTime": 0,
             "bursts": [{"time": 0, "count": 10}], "shape": "Cone", "shapeAngle": 30, "shapeRadius": 0.2},
            {"type": "ParticleSystemRenderer", "materials": [GOLD]},
        ]),
    ])


def hud_text():
    node = {"name": "HudText", "rect": {"sizeDelta": [260, 80], "pivot": [0.5, 0.5]},
            "transform": {"scale": [0.02, 0.02, 0.02]},
            "components": [{"type": "Canvas", "renderMode": "WorldSpace"},
                           {"type": "Text", "text": "0", "fontSize": 56, "alignment": "MiddleCenter",
                            "color": GOLD, "raycastTarget": False}]}
    return node


def main():
    rows = building_rows()
    write_csv('Building01', ['Index', 'SceneId', 'Name', 'MaxLv', 'BaseMoney', 'IncreaseMoney', 'ExpClick',
                             'ExpUseBuilding', 'BuildingType', 'BuildingPrice', 'UseTime', 'UserNum', 'WaitNum'], rows)
    write_csv('Scene01', ['Id', 'Name', 'IconName', 'Decs', 'Prefab', 'Type', 'Need', 'IsArea', 'Lv', 'Node',
                          'IncludeBuilding', 'BuildingID', 'ResName', 'UseTime'], SCENE)
    for lv in (1, 2):
        write_json('prefabs', f'Jetty_lvl_{lv:02d}', jetty_model(lv))
        write_json('prefabs', f'Loungers_lvl_{lv:02d}', loungers_model(lv))
        write_json('prefabs', f'WaterHouse_lvl_{lv:02d}', water_house_model(lv))
    for lv in (1, 2, 3):
        write_json('prefabs', f'Reception_lvl_{lv:02d}', reception_model(lv))
        write_json('prefabs', f'Bar_lvl_{lv:02d}', bar_model(lv))
        write_json('prefabs', f'Restaurant_lvl_{lv:02d}', restaurant_model(lv))
        write_json('prefabs', f'Pool_lvl_{lv:02d}', pool_model(lv))
    for a in AVATARS:
        write_json('prefabs', a[0], avatar(*a))
    write_json('prefabs', 'Fx_Money', fx_money())
    write_json('prefabs', 'HudText', hud_text())
    write_json('scenes', 'BeachHotel01', island_scene())


if __name__ == '__main__':
    main()
