#!/usr/bin/python3
"""Writes every scene the game loads from the short level descriptions.

    tools/levels/generate.py [--out DATA_DIR]

writes, under DATA_DIR (default: the repository's data/):
  Level Editor/Levels/SplashScreen/   screen file and objects file
  Level Editor/Levels/MainMenu/       screen file and objects file
  Level Editor/Levels/LevelNN/        level file, Entity/Units.json (controller
                                      first), Map/LevelNN_map.json (map file),
                                      Map/tiles.json, Map/LevelNN_grid.json
  Resources/CollisionInfo.json        the collision categories
  Resources/Archetypes/GameObjects/tilecollider.json
The HUD, the pause screens and a unit's children come from objects.py, so
they are written once for all levels. The output depends only on the
descriptions: running the script twice gives the same bytes.
"""
import argparse
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import levels  # noqa: E402
from objects import (CATEGORIES, audio, btn_tex, button, collider, death_field, env_blackhole,  # noqa: E402
                     env_crate, env_damage, env_rough, barrier, model, obj, picture, render, sprite, state,
                     animation, text, transform, ui, unit)

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
LEVELS_DIR = "Level Editor/Levels"
TILE = 60
COLS, ROWS = 32, 18

SCREEN_W, SCREEN_H = 1920, 1080


def cell_centre(r, c):
    half = TILE // 2
    return half - (TILE * COLS) // 2 + c * TILE, half + (TILE * ROWS) // 2 - (r + 1) * TILE


# ---------------------------------------------------------------- HUD and pause screens
def hud():
    """The play-screen HUD, drawn in view space below the level camera."""
    out = []
    out.append(sprite("hud_turn_panel", (0, 490, 1), (380, 84, 1), "UI_HudPanel"))
    out.append(text("hud_turn_label", (-110, 474), 34, "TURN", element="ui_font"))
    out.append(text("hud_turn_number", (40, 474), 34, "1", element="ui_turn", colour=(1.0, 0.85, 0.3, 1.0)))
    out.append(sprite("hud_weapon_panel", (-700, -440, 1), (480, 190, 1), "UI_WeaponPanel"))
    out.append(picture("hud_weapon0_icon", "ui_weapon0_tex", (-880, -395), (76, 76), "Gun_Basic_Green",
                       visible=True))
    out.append(picture("hud_weapon1_icon", "ui_weapon1_tex", (-880, -485), (76, 76), "Gun_Basic_Green",
                       colour=(1, 1, 1, 0.3), visible=True))
    out.append(text("hud_weapon0_name", (-825, -408), 30, "BASIC", element="ui_weapon0_font"))
    out.append(text("hud_weapon1_name", (-825, -498), 30, "BASIC", element="ui_weapon1_font"))
    out.append(text("hud_weapon_hint", (-620, -408), 22, "[Q] switch", element="ui_font",
                    colour=(0.8, 0.85, 0.95, 1.0)))
    out.append(sprite("hud_energy_frame", (0, -495, 1), (520, 40, 1), "UI_EnergyFrame"))
    out.append(picture("hud_energy_bar", "ui_energy", (0, -495), (500, 24), "UI_EnergyBar", visible=True))
    out.append(text("hud_energy_label", (-330, -506), 24, "FUEL", element="ui_font"))
    out.append(text("hud_keys", (300, -506), 22, "WASD drive  F end  R undo  Esc pause", element="ui_font",
                    colour=(0.8, 0.85, 0.95, 1.0)))
    out.append(obj("aoe_indicator", [transform((0, 0, 1), (0, 0, 1)), render("UI_AoeRing"), model(),
                                     ui("aoe_indicator")]))
    return out


