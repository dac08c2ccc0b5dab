#!/usr/bin/env python3
"""Writes the hand-made arena layouts of every match type and the scene index (Scenes.json).

Run from this folder after changing it: python3 make_layouts.py. The layouts are plain data;
the arena world reads them through the content resources.
"""
import json
import math

R = 40  # half width of the main floor


def ring(n, radius, y=0.0, phase=0.0):
    return [[round(radius * math.cos(phase + 2 * math.pi * i / n), 2), y,
             round(radius * math.sin(phase + 2 * math.pi * i / n), 2)] for i in range(n)]


def border_walls(half):
    t = 1.0
    return [
        {"layer": 12, "position": [0, 1, half + t / 2], "size": [2 * half + 2 * t, 2, t]},
        {"layer": 12, "position": [0, 1, -half - t / 2], "size": [2 * half + 2 * t, 2, t]},
        {"layer": 12, "position": [half + t / 2, 1, 0], "size": [t, 2, 2 * half]},
        {"layer": 12, "position": [-half - t / 2, 1, 0], "size": [t, 2, 2 * half]},
    ]


def grass_patch(x0, z0, w, h):
    # Tiles on cell centres: cell (row, column) has centre (column - 125.5, row - 125.5).
    return [{"position": [x0 + i + 0.5, 0, z0 + j + 0.5]} for i in range(w) for j in range(h)]


def walls_line(x0, z0, n, dx, dz, **extra):
    out = []
    for i in range(n):
        d = {"position": [x0 + i * dx + 0.5, 0, z0 + i * dz + 0.5], "type": 0, "maxHp": 1}
        d.update(extra)
        out.append(d)
    return out


# Every arena's opening camera flight: from high above and far out, steeper, down onto the local
# player at the match's pitch and distance; the arena reveal pulls in from 140 to 90.
CAMERA_TRANSITION = {
    "baseRequiredDistance": 71.82,
    "baseRequiredAngle": [49, 0, 0],
    "startPosition": [0, 12, -30],
    "startAngle": [75, 0, 0],
    "startDistance": 140,
    "startFarPlaneClip": 400,
    "mainContainerCurve": "EaseInOut",
    "curveZ": "EaseInOut",
    "curveY": "EaseInOut",
    "distanceCurve": "EaseInOut",
    "angleCurve": "EaseInOut",
    "tweenTime": 3,
    "startRevealDistance": 140,
    "endRevealDistance": 90,
    "revealDistanceCurve": "EaseInOut",
    "revealTweenTime": 3,
}


def base(layout_id, name, half=R):
    return {
        "ID": layout_id,
        "ambientLightColor": [1, 1, 1, 1],
        "cameraTransition": dict(CAMERA_TRANSITION),
        "surfaces": [{"area": 0, "min": [-half, -half], "max": [half, half]}],
        "colliders": border_walls(half) + [
            {"layer": 12, "position": [10, 1, 10], "size": [4, 2, 4]},
            {"layer": 12, "position": [-10, 1, -10], "size": [4, 2, 4]},
        ],
        "destructibles": walls_line(-20, 5, 6, 1, 0, hpStates=[100, 66, 33], maxHp=3000, takesRegularDamage=True)
        + walls_line(15, -20, 6, 0, 1),
        "grass": grass_patch(-30, 20, 6, 4) + grass_patch(22, -32, 3, 5) + grass_patch(5, -5, 2, 1),
    }


def ffa_points(layout, n=10, radius=30):
    layout["playerSpawnPoints"] = [{"position": p, "yaw": 0} for p in ring(n, radius)]


def team_points(layout, teams=2, per_team=5):
    pts = []
    for t in range(teams):
        angle = 2 * math.pi * t / teams
        cx, cz = 30 * math.cos(angle), 30 * math.sin(angle)
        for i in range(per_team):
            pts.append({"position": [round(cx + (i - 2) * 1.5, 2), 0, round(cz, 2)], "teamId": t})
    layout["teamPlayerSpawnPoints"] = pts


def pickups_and_crates(layout, crates=12, pickups=16):
    layout["pickupSpawnPoints"] = [{"position": p, "type": i % 4, "typeInTournament": 12 + i % 4}
                                   for i, p in enumerate(ring(pickups, 20, phase=0.1))]
    layout["crateSpawnPoints"] = [{"position": p, "type": i % 6} for i, p in enumerate(ring(crates, 25, phase=0.3))]


def guards(layout, keys=0, n=3):
    layout["npcSpawnPoints"] = [{"position": p, "type": i % 2, "keys": keys} for i, p in enumerate(ring(n, 12, phase=0.7))]


