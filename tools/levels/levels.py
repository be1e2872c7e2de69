"""The four levels, described in a few lines each.

A level is a tile grid of 32 x 18 cells of 60 world units ('#' wall, '=' metal
floor plate that blocks like a wall, '.' open), the player units and enemies
with their two weapons, and the environment pieces. World coordinates: the
grid is centred on the origin, x to the right, y up; the cell in row r and
column c has its centre at (-930 + 60 c, 510 - 60 r).
Weapon kinds: basic, pierce, push, swap, bounce, explode, vacuum.
"""

BORDER = "#" * 32


def grid(*rows):
    """The 18 rows of a level: the given 16 inner rows inside a wall border."""
    assert len(rows) == 16, len(rows)
    out = [BORDER]
    for row in rows:
        assert len(row) == 30, (len(row), row)
        out.append("#" + row + "#")
    out.append(BORDER)
    return out


LEVELS = {
    # Learn to aim: two beetles against two turrets that do not move.
    "Level01": {
        "theme": "maintheme02.ogg",
        "grid": grid(
            "..............................",
            "..............................",
            "..............................",
            "..............####............",
            "..............................",
            "..............................",
            "..........#.........#.........",
            "..........#.........#.........",
            "..........#.........#.........",
            "..........#.........#.........",
            "..............................",
            "..............................",
            "..............####............",
            "..............................",
            "..............................",
            "..............................",
        ),
        "players": [
            {"pos": [-720, 180], "weapons": ["basic", "bounce"], "health": 5},
            {"pos": [-720, -180], "weapons": ["basic", "bounce"], "health": 5},
        ],
        "enemies": [
            {"pos": [660, 240], "weapons": ["basic", "basic"], "health": 3},
            {"pos": [660, -240], "weapons": ["basic", "basic"], "health": 3},
        ],
    },
    # Patrols and ground: enemies drive between waypoints; shock floor and
    # rough ground lie between the sides; push and swap shots.
    "Level02": {
        "theme": "maintheme03.ogg",
        "grid": grid(
            "..............................",
            "..............................",
            "........#...........#.........",
            "........#...........#.........",
            "........#...........#.........",
            "..............................",
            "..............................",
            "..............................",
            "..............................",
            "..............................",
            "..............................",
            "........#...........#.........",
            "........#...........#.........",
            "........#...........#.........",
            "..............................",
            "..............................",
        ),
        "players": [
            {"pos": [-780, 240], "weapons": ["basic", "push"], "health": 6},
            {"pos": [-780, 0], "weapons": ["basic", "swap"], "health": 6},
            {"pos": [-780, -240], "weapons": ["bounce", "push"], "health": 6},
        ],
        "enemies": [
            {"pos": [700, 300], "weapons": ["basic", "bounce"], "health": 4,
             "patrol": [[700, 300], [700, 60]]},
            {"pos": [460, -300], "weapons": ["basic", "push"], "health": 4,
             "patrol": [[460, -300], [760, -300]]},
            {"pos": [820, -60], "weapons": ["bounce", "basic"], "health": 4},
        ],
        "damage": [[-60, 120], [0, 120], [-60, -120], [0, -120]],
        "rough": [[-300, 360], [-300, -360], [240, 0], [300, 0]],
    },
    # Break through: crates, a black hole, barriers that can be shoved around;
    # explosion and vacuum shots.
    "Level03": {
        "theme": "maintheme04.ogg",
        "grid": grid(
            "..............................",
            "..............................",
            "..............................",
            "..............................",
            "............#.................",
            "............#.................",
            "..............................",
            "..............................",
            "..............................",
            "..............................",
            "............#.................",
            "............#.................",
            "..............................",
            "..............................",
            "..............................",
            "..............................",
        ),
        "players": [
            {"pos": [-780, 150], "weapons": ["explode", "basic"], "health": 6},
            {"pos": [-780, -150], "weapons": ["pierce", "vacuum"], "health": 6},
        ],
        "enemies": [
            {"pos": [760, 300], "weapons": ["explode", "basic"], "health": 4},
            {"pos": [760, -300], "weapons": ["basic", "bounce"], "health": 4},
            {"pos": [600, 0], "weapons": ["vacuum", "basic"], "health": 4,
             "patrol": [[600, 0], [780, 0]]},
        ],
        "crates": [[240, 120], [240, -120], [-300, 0], [360, 380], [360, -380]],
        "blackholes": [[-60, 380]],
        "barriers": [[-480, 360], [-480, -360], [420, 220], [420, -220]],
    },
    # The boss: the Iron Beetle with its shields, three barrels and death
    # field, guarded by two minions.
    "Level04": {
        "theme": "maintheme05.ogg",
        "grid": grid(
            "..............................",
            "..............................",
            "..............................",
            "......#..............#........",
            "......#..............#........",
            "..............................",
            "..............................",
            "..............................",
            "..............................",
            "..............................",
            "..............................",
            "......#..............#........",
            "......#..............#........",
            "..............................",
            "..............................",
            "..............................",
        ),
        "players": [
            {"pos": [-780, 300], "weapons": ["pierce", "explode"], "health": 10},
            {"pos": [-780, 0], "weapons": ["basic", "bounce"], "health": 10},
            {"pos": [-780, -300], "weapons": ["push", "vacuum"], "health": 10},
        ],
        "enemies": [
            {"pos": [560, 0], "boss": True, "health": 16,
             "patrol": [[560, 0], [560, 240], [560, -240]]},
            {"pos": [780, 360], "weapons": ["basic", "bounce"], "health": 3},
            {"pos": [780, -360], "weapons": ["pierce", "basic"], "health": 3},
        ],
        "crates": [[-300, 180], [-300, -180]],
    },
}
