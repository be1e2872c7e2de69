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


def unit(x, y, health, weapons=None, patrol=None, boss=False):
    """One unit's record: its start, health, two weapons (none for the boss,
    whose barrels are its own) and, for an enemy that drives, the waypoints
    it patrols."""
    record = {"pos": [x, y]}
    if boss:
        record["boss"] = True
    if weapons:
        record["weapons"] = list(weapons)
    record["health"] = health
    if patrol:
        record["patrol"] = [list(point) for point in patrol]
    return record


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
            unit(-720, 180, 5, ("basic", "bounce")),
            unit(-720, -180, 5, ("basic", "bounce")),
        ],
        "enemies": [
            unit(660, 240, 3, ("basic", "basic")),
            unit(660, -240, 3, ("basic", "basic")),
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
            unit(-780, 120, 6, ("basic", "push")),
            unit(-780, 0, 6, ("basic", "swap")),
            unit(-780, -120, 6, ("bounce", "push")),
        ],
        "enemies": [
            unit(760, 140, 4, ("basic", "bounce"), patrol=[[760, 140], [460, 140]]),
            unit(460, -160, 4, ("basic", "push"), patrol=[[460, -160], [760, -160]]),
            unit(620, -10, 4, ("bounce", "basic")),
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
            "............#.................",
            "............#.................",
            "..............................",
            "..............................",
            "..............................",
            "..............................",
            "..............................",
            "..............................",
            "..............................",
            "..............................",
            "............#.................",
            "............#.................",
            "..............................",
            "..............................",
        ),
        "players": [
            unit(-780, 150, 6, ("explode", "basic")),
            unit(-780, -150, 6, ("pierce", "vacuum")),
        ],
        "enemies": [
            unit(660, 300, 4, ("explode", "basic")),
            unit(660, -300, 4, ("basic", "bounce")),
            unit(600, 0, 4, ("vacuum", "basic"), patrol=[[600, 0], [780, 0]]),
        ],
        "crates": [[240, 120], [240, -120], [-300, 0], [360, 380], [360, -380]],
        "blackholes": [[-60, 330]],
        "barriers": [[-400, 360], [-400, -360], [520, 400], [520, -400]],
    },
    # The boss: the Iron Beetle with its shields, three barrels and death
    # field, guarded by two minions.
    "Level04": {
        "theme": "maintheme05.ogg",
        "grid": grid(
            "..............................",
            "......#.......................",
            "......#.......................",
            ".....................#........",
            ".....................#........",
            "..............................",
            "..............................",
            "..............................",
            "..............................",
            "..............................",
            "..............................",
            ".....................#........",
            ".....................#........",
            "......#.......................",
            "......#.......................",
            "..............................",
        ),
        "players": [
            unit(-780, 240, 10, ("pierce", "explode")),
            unit(-780, 0, 10, ("basic", "bounce")),
            unit(-780, -240, 10, ("push", "vacuum")),
        ],
        "enemies": [
            unit(560, 0, 16, patrol=[[560, 0], [560, 240], [560, -240]], boss=True),
            unit(660, 360, 3, ("basic", "bounce")),
            unit(660, -360, 3, ("pierce", "basic")),
        ],
        "crates": [[-360, 360], [-360, -360]],
    },
}