def quarter_turn(layout):
    """Turns a whole layout a quarter round about the vertical axis, (x, z) -> (z, -x).

    The two-team layouts are drawn with the teams left and right and turned so that team 0's
    side lies at -z and team 1's at +z: the unturned match camera looks along +z, so each team
    then sees its own side at the bottom of its screen (team 1 plays with the view turned half
    round). Cell centres stay cell centres; the square floor and its border walls stay as they are.
    """
    def point(p):
        return [p[2], p[1], -p[0] if p[0] else 0]

    def turn(item):
        if isinstance(item, list):
            for i in item:
                turn(i)
        elif isinstance(item, dict):
            for key in ("position", "target", "destination"):
                if key in item:
                    item[key] = point(item[key])
            if "size" in item:
                item["size"] = [item["size"][2], item["size"][1], item["size"][0]]
            if "yaw" in item:
                item["yaw"] = (item["yaw"] + 90) % 360
            for value in item.values():
                if isinstance(value, (list, dict)):
                    turn(value)

    for surface in layout.get("surfaces", []):
        (x0, z0), (x1, z1) = surface["min"], surface["max"]
        surface["min"], surface["max"] = [z0, -x1 if x1 else 0], [z1, -x0 if x0 else 0]
    border = border_walls(R)
    for key, value in layout.items():
        if key == "colliders":
            turn([c for c in value if c not in border])
        elif key not in ("surfaces", "cameraTransition"):
            turn(value)