def pause_screens():
    """Every in-level screen but play: pause, options, help, glossary, credits, quits, level end."""
    out = []
    full = (SCREEN_W, SCREEN_H)
    bw, bh = 420, 90
    out.append(picture("ui_pause_fade", "ui_pause_fade", (0, 0), full, "UI_Fade", colour=(1, 1, 1, 1.0)))
    out.append(picture("ui_pause_backdrop", "ui_splash", (0, 0), full, "Panel_Backdrop"))
    # Pause.
    out.append(picture("ui_pause_panel", "ui_pause", (0, 0), (640, 960), "Panel_Pause"))
    pause_buttons = [("ui_pause_resume", "Resume"), ("ui_pause_options", "Options"),
                     ("ui_pause_howtoplay", "HowToPlay"), ("ui_pause_glossary", "Glossary"),
                     ("ui_pause_credits", "Credits"), ("ui_pause_quittomenu", "QuitToMenu"),
                     ("ui_pause_quit", "Quit")]
    for k, (click, tex) in enumerate(pause_buttons):
        out.append(button(click, click, "ui_pause", (0, 270 - k * 105), (bw, bh), btn_tex(tex)))
    # Options: panel, labels, option buttons and their separate on/off pictures.
    out.append(picture("ui_options_panel", "ui_options_options", (0, 0), (900, 700), "Panel_Options"))
    out.append(button("ui_options_music", "ui_options_music", "ui_options", (-150, 120), (360, 78),
                      btn_tex("Music")))
    out.append(picture("ui_options_music_switch", "ui_options_music", (180, 120), (180, 90), "Menu_Options_On"))
    out.append(button("ui_options_sfx", "ui_options_sfx", "ui_options", (-150, -20), (360, 78), btn_tex("Sound")))
    out.append(picture("ui_options_sfx_switch", "ui_options_sfx", (180, -20), (180, 90), "Menu_Options_On"))
    out.append(button("ui_options_back", "ui_options_back", "ui_options", (0, -220), (bw, bh), btn_tex("Back")))
    # How to play.
    out.append(picture("ui_howtoplay_panel", "ui_howtoplay", (0, 50), (1100, 825), "Panel_HowToPlay"))
    out.append(button("ui_pause_howtoplay_back", "ui_pause_howtoplay_back", "ui_how_to_play", (0, -440), (bw, bh),
                      btn_tex("Back")))
    # Glossary: the page picture, its two tabs, the back button and the samples of page 2.
    out.append(picture("ui_pause_glossary_img", "ui_pause_glossary", (0, 0), (1500, 900), "Glossary_Pg1Weapons"))
    out.append(button("ui_pause_glossary_weapons", "ui_pause_glossary_weapons", "ui_pause_glossary", (-200, 300),
                      (300, 84), ("Glossary_WeaponsSelected", "Glossary_WeaponsSelected", "Glossary_WeaponsSelected")))
    out.append(button("ui_pause_glossary_enviro", "ui_pause_glossary_enviro", "ui_pause_glossary", (200, 300),
                      (300, 84), ("Glossary_EnviroDefault", "Glossary_EnviroHover", "Glossary_EnviroSelected")))
    out.append(button("ui_pause_glossary_back", "ui_pause_glossary_back", "ui_pause_glossary", (0, -495),
                      (360, 78), btn_tex("Back")))
    out += glossary_samples("ui_pause_glossary_anim", "Sample")
    # Credits.
    out.append(picture("ui_credits_panel", "ui_pause_credits", (0, 50), (1100, 825), "Panel_Credits"))
    out.append(button("ui_pause_credits_back", "ui_pause_credits_back", "ui_pause_credits", (0, -440), (bw, bh),
                      btn_tex("Back")))
    # The two quit confirmations.
    out.append(picture("ui_quit_panel", "ui_quit", (0, 60), (900, 460), "Panel_QuitConfirm"))
    out.append(button("ui_quit_yes", "ui_quit_yes", "ui_quit_confirm", (-200, -80), (340, 78), btn_tex("Yes")))
    out.append(button("ui_quit_no", "ui_quit_no", "ui_quit_confirm", (200, -80), (340, 78), btn_tex("No")))
    out.append(picture("ui_quit_menu_panel", "ui_quit_menu", (0, 60), (900, 460), "Panel_QuitToMenuConfirm"))
    out.append(button("ui_pause_quittomenu_yes", "ui_pause_quittomenu_yes", "ui_quit_mainmenu_confirm",
                      (-200, -80), (340, 78), btn_tex("Yes")))
    out.append(button("ui_pause_quittomenu_no", "ui_pause_quittomenu_no", "ui_quit_mainmenu_confirm",
                      (200, -80), (340, 78), btn_tex("No")))
    # Level end: banners, then the three buttons named by their clicks, all from alpha 0.
    out.append(picture("ui_victory_banner", "ui_victory", (0, 200), (1000, 250), "Banner_Victory",
                       colour=(1, 1, 1, 0)))
    out.append(picture("ui_defeat_banner", "ui_defeat", (0, 200), (1000, 250), "Banner_Defeat",
                       colour=(1, 1, 1, 0)))
    for click, tex, y in [("ui_end_gotonext", "NextLevel", -70), ("ui_end_restart", "Restart", -190),
                          ("ui_end_mainmenu", "MainMenu", -310)]:
        out.append(button(click, click, "ui_level_end", (0, y), (bw, bh), btn_tex(tex), colour=(1, 1, 1, 0)))
    return out


