"""Every texture key the game reads, with how the art generator draws it.

Keys fall in two groups: names the code asks for by itself (the HUD icons and
labels, the glossary pages, the option switches, the environment sheets, the
level previews, the selection circles) and names the level data gives its
sprites (units, barrels, projectiles, tiles, panels, buttons, logos). Each
entry is (key, drawing function name, parameters); the key is also the file
name under data/Resources/Textures/ (".png"), and graphics.json lists them in
this order after the engine's own three.
"""

# The weapon kinds: word on the weapon label, icon base, glyph drawn on the icon.
WEAPON_KINDS = [
    ("Basic", "BASIC", "basic"),
    ("Push", "PUSH", "push"),
    ("Swap", "SWAP", "swap"),
    ("Bounce", "BOUNCE", "bounce"),
    ("Explode", "EXPLOSION", "explode"),
    ("Vacuum", "VACUUM", "vacuum"),
    ("Pierce", "PIERCE", "pierce"),
]

# Weapon-name labels that rise above a unit ("WeaponFloat_" + kind word).
WEAPON_FLOATS = ["Basic", "Bounce", "Explosion", "Pierce", "Push", "Swap", "Vacuum"]

# Button pictures: one label, three states each ("Btn_<Name>_Default/_Hover/_Click").
BUTTONS = [
    ("Resume", "RESUME"),
    ("Options", "OPTIONS"),
    ("HowToPlay", "HOW TO PLAY"),
    ("Glossary", "GLOSSARY"),
    ("Credits", "CREDITS"),
    ("QuitToMenu", "MAIN MENU"),
    ("Quit", "QUIT GAME"),
    ("Back", "BACK"),
    ("Yes", "YES"),
    ("No", "NO"),
    ("Restart", "RESTART"),
    ("NextLevel", "NEXT LEVEL"),
    ("MainMenu", "MAIN MENU"),
    ("Play", "PLAY"),
    ("MenuQuit", "QUIT"),
    ("Level01", "1  TRAINING GROUNDS"),
    ("Level02", "2  PATROL RIDGE"),
    ("Level03", "3  THE BREAKERS"),
    ("Level04", "4  THE IRON BEETLE"),
    ("Music", "MUSIC"),
    ("Sound", "SOUND"),
]
BUTTON_STATES = ["Default", "Hover", "Click"]

# Level names, shown on previews and buttons.
LEVEL_TITLES = {
    "Level01": "TRAINING GROUNDS",
    "Level02": "PATROL RIDGE",
    "Level03": "THE BREAKERS",
    "Level04": "THE IRON BEETLE",
}

# Sprite sheets: key -> (frames, drawing function, parameters).
SHEETS = {
    "Sheet_Player_Spawn": (8, "unit_spawn", {"team": "player"}),
    "Sheet_Player_Death": (8, "unit_death", {"team": "player"}),
    "Sheet_Player_Idle": (6, "unit_idle", {"team": "player"}),
    "Sheet_Enemy_Spawn": (8, "unit_spawn", {"team": "enemy"}),
    "Sheet_Enemy_Death": (8, "unit_death", {"team": "enemy"}),
    "Sheet_Enemy_Idle": (6, "unit_idle", {"team": "enemy"}),
    "Sheet_Boss_Spawn": (8, "unit_spawn", {"team": "boss"}),
    "Sheet_Boss_Death": (8, "unit_death", {"team": "boss"}),
    "Sheet_Boss_Idle": (6, "unit_idle", {"team": "boss"}),
    "Sheet_MuzzleFlash": (5, "muzzle_flash", {}),
    "Sheet_PierceFire": (6, "pierce_fire", {}),
    "Sheet_Impact": (6, "impact", {}),
    "Sheet_Blast": (8, "blast", {}),
    "Sheet_Electric": (4, "electric", {}),
    "Sheet_Env_DestructibleA": (4, "crate", {"damaged": False}),
    "Sheet_Env_DestructibleB": (4, "crate", {"damaged": True}),
    "Sheet_Env_Damaging": (4, "damaging", {}),
    "Sheet_Env_Blackhole": (8, "blackhole_sheet", {}),
    "Sheet_Env_Rough": (4, "rough_sheet", {}),
    "Sheet_DeathField": (4, "deathfield_sheet", {}),
}


def texture_keys():
    """Every key, in the order graphics.json lists them."""
    keys = []
    # Units, their highlight pictures and barrels.
    for team in ["Player", "Enemy", "Boss"]:
        keys += ["Unit_" + team, "Unit_" + team + "_HL", "Barrel_" + team]
    keys += ["Shield_Phase1", "Shield_Phase2", "Env_DeathField"]
    # Projectiles and particles.
    keys += ["Proj_" + kind for kind, _, _ in WEAPON_KINDS] + ["Proj_Boss"]
    keys += ["Particle_Smoke", "Particle_Spark", "Particle_Trail", "Particle_Dust"]
    # Sheets.
    keys += list(SHEETS)
    # Environment and tiles.
    keys += ["Env_MovableBarrier", "Env_Damaging", "Env_Rough", "Env_Blackhole", "Env_Crate"]
    keys += ["Tile_Wall", "Tile_Floor", "Tile_Edge", "Tile_Metal"]
    # HUD.
    for kind, _, _ in WEAPON_KINDS:
        keys += ["Gun_%s_Green" % kind, "Gun_%s_Red" % kind]
    keys += ["Gun_Boss"]
    keys += ["WeaponFloat_" + word for word in WEAPON_FLOATS]
    keys += ["UI_CircleGreen", "UI_CircleRed", "UI_CirclePurple", "UnitBeetle_SelectedOutline"]
    keys += ["UI_AoeRing", "UI_Selected", "UI_HpFrame", "UI_HpFilled", "UI_HpEmpty"]
    keys += ["UI_EnergyBar", "UI_EnergyFrame", "UI_HudPanel", "UI_WeaponPanel", "UI_Fade"]
    keys += ["Banner_Victory", "Banner_Defeat"]
    # Screens.
    keys += ["Panel_Pause", "Panel_Backdrop", "Panel_Options", "Panel_HowToPlay", "Panel_Credits"]
    keys += ["Panel_QuitConfirm", "Panel_QuitToMenuConfirm", "Panel_Glossary", "Panel_LevelSelect"]
    keys += ["Glossary_Pg1Weapons", "Glossary_Pg2Environment_B"]
    keys += ["Glossary_WeaponsDefault", "Glossary_WeaponsHover", "Glossary_WeaponsSelected"]
    keys += ["Glossary_EnviroDefault", "Glossary_EnviroHover", "Glossary_EnviroSelected"]
    keys += ["Menu_Options_On", "Menu_Options_Off"]
    for name, _ in BUTTONS:
        keys += ["Btn_%s_%s" % (name, state) for state in BUTTON_STATES]
    # Logos, prompt, backgrounds, previews.
    keys += ["Logo_Game", "Logo_Studio", "Logo_Team", "Prompt_Start"]
    keys += ["BG_Splash", "BG_Menu"]
    keys += ["Menu_Preview_Level%02d" % n for n in range(1, 5)]
    return keys
