"""Every sound name the game requests, with the folder it is played from.

The audio system plays an entry of type "SFX" from Resources/Sound/SFX/ and
one of type "BGM" from Resources/Sound/BGM/; the level data lists each name
with the type given here. Sounds that are requested again on every step
while they last (the driving hum, the level-end jingles) are "BGM" entries:
a playing one is left playing instead of being restarted.
"""

SFX = [
    "button_click.ogg",
    "unit_spawn.ogg",
    "unit_fire.ogg",
    "unit_death.ogg",
    "default_hit.ogg",
    "push_hit.ogg",
    "bullet_bounce.ogg",
    "bullet_bounce1.ogg",
    "bullet_bounce2.ogg",
    "bullet_bounce3.ogg",
]

BGM = [
    "maintheme01.ogg",  # main menu
    "maintheme02.ogg",  # Level01
    "maintheme03.ogg",  # Level02 (also the controller's default theme)
    "maintheme04.ogg",  # Level03
    "maintheme05.ogg",  # Level04, the boss
    "victory.ogg",
    "defeat.ogg",
    "tank_move.ogg",
]


def folder_of(name):
    return "SFX" if name in SFX else "BGM"