def glossary_samples(element, category):
    """Live pieces of the glossary's environment page, authored switched off and hidden
    (the page switches them on); their category touches nothing."""
    samples = [
        env_crate("EnvDestructible", (-660, -45), category=category, sample=element),
        env_damage("EnvDamage", (160, 130), category=category, sample=element),
        env_blackhole("EnvBlackhole", (160, -75), category=category, sample=element, force=0.0, reach=0.0),
    ]
    for sample in samples:
        sample["active"] = False
        sample["Render"]["m_visible"] = False
    return samples


def camera():
    return obj("camera", [transform((0, 0, 1), (1, 1, 1)),
                          ("Camera", {"m_offset": [0.0, 0.0, 0.0], "m_shakemag": 1.0, "m_xlimit": 1,
                                      "m_ylimit": 1})], hud() + pause_screens())


# ---------------------------------------------------------------- levels
def level_objects(name, desc):
    """The objects file: the controller's object first, with camera, units and fields below it."""
    children = [camera()]
    for n, p in enumerate(desc["players"], 1):
        children.append(unit("Player%d" % n, "player", p["pos"], p["weapons"], p["health"]))
    boss_pos = None
    for n, e in enumerate(desc["enemies"], 1):
        boss = bool(e.get("boss"))
        children.append(unit("Boss" if boss else "Enemy%d" % n, "enemy", e["pos"], e.get("weapons"), e["health"],
                             patrol=e.get("patrol"), boss=boss))
        if boss:
            boss_pos = e["pos"]
    if boss_pos:
        children.append(death_field(boss_pos))
    sounds = [(desc["theme"], "BGM", True), ("button_click.ogg", "SFX", False), ("victory.ogg", "BGM", False),
              ("defeat.ogg", "BGM", False), ("tank_move.ogg", "BGM", False)]
    controller = obj("GameController", [
        transform((0, 0, 0), (1, 1, 1)), audio(sounds),
        ("GameController", {"m_level_theme": desc["theme"],
                            "m_level_map": "%s/%s/Map/%s_map.json" % (LEVELS_DIR, name, name)})], children)
    roots = [controller]
    for n, p in enumerate(desc.get("damage", []), 1):
        roots.append(env_damage("EnvDamage", p))
    for n, p in enumerate(desc.get("rough", []), 1):
        roots.append(env_rough("EnvRough%d" % n, p))
    for n, p in enumerate(desc.get("crates", []), 1):
        roots.append(env_crate("EnvCrate%d" % n, p))
    for n, p in enumerate(desc.get("blackholes", []), 1):
        roots.append(env_blackhole("EnvBlackhole%d" % n, p))
    for n, p in enumerate(desc.get("barriers", []), 1):
        roots.append(barrier("MovableBarrier%d" % n, p))
    return {"GameObjFactory": roots}


TILE_TEXTURES = {"#": "Tile_Wall", "=": "Tile_Metal"}
TILE_CODES = {".": 0, "#": 1, "=": 2}


def tile_objects(desc):
    tiles = []
    for r, row in enumerate(desc["grid"]):
        for c, ch in enumerate(row):
            if ch not in TILE_TEXTURES:
                continue
            x, y = cell_centre(r, c)
            tiles.append(obj("tile", [transform((x, y, 1), (TILE, TILE, 1)),
                                      render(TILE_TEXTURES[ch], tile=True), model()]))
    return {"GameObjFactory": tiles}


def tile_grid(desc):
    return {
        "Width": COLS, "Height": ROWS, "TileSize": TILE,
        "TileObjects": {"1": "Tile_Wall", "2": "Tile_Metal"},
        "TileMap": [[TILE_CODES[ch] for ch in row] for row in desc["grid"]],
    }


