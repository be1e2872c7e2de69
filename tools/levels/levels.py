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
    # Learn to aim: two beetles against two turrets that do not move. The
    # walls stand above and below the field, off every line between the
    # sides, so each shot is a clean duel.
    "Level01": {
        "theme": "maintheme02.ogg",
        "grid": grid(
            "..............................",
            "..............................",
            "........####..........####....",
            "........#.............#.......",
            "..............................",
            "..............................",
            "..............................",
            "..............................",
            "..............................",
            "..............................",
            "..............................",
            "..............................",
            "........#.............#.......",
            "........####..........####....",
            "..............................",
            "..............................",
        ),
        "players": [
            unit(-720, 180, 5, ("basic", "bounce")),
            unit(-720, -180, 5, ("basic", "bounce")),
        ],
        "enemies": [
            unit(600, 180, 3, ("basic", "basic")),
            unit(600, -180, 3, ("basic", "basic")),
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
            unit(640, 140, 4, ("basic", "bounce"), patrol=[[640, 140], [440, 140]]),
            unit(440, -160, 4, ("basic", "push"), patrol=[[440, -160], [640, -160]]),
            unit(620, -10, 4, ("basic", "bounce")),
        ],
        "damage": [[-60, 120], [0, 120], [-60, -120], [0, -120]],
        "rough": [[-300, 360], [-300, -360], [240, 0], [300, 0]],
    },
    # Break through: crates, a black hole, barriers that can be shoved around;
    # explosion and vacuum shots. The sides face each other below the hole,
    # whose pull reaches neither them, their lines of fire nor a wall.
    "Level03": {
        "theme": "maintheme04.ogg",
        "grid": grid(
            "..............................",
            "..............................",
            "..............................",
            "..............................",
            "..............................",
            "..............................",
            "..............................",
            "..............................",
            "..............................",
            "..............................",
            "..............................",
            "..............................",
            "..............................",
            "..............................",
            "..............................",
            "..............................",
        ),
        "players": [
            unit(-780, -60, 6, ("explode", "basic")),
            unit(-780, -300, 6, ("pierce", "vacuum")),
        ],
        "enemies": [
            unit(600, -60, 4, ("explode", "basic")),
            unit(360, -340, 4, ("basic", "bounce")),
            unit(600, -200, 4, ("basic", "vacuum"), patrol=[[600, -200], [440, -200]]),
        ],
        "crates": [[300, 80], [-300, 100], [0, -380], [300, 360], [-300, 360]],
        "blackholes": [[0, 200]],
        "barriers": [[-450, 330], [450, 330], [-650, 200], [650, 200]],
    },
    # The boss: the Iron Beetle with its shields, three barrels and death
    # field, guarded by two minions on its flanks, out of the line of its
    # barrels; the walls and crates stand beyond the lines of fire.
    "Level04": {
        "theme": "maintheme05.ogg",
        "grid": grid(
            "........#.....................",
            "........#.....................",
            "..............................",
            "..............................",
            "..............................",
            ".........................#....",
            ".........................#....",
            "..............................",
            "..............................",
            ".........................#....",
            ".........................#....",
            "..............................",
            "..............................",
            "..............................",
            "........#.....................",
            "........#.....................",
        ),
        "players": [
            unit(-780, 240, 10, ("pierce", "explode")),
            unit(-780, 0, 10, ("basic", "bounce")),
            unit(-780, -240, 10, ("push", "vacuum")),
        ],
        "enemies": [
            unit(480, 0, 16, patrol=[[480, 0], [480, 180], [480, -180]], boss=True),
            unit(300, 380, 3, ("basic", "bounce")),
            unit(300, -380, 3, ("pierce", "basic")),
        ],
        "crates": [[-120, 400], [-120, -400]],
    },
}