def layouts():
    out = {}

    def add(name, build, turned=False):
        layout = base(name, name)
        build(layout)
        if turned:
            quarter_turn(layout)
        out[name] = layout

    def royale(layout):
        ffa_points(layout)
        pickups_and_crates(layout)
        guards(layout)

    add("battle_royale_a", royale)
    add("battle_royale_b", lambda l: (royale(l), l.update(ambientLightColor=[0.9, 0.85, 1.0, 1.0])))
    add("coin_rush_a", royale)

    def training(layout):
        royale(layout)
        layout["nonePlayerEntitySpawnPoints"] = [{"position": p, "type": i % 4} for i, p in enumerate(ring(4, 8))]

    add("training_a", training)

    def quick(layout):
        team_points(layout)
        pickups_and_crates(layout)

    add("quick_and_dirty_a", quick, turned=True)
    add("grab_time_a", quick, turned=True)

    def dungeon(layout):
        ffa_points(layout)
        pickups_and_crates(layout, crates=6)
        guards(layout, keys=1, n=4)
        rooms = []
        for r, (x, z) in enumerate([(-25, -25), (25, 25), (-25, 25)]):
            rooms.append({
                "position": [x, 0, z],
                "crateSpawnPoints": [{"position": [1.5, 0, 0], "type": 1}, {"position": [-1.5, 0, 0], "type": 7}],
                "pickupSpawnPoints": [{"position": [0, 0, 1.5], "type": 0, "typeInTournament": 12}],
                "doors": [{"position": [0, 1, 4], "size": [2, 2, 0.5], "locked": True},
                          {"position": [4, 1, 0], "size": [0.5, 2, 2], "locked": r == 0, "yaw": 0}],
            })
        layout["rooms"] = rooms
        layout["doors"] = [{"position": [0.5, 1, 30.5], "size": [2, 2, 0.5], "locked": False}]

    add("dungeon_royale_a", dungeon)

    def base_busters(layout):
        team_points(layout)
        layout["teamBaseStructures"] = [
            {"position": [s * 32, 0, z], "teamId": t, "teamStructureId": i, "hitRadius": 1.5}
            for t, s in ((0, 1), (1, -1)) for i, z in enumerate((-8, 8))]
        layout["destructibles"] += [
            {"position": [x + 0.5, 0, z + 0.5], "type": 4, "maxHp": 2000, "takesRegularDamage": True}
            for x, z in ((-3, 12), (3, 12), (-3, -13), (3, -13))]
        # Currency besides the structures' (a team needs more than the enemy's two hold):
        # coins of 10 in the middle ring and crates (the match's crate total, 100) further
        # out. With the four structures' 400 the arena holds 620, over twice the 300 a team
        # needs, so once everything is collected one team has won: no stalemate by amounts.
        layout["pickupSpawnPoints"] = [{"position": p, "type": 4, "typeInTournament": 16}
                                       for p in ring(12, 18, phase=0.2)]
        layout["crateSpawnPoints"] = [{"position": p, "type": i % 6} for i, p in enumerate(ring(8, 24, phase=0.4))]

    add("base_busters_a", base_busters, turned=True)

    def practice(layout):
        team_points(layout)
        pickups_and_crates(layout, crates=0, pickups=8)
        layout["teamBaseDropAreas"] = [{"position": [30, 0, 0], "teamId": 0, "hitRadius": 2},
                                       {"position": [-30, 0, 0], "teamId": 1, "hitRadius": 2}]
        layout["currencySpawnDoors"] = [{"position": [0, 0, 15]}, {"position": [0, 0, -15]}]

    add("practice_a", practice, turned=True)

    def territory(layout):
        team_points(layout, teams=5, per_team=5)
        layout["territoryControllerSpawnPoints"] = [
            {"position": [0, 0, 0], "initialTeamId": -1}, {"position": [20, 0, 0], "initialTeamId": -1},
            {"position": [-20, 0, 0], "initialTeamId": -1}]

    add("territory_control_a", territory)

    def surfaces(layout, n, size, gap):
        # n square islands in a row along x, each its own area; connections lead from each island
        # to the next, listed into-before-out so the last island is the tree's root.
        layout["surfaces"] = []
        layout["colliders"] = []
        xs = [(-(n - 1) / 2 + i) * (2 * size + gap) for i in range(n)]
        for i, x in enumerate(xs):
            layout["surfaces"].append({"area": i, "min": [x - size, -size], "max": [x + size, size]})
        layout["surfaceConnections"] = [
            {"position": [xs[i] + size - 2, 0, 0], "target": [xs[i + 1] - size + 2, 0, 0]} for i in range(n - 1)]
        layout["teleporters"] = []
        for i, x in enumerate(xs):
            for k in range(2):
                dest = xs[(i + 1) % n]
                layout["teleporters"].append({
                    "position": [x, 0, (k * 2 - 1) * (size - 3)], "destination": [dest, 0, 0],
                    "destinationDeviation": 2, "enabledAccordingToRuvansCountInArea": k == 0,
                    "maxRuvansCountInAreaToEnable": 1})
        layout["destructibles"] = walls_line(xs[0] - 3, 5, 4, 1, 0)
        layout["grass"] = grass_patch(xs[-1] - 3, -6, 4, 3)
        per = max(1, 10 // n + 1)
        layout["playerSpawnPoints"] = [{"position": [xs[i % n] + (i // n - per / 2) * 2, 0, 4]} for i in range(10)]
        pickups_and_crates(layout, crates=8, pickups=8)
        # Keep the pickups and crates on the islands.
        for i, p in enumerate(layout["pickupSpawnPoints"]):
            p["position"] = [xs[i % n] + 3, 0, (i // n) * 2 - 4]
        for i, p in enumerate(layout["crateSpawnPoints"]):
            p["position"] = [xs[i % n] - 3, 0, (i // n) * 2 - 4]

    add("rooftop_madness_a", lambda l: surfaces(l, 3, 12, 6))
    add("teleport_royale_a", lambda l: surfaces(l, 4, 10, 8))
    return out


def scenes():
    index = {}
    names = {
        "battle_royale": (["battle_royale_a", "battle_royale_b", "battle_royale_a"], ["battle_royale_b", "battle_royale_a"]),
        "grab_time": (["grab_time_a", "grab_time_a"], ["grab_time_a"]),
        "practice": (["practice_a", "practice_a"], ["practice_a"]),
        "rooftop_madness": (["rooftop_madness_a", "rooftop_madness_a"], ["rooftop_madness_a"]),
        "base_busters": (["base_busters_a", "base_busters_a"], ["base_busters_a"]),
        "teleport_royale": (["teleport_royale_a", "teleport_royale_a"], ["teleport_royale_a"]),
        "coin_rush": (["coin_rush_a", "coin_rush_a"], ["coin_rush_a"]),
        "territory_control": (["territory_control_a", "territory_control_a"], ["territory_control_a"]),
        "generated_royale": (["generated_royale_a"], ["generated_royale_a"]),
        "quick_and_dirty": (["quick_and_dirty_a", "quick_and_dirty_a"], ["quick_and_dirty_a"]),
        "training": (["training_a"], []),
        "dungeon_royale": (["dungeon_royale_a", "dungeon_royale_a"], ["dungeon_royale_a"]),
    }
    for match_type, (default, tournament) in names.items():
        for i, layout in enumerate(default):
            index["Arena_%s_%d" % (match_type, i)] = layout
        for i, layout in enumerate(tournament):
            index["Arena_%s_tournament_%d" % (match_type, i)] = layout
    return index


if __name__ == "__main__":
    for name, layout in layouts().items():
        with open(name + ".json", "w") as f:
            json.dump(layout, f, indent=1)
            f.write("\n")
    with open("generated_royale_a.json", "w") as f:
        json.dump({"ID": "generated_royale_a", "generatedSeed": 0, "cameraTransition": CAMERA_TRANSITION,
                   "generator": {"roomCount": 12, "minRoomSize": [6, 6], "maxRoomSize": [14, 14],
                                 "maxRoomBevel": 3, "corridorThickness": 2, "roomSpacing": 3}}, f, indent=1)
        f.write("\n")
    with open("Scenes.json", "w") as f:
        json.dump(scenes(), f, indent=1)
        f.write("\n")