# ---------------------------------------------------------------- menu and splash
def main_menu():
    bw, bh = 420, 90
    children = [obj("menu_camera", [transform((0, 0, 1), (1, 1, 1)),
                                    ("Camera", {"m_offset": [0.0, 0.0, 0.0], "m_shakemag": 1.0, "m_xlimit": 1,
                                                "m_ylimit": 1})])]
    # The title slides up to y 200; the five main buttons fade in below it.
    children.append(picture("game_logo", "menu_title", (0, -80), (880, 336), "Logo_Game", visible=True))
    for k, (name, tex) in enumerate([("menu_play", "Play"), ("menu_howtoplay", "HowToPlay"),
                                     ("menu_glossary", "Glossary"), ("menu_credits", "Credits"),
                                     ("menu_quit", "MenuQuit")]):
        children.append(button(name, name, "menu_default", (0, -20 - k * 100), (bw, bh), btn_tex(tex),
                               colour=(1, 1, 1, 0)))
    # Level select.
    children.append(picture("menu_levelselect_panel", "menu_levelselect_preview", (0, 0), (1500, 900),
                            "Panel_LevelSelect"))
    children.append(picture("menu_levelselect_preview", "menu_levelselect_preview", (260, 20), (800, 450),
                            "Menu_Preview_Level01"))
    for n in range(1, 5):
        children.append(button("menu_level_%02d" % n, "menu_level_%02d" % n, "menu_level_select",
                               (-450, 230 - (n - 1) * 130), (500, 108), btn_tex("Level%02d" % n)))
    children.append(button("menu_level_back", "menu_level_back", "menu_level_select", (-450, -320), (bw, bh),
                           btn_tex("Back")))
    # How to play and credits, over the backdrop.
    children.append(picture("menu_backdrop", "menu_splash", (0, 0), (SCREEN_W, SCREEN_H), "UI_Fade"))
    children.append(picture("menu_howtoplay_panel", "menu_howtoplay", (0, 50), (1100, 825), "Panel_HowToPlay"))
    children.append(button("menu_howtoplay_back", "menu_back", "menu_howtoplay", (0, -440), (bw, bh),
                           btn_tex("Back")))
    children.append(picture("menu_credits_panel", "menu_credits", (0, 50), (1100, 825), "Panel_Credits"))
    children.append(button("menu_credits_back", "menu_credits_back", "menu_credits", (0, -440), (bw, bh),
                           btn_tex("Back")))
    # Glossary: page, tabs, back, samples.
    children.append(picture("menu_glossary_img", "menu_glossary", (0, 0), (1500, 900), "Glossary_Pg1Weapons"))
    children.append(button("menu_glossary_weapons", "menu_glossary_weapons", "menu_glossary", (-200, 300),
                           (300, 84), ("Glossary_WeaponsSelected", "Glossary_WeaponsSelected",
                                       "Glossary_WeaponsSelected")))
    children.append(button("menu_glossary_enviro", "menu_glossary_enviro", "menu_glossary", (200, 300), (300, 84),
                           ("Glossary_EnviroDefault", "Glossary_EnviroHover", "Glossary_EnviroSelected")))
    children.append(button("menu_glossary_back", "menu_glossary_back", "menu_glossary", (0, -495), (360, 78),
                           btn_tex("Back")))
    children += glossary_samples("menu_glossary_anim", "Sample")
    # Quit confirmation.
    children.append(picture("menu_quit_backdrop", "menu_quit_fade", (0, 0), (SCREEN_W, SCREEN_H), "UI_Fade"))
    children.append(picture("menu_quit_panel", "menu_quit_fade", (0, 60), (900, 460), "Panel_QuitConfirm"))
    children.append(button("menu_quit_yes", "menu_quit_yes", "menu_quit", (-200, -80), (340, 78), btn_tex("Yes")))
    children.append(button("menu_quit_no", "menu_quit_no", "menu_quit", (200, -80), (340, 78), btn_tex("No")))
    root = obj("MainMenu", [transform((0, 0, 0), (1, 1, 1)),
                            audio([("maintheme01.ogg", "BGM", True), ("button_click.ogg", "SFX", False)]),
                            ("MainMenuController", {})], children)
    return {"GameObjFactory": [root]}


def splash():
    children = [
        sprite("mirel_logo", (0, 40, 1), (900, 400, 1), "Logo_Studio", colour=(1, 1, 1, 0)),
        sprite("team_logo", (0, 40, 1), (900, 400, 1), "Logo_Team", colour=(1, 1, 1, 0)),
        sprite("game_logo", (0, 80, 1), (1100, 420, 1), "Logo_Game", colour=(1, 1, 1, 0)),
        sprite("start", (0, -330, 1), (900, 100, 1), "Prompt_Start", colour=(1, 1, 1, 0)),
    ]
    root = obj("Splash", [transform((0, 0, 0), (1, 1, 1)), audio([("button_click.ogg", "SFX", False)]),
                          ("SplashController", {})], children)
    return {"GameObjFactory": [root]}


# ---------------------------------------------------------------- shared data files
def collision_info():
    """The category file in the form the collision system writes it back at exit (names sorted, no final newline)."""
    names = sorted(CATEGORIES)
    return {"str_grp": ["Default"], "int_grp": [1], "str_bm": names, "int_bm": [CATEGORIES[n] for n in names]}


def tilecollider():
    """The wall box the tile map clones; a clone keeps none of the collider's own
    settings but its shape, so the archetype names what its clones get."""
    o = obj("tile_collider", [transform((0, 0, 1), (TILE, TILE, 1)), collider("Default")])
    return o


# ---------------------------------------------------------------- output
def inline(value):
    """True for a value written on one line: a scalar, or a list of inline values without objects."""
    if isinstance(value, list):
        return all(inline(v) for v in value)
    return not isinstance(value, dict)


def encode(value, depth):
    pad = "    " * depth
    if isinstance(value, dict):
        if not value:
            return "{}"
        items = ["%s    %s: %s" % (pad, json.dumps(k), encode(v, depth + 1)) for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list) and not inline(value):
        items = ["%s    %s" % (pad, encode(v, depth + 1)) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    return json.dumps(value, separators=(", ", ": "))


def dump(value):
    """JSON with four-space indentation and arrays of plain values on one line."""
    return encode(value, 0) + "\n"


def files():
    """Every generated file: relative path -> text."""
    out = {}
    for name, desc in levels.LEVELS.items():
        base = "%s/%s" % (LEVELS_DIR, name)
        out["%s/%s.json" % (base, name)] = dump({
            "TileMap": "%s/Map/%s_grid.json" % (base, name),
            "Tiles": "%s/Map/tiles.json" % base,
            "Objects": "%s/Entity/Units.json" % base,
            "Background": "BG_Menu",
            "BGM": desc["theme"],
        })
        out["%s/Entity/Units.json" % base] = dump(level_objects(name, desc))
        out["%s/Map/%s_map.json" % (base, name)] = dump({"Tiles": "%s/Map/tiles.json" % base,
                                                         "TileMap": "%s/Map/%s_grid.json" % (base, name)})
        out["%s/Map/tiles.json" % base] = dump(tile_objects(desc))
        out["%s/Map/%s_grid.json" % (base, name)] = dump(tile_grid(desc))
    out["%s/MainMenu/MainMenu.json" % LEVELS_DIR] = dump({"Objects": "%s/MainMenu/Entity/Units.json" % LEVELS_DIR,
                                                          "Background": "BG_Menu"})
    out["%s/MainMenu/Entity/Units.json" % LEVELS_DIR] = dump(main_menu())
    out["%s/SplashScreen/SplashScreen.json" % LEVELS_DIR] = dump(
        {"Objects": "%s/SplashScreen/Entity/Units.json" % LEVELS_DIR, "Background": "BG_Splash"})
    out["%s/SplashScreen/Entity/Units.json" % LEVELS_DIR] = dump(splash())
    out["Resources/CollisionInfo.json"] = dump(collision_info()).rstrip("\n")
    out["Resources/Archetypes/GameObjects/tilecollider.json"] = dump(tilecollider())
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", default=os.path.join(ROOT, "data"), help="data folder to write into")
    args = parser.parse_args()
    written = files()
    for rel, content in written.items():
        path = os.path.join(args.out, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(content)
    print("%d files written under %s" % (len(written), args.out))


if __name__ == "__main__":
    main()
