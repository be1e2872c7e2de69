"""Building blocks of the objects files: one function per kind of object.

Every object is written once here (a unit with its tree of children, a
projectile, a button, a HUD element, an environment piece) and generate.py
puts them together into the scenes that levels.py describes. Positions of children are offsets in world
units from their parent (the engine does not scale them); scales multiply
down the tree, so a child's scale is given relative to its parent's.
"""
import copy

QUAD = [[-0.5, 0.5, 1.0, 0.0, 0.0, 255, 255, 255, 255],
        [0.5, 0.5, 1.0, 1.0, 0.0, 255, 255, 255, 255],
        [0.5, -0.5, 1.0, 1.0, 1.0, 255, 255, 255, 255],
        [-0.5, -0.5, 1.0, 0.0, 1.0, 255, 255, 255, 255]]

# Collision categories (Resources/CollisionInfo.json): the bits a pair must share.
# The walls are clones of the "tilecollider" archetype, and a cloned collider
# keeps the category "Default" whatever the archetype names: so "Default" is
# the walls' category, and it meets units, shots and pieces.
# The boss fires its three barrels from one muzzle at once: its side shots
# have categories of their own, which meet walls, units and pieces as every
# shot does but not the other two shots, so the three part at once instead
# of knocking each other back into the boss and its minions.
CATEGORIES = {
    "Default": 1 | 2 | 4 | 64,
    "Unit": 1 | 2 | 8 | 16 | 64,
    "Projectile": 4 | 8 | 32,
    "BossLeftShot": 1 | 2 | 16,
    "BossRightShot": 64,
    "Piece": 2 | 4 | 8 | 16 | 32 | 64,
    "Sample": 0,
}

UNIT_SIZE = 80.0
BOSS_SIZE = 150.0
FONT_PX = 48.0  # glyph height of the engine's text at scale 1


def r(v):
    """Rounds a number for the files: whole numbers stay floats with one decimal."""
    return float(round(v, 5))


def vec(x, y, z):
    return [r(x), r(y), r(z)]


def obj(name, components, children=None, active=True):
    o = {"name": name, "active": active, "components": [c for c, _ in components]}
    for c, data in components:
        o[c] = data
    o["Childs"] = children or []
    return o


def transform(pos, scale, rot=0.0, world_pos=None, world_scale=None, turns=True):
    """turns: the object turns with its parent (barrels, shots); labels and bars stay upright."""
    return ("Transform", {
        "m_pos": vec(*pos),
        "m_scale": vec(*scale),
        "m_rotate": r(rot),
        "m_rotate_with_parent": turns,
        "m_world_scale": vec(*(world_scale or scale)),
        "m_world_rotate": r(rot),
        "m_world_pos": vec(*(world_pos or pos)),
    })


def render(tex, hl=None, colour=(1.0, 1.0, 1.0, 1.0), visible=True, tile=False):
    return ("Render", {
        "m_tile": tile,
        "m_visible": visible,
        "m_zLayer": 0.0,
        "m_tex": tex,
        "m_hl_tex": hl or tex,
        "m_colour": [r(c) for c in colour],
        "m_shader": "default",
    })


def model():
    return ("iModel", {"m_vertices": copy.deepcopy(QUAD), "m_index_buffer": [0, 1, 3, 1, 2, 3]})


def state(s="default"):
    return ("StateC", {"m_state": s})


def animation(spawn="", death="", once="", loop="", frames=(0, 0, 0, 0), time_per_frame=0.06):
    return ("Animation", {
        "m_timer": 0.0, "m_currStep": 0.0,
        "m_spawn_frames": frames[0], "m_death_frames": frames[1],
        "m_once_frames": frames[2], "m_loop_frames": frames[3],
        "m_spawn": spawn, "m_death": death, "m_once": once, "m_loop": loop,
        "m_time_per_frame": r(time_per_frame),
    })


def box_inertia(mass, w, h):
    """Moment of inertia of a solid w x h box of that mass about its centre."""
    return mass * (w * w + h * h) / 12.0


def body(size, mass=1.0, drag=0.0, angular_drag=0.0, rest=0.2, turns=True):
    """A body whose collision box is size = (w, h) world units: its inertia is the box's.

    turns=False: inertia 0, whose inverse is 0, so that no contact turns the
    body and none of a contact's impulse goes into spin (the shots, which face
    their flight every step and must leave a wall at their restitution)."""
    return ("RigidBody", {
        "m_vel": [0.0, 0.0, 0.0], "m_accel": [0.0, 0.0, 0.0],
        "m_mass": r(mass), "m_inertia": r(box_inertia(mass, *size)) if turns else 0.0,
        "m_sleeper_vel": [0.0, 0.0, 0.0], "m_sleeper_rot_vel": 0.0,
        "m_drag": r(drag), "m_angular_drag": r(angular_drag), "m_rest": r(rest),
    })


def collider(category, scale=(1.0, 1.0, 1.0), active=True):
    return ("ColliderHolder", {
        "m_active": active, "m_layer": 0, "m_collider_type": "Box",
        "bitmask_category": category,
        "m_local_scale": vec(*scale), "m_local_pos": [0.0, 0.0, 0.0], "m_local_rot": 0.0,
    })


def audio(sounds):
    """An AudioSource listing (name, type, loop) entries."""
    return ("AudioSource", {
        "sounds": [n for n, _, _ in sounds],
        "loop": [lp for _, _, lp in sounds],
        "is_3D": [False for _ in sounds],
        "start_play": [False for _ in sounds],
        "sound_type": [t for _, t, _ in sounds],
        "volume": [1.0 for _ in sounds],
    })


def font(text, colour=(1.0, 1.0, 1.0, 1.0)):
    return ("Font", {"m_text": text, "m_colour": [r(c) for c in colour]})


def emitter(tex, rate=(0, 8), duration=1.0, looping=True, lifetime=(0.4, 0.9), force=(60.0, 120.0),
            size=((6, 6, 1), (12, 12, 1)), end_size=((20, 20, 1), (28, 28, 1)), arc=60.0,
            colour=(1.0, 1.0, 1.0, 1.0), end_colour=(1.0, 1.0, 1.0, 0.0), pool=24):
    return ("ParticleSystemC", {
        "m_duration": r(duration), "m_delay": 0.0,
        "m_max_distance": [0.0, 0.0], "m_lifetime_max": [r(lifetime[0]), r(lifetime[1])],
        "m_looping": looping, "m_prewarm": False,
        "m_start_force_mag": [r(force[0]), r(force[1])],
        "m_start_size": [vec(*size[0]), vec(*size[1])],
        "m_start_force": [0.2, 0.2], "m_start_torque": [0.5, 0.5], "m_start_torque_mag": [0.0, 0.0],
        "m_start_rot": [0.0, 0.0], "m_arc": r(arc),
        "m_start_color_min": [r(c) for c in colour], "m_start_color_max": [r(c) for c in colour],
        "particle_tex": tex,
        "m_emitter_num_particles": [rate[0], rate[1]],
        "m_particle_size": [vec(*end_size[0]), vec(*end_size[1])],
        "m_particle_color_min": [r(c) for c in end_colour], "m_particle_color_max": [r(c) for c in end_colour],
        "m_num_of_particles": pool,
    })


def sprite(name, pos, scale, tex, extra=(), children=None, colour=(1.0, 1.0, 1.0, 1.0), visible=True,
           active=True, world_pos=None, world_scale=None):
    comps = [transform(pos, scale, world_pos=world_pos, world_scale=world_scale), render(tex, colour=colour,
                                                                                         visible=visible), model()]
    comps += list(extra)
    return obj(name, comps, children, active)


def ui(name):
    return ("UIElement", {"m_ui_element_name": name})


# ---------------------------------------------------------------- text
def text(name, pos, px, words, element=None, parent_scale=1.0, colour=(1.0, 1.0, 1.0, 1.0), active=True):
    """A text px world units high; a Font object takes its scale from its world scale x."""
    s = px / FONT_PX / parent_scale
    comps = [transform((pos[0], pos[1], 0.0), (s, s, 1.0)), font(words, colour)]
    if element:
        comps.append(ui(element))
    return obj(name, comps, active=active)


# ---------------------------------------------------------------- projectiles
KIND_COMPONENT = {
    "basic": "ProjectileDefault", "pierce": "ProjectilePierce", "push": "ProjectilePush",
    "swap": "ProjectileSwap", "bounce": "ProjectileBounce", "explode": "ProjectileExplosion",
    "vacuum": "ProjectileVacuum",
}
KIND_TEXTURE = {
    "basic": "Proj_Basic", "pierce": "Proj_Pierce", "push": "Proj_Push", "swap": "Proj_Swap",
    "bounce": "Proj_Bounce", "explode": "Proj_Explode", "vacuum": "Proj_Vacuum",
}
# Kinds whose shot lines its trail up with its flight (the explosion shot holds it behind).
TRAIL_KINDS = {"push", "swap", "explode"}
# Projectile size in world units and drag: a shot launched with 10 x speed
# for 0.1 s reaches speed/10 per unit of mass and must fly its range.
SHOT = {
    "basic": dict(size=26, speed=1300.0, range=2200.0),
    "pierce": dict(size=26, speed=1500.0, range=2000.0),
    "push": dict(size=30, speed=1100.0, range=1600.0),
    "swap": dict(size=30, speed=1100.0, range=1600.0),
    "bounce": dict(size=26, speed=1300.0, range=3000.0),
    "explode": dict(size=30, speed=1000.0, range=1800.0),
    "vacuum": dict(size=30, speed=1000.0, range=1800.0),
    "boss": dict(size=40, speed=1000.0, range=2200.0),
}
UNIT_MASS = 50.0
UNIT_BOX = 0.8  # a unit's collision box, relative to its sprite
UNIT_DRAG = 10.0
# A patrolling enemy moves by pushes of 100 x m_move_speed lasting 1 s, one
# per enemy turn and one more per waypoint reached; with the drag a push
# carries a unit about 1.1 x force / (mass x drag): 150 units, the boss 100.
ENEMY_PUSH = 680.0
BOSS_PUSH = 1800.0


def projectile_component(kind):
    shot = SHOT[kind]
    base = {"m_max_range": shot["range"], "m_curr_range": 0.0}
    if kind in ("basic", "pierce", "push"):
        return (KIND_COMPONENT[kind], dict(base, m_damage=1 if kind != "push" else 1, m_speed=shot["speed"]))
    if kind == "swap":
        return ("ProjectileSwap", dict(base, m_speed=shot["speed"]))
    if kind == "bounce":
        return ("ProjectileBounce", dict(base, m_speed=shot["speed"], m_min_damage=0, m_max_damage=3))
    if kind == "explode":
        return ("ProjectileExplosion", dict(base, m_damage=2, m_speed=shot["speed"], m_aoe=200.0,
                                            m_knockback=400.0))
    if kind == "vacuum":
        return ("ProjectileVacuum", dict(base, m_damage=1, m_speed=shot["speed"], m_aoe=260.0,
                                         m_suction_force=300.0))
    raise KeyError(kind)


def projectile(name, kind, parent_scale, boss=False, category="Projectile"):
    """A pooled shot below its unit: body, collider, sounds, feedback, impact and trail children."""
    shot = SHOT["boss" if boss else kind]
    size = shot["size"] / parent_scale
    comp = projectile_component(kind)
    if boss:
        comp = (comp[0], dict(comp[1], m_speed=shot["speed"]))
    sounds = [("default_hit.ogg", "SFX", False), ("bullet_bounce.ogg", "SFX", False),
              ("push_hit.ogg", "SFX", False)]
    if kind == "bounce":
        sounds += [("bullet_bounce1.ogg", "SFX", False), ("bullet_bounce2.ogg", "SFX", False),
                   ("bullet_bounce3.ogg", "SFX", False)]
    if kind == "swap":
        sounds += [("unit_spawn.ogg", "SFX", False)]
    tex = "Proj_Boss" if boss else KIND_TEXTURE[kind]
    children = [
        obj("bullet_feedback", [transform((0, 0, 1), (1, 1, 1)),
                                emitter("Particle_Spark", rate=(20, 30), duration=0.25, looping=False,
                                        lifetime=(0.2, 0.4), force=(150.0, 300.0), arc=360.0,
                                        size=((8, 8, 1), (12, 12, 1)), end_size=((2, 2, 1), (4, 4, 1)), pool=12)]),
        # The impact animation; its scale makes up for the shot's small size.
        obj("bullet_hit", [transform((0, 0, 1), (3.0, 3.0, 1)), render("Sheet_Impact", visible=False,
                                                                        colour=(1, 1, 1, 0)), model(),
                           state(), animation(once="Sheet_Blast" if kind == "explode" or boss else "Sheet_Impact",
                                              frames=(0, 0, 8 if kind == "explode" or boss else 6, 0))]),
    ]
    if kind in TRAIL_KINDS or boss:
        children.append(obj("bullet_trail", [transform((0, 0, 1), (1, 1, 1)),
                                             emitter("Particle_Trail", rate=(30, 40), duration=1.0,
                                                     lifetime=(0.2, 0.35), force=(5.0, 10.0), arc=20.0,
                                                     size=((10, 10, 1), (14, 14, 1)),
                                                     end_size=((2, 2, 1), (3, 3, 1)), pool=16)]))
    # A shot flies in world directions: its body moves its local position, which
    # must not be turned by the unit's rotation.
    comps = [transform((0, 0, 1), (size, size, 1), turns=False),
             body((shot["size"], shot["size"]), mass=1.0, drag=0.0, rest=0.9, turns=False),
             collider(category), render(tex, visible=False), model(), audio(sounds), comp]
    return obj(name, comps, children, active=False)


# ---------------------------------------------------------------- units
def unit(name, team, pos, weapons, health, patrol=None, boss=False, level_has_boss=False):
    """A player unit (team "player") or an enemy ("enemy"), with its tree of children."""
    size = BOSS_SIZE if boss else UNIT_SIZE
    tex = {"player": "Unit_Player", "enemy": "Unit_Enemy"}[team] if not boss else "Unit_Boss"
    prefix = {"player": "Player", "enemy": "Enemy"}[team] if not boss else "Boss"
    colour_circle = "UI_CircleGreen" if team == "player" else ("UI_CirclePurple" if boss else "UI_CircleRed")
    x, y = pos
    k = 1.0 / size  # relative scale of a child that is one world unit large

    def rel(w, h=None):
        return (w * k, (h if h is not None else w) * k, 1.0)

    children = []
    barrel = "Barrel_" + prefix
    children.append(obj("Weapon0Barrel", [transform((0, 0, 1), rel(size * 0.36, size * 1.35)),
                                          render(barrel), model()]))
    children.append(obj("Weapon1Barrel", [transform((0, 0, 1), rel(size * 0.42, size * 1.35)),
                                          render(barrel, visible=False), model()]))
    if boss:
        children.append(projectile("Weapon0Projectile", "explode", size, boss=True))
        children.append(projectile("Weapon1Projectile", "explode", size, boss=True))
        for shot in ["MiddleProj", "LeftProjPhase1", "RightProjPhase1", "LeftProjPhase2", "RightProjPhase2"]:
            category = {"Left": "BossLeftShot", "Righ": "BossRightShot"}.get(shot[:4], "Projectile")
            children.append(projectile(shot, "basic" if "Phase1" in shot else "explode", size, boss=True,
                                       category=category))
    else:
        children.append(projectile("Weapon0Projectile", weapons[0], size))
        children.append(projectile("Weapon1Projectile", weapons[1], size))
    # Health bar above the unit: frame, empty part, filled part, number.
    bar_y = size * 0.75
    bar_w = 90.0 if not boss else 160.0
    children.append(obj("ui_hp_frame_empty", [transform((0, bar_y, 1), rel(bar_w, 12), turns=False),
                                              render("UI_HpEmpty"), model()]))
    children.append(obj("ui_hp_frame_filled", [transform((0, bar_y, 1), rel(bar_w, 12), turns=False),
                                               render("UI_HpFilled"), model()]))
    children.append(obj("ui_hp_frame", [transform((0, bar_y, 1), rel(bar_w + 6, 16), turns=False),
                                        render("UI_HpFrame"), model()]))
    # Health number and turn label: the unit hides its texts off the play
    # screen, and their "ui_font" element shows them again on it. Dark, to
    # read on the light menu background the levels are played on.
    children.append(text("hp_font", (bar_w / 2 + 8, bar_y - 9), 20, str(health), element="ui_font",
                         parent_scale=size, colour=(0.11, 0.12, 0.18, 1.0)))
    children.append(text("turn_font", (-bar_w / 2 - 26, bar_y - 9), 22, "1", element="ui_font", parent_scale=size,
                         colour=(0.72, 0.4, 0.04, 1.0)))
    children.append(obj("ui_selected", [transform((0, bar_y + 26, 1), rel(22, 16), turns=False),
                                        render("UI_Selected"), model()]))
    children.append(obj("electricvfx", [transform((0, 0, 1), rel(size * 1.2)),
                                        render("Sheet_Electric", visible=False), model(), state("loop"),
                                        animation(loop="Sheet_Electric", frames=(0, 0, 0, 4), time_per_frame=0.07)]))
    children.append(obj("WeaponText", [transform((120, 0, 1), (0.0, 0.0, 1.0), turns=False),
                                       render("WeaponFloat_Basic", colour=(1, 1, 1, 0), visible=False), model()],
                           active=False))
    children.append(obj("unit_fire", [transform((0, size * 1.1, 1), rel(size * 0.9)),
                                      render("Sheet_MuzzleFlash", visible=False, colour=(1, 1, 1, 0)), model(),
                                      state(), animation(once="Sheet_MuzzleFlash", frames=(0, 0, 5, 0),
                                                         time_per_frame=0.04)]))
    if team == "player":
        children.append(obj("pierce_fire", [transform((0, size * 1.3, 1), rel(size * 0.9, size * 1.6)),
                                            render("Sheet_PierceFire", visible=False, colour=(1, 1, 1, 0)),
                                            model(), state(), animation(once="Sheet_PierceFire",
                                                                        frames=(0, 0, 6, 0), time_per_frame=0.05)]))
    children.append(obj("unit_damaged", [transform((0, 0, 1), (1, 1, 1)),
                                         emitter("Particle_Smoke", rate=(3, 6), duration=2.0, looping=True,
                                                 lifetime=(0.8, 1.4), force=(20.0, 50.0), arc=70.0, pool=10)]))
    # The selection circle, authored switched off (the controller renames it).
    children.append(obj("selection_circle", [transform((0, 0, 1), (1.0, 1.0, 1.0)),
                                             render(colour_circle, visible=False), model(),
                                             ui("ui_selection_circle_off")]))
    if boss:
        children.append(obj("ShieldPhase1", [transform((0, 0, 1), (1.5, 1.5, 1)), render("Shield_Phase1"),
                                             model()]))
        children.append(obj("ShieldPhase2", [transform((0, 0, 1), (1.7, 1.7, 1)),
                                             render("Shield_Phase2", colour=(1, 1, 1, 0), visible=False), model()],
                                 active=False))
        for n in range(11):
            ox = [0, -50, 40, -20, 60, -60, 10, 50, -40, 30, 0][n]
            oy = [0, 30, -40, 60, 20, -30, -60, 50, -10, 10, 40][n]
            children.append(obj("DeathExplosion%02d" % n,
                                [transform((ox, oy, 1), (0.9, 0.9, 1)), render("Sheet_Blast", visible=False),
                                 model(), state(), animation(loop="Sheet_Blast", frames=(0, 0, 0, 8),
                                                             time_per_frame=0.06),
                                 audio([("unit_death.ogg", "SFX", False)])], active=False))

    idle = "Sheet_%s_Idle" % prefix
    box = size * UNIT_BOX
    comps = [transform((x, y, 1), (size, size, 1)),
             body((box, box), mass=UNIT_MASS if not boss else UNIT_MASS * 4, drag=UNIT_DRAG, angular_drag=4.0, rest=0.3),
             collider("Unit", scale=(UNIT_BOX, UNIT_BOX, 1.0)),
             render(tex, hl=tex + "_HL"), model(), state(),
             animation(spawn="Sheet_%s_Spawn" % prefix, death="Sheet_%s_Death" % prefix, once=idle,
                       loop=idle, frames=(8, 8, 6, 6), time_per_frame=0.07),
             audio([("unit_spawn.ogg", "SFX", False), ("unit_fire.ogg", "SFX", False),
                    ("unit_death.ogg", "SFX", False)])]
    if team == "player":
        comps.append(("Player", {"m_health": health, "m_max_health": health, "m_movement_curr": 2.0,
                                 "m_movement_limit": 2.0, "m_movement_mag": 25000.0, "m_alive": True,
                                 "m_selected_first_weapon": True}))
    else:
        waypoints = [vec(px, py, 1.0) for px, py in (patrol or [])]
        comps.append(("Enemy", {"m_health": health, "m_max_health": health, "m_alive": True,
                                "m_selected_first_weapon": True, "m_boss": boss, "m_waypoints": waypoints,
                                "m_move_speed": ENEMY_PUSH if not boss else BOSS_PUSH, "m_move_limit": 0.001,
                                "m_snap_range": 30.0}))
        if patrol:
            comps.append(("AIComp", {}))
    return obj(name, comps, children)


def death_field(pos):
    """The boss's field: a sibling of the boss, switched on in its second phase."""
    return obj("DeathField", [transform((pos[0], pos[1], 1), (360, 360, 1)),
                              collider("Piece", scale=(0.8, 0.8, 1.0)),
                              render("Sheet_DeathField", colour=(1, 1, 1, 0), visible=False), model(), state("loop"),
                              animation(loop="Sheet_DeathField", frames=(0, 0, 0, 4), time_per_frame=0.08),
                              ("DeathField", {"m_damage": 2})], active=False)


# ---------------------------------------------------------------- environment
def env_damage(name, pos, category="Piece", sample=None):
    comps = [transform((pos[0], pos[1], 1), (60, 60, 1)), collider(category),
             render("Env_Damaging"), model(), state("loop"),
             animation(loop="Sheet_Env_Damaging", frames=(0, 0, 0, 4), time_per_frame=0.1),
             ("EnvironmentDamage", {})]
    if sample:
        comps.append(ui(sample))
    return obj(name, comps)


def env_rough(name, pos):
    return obj(name, [transform((pos[0], pos[1], 1), (60, 60, 1)), collider("Piece"),
                      render("Env_Rough"), model(), state("loop"),
                      animation(loop="Sheet_Env_Rough", frames=(0, 0, 0, 4), time_per_frame=0.2),
                      ("EnvironmentRough", {})])


def env_crate(name, pos, category="Piece", sample=None, health=3):
    comps = [transform((pos[0], pos[1], 1), (70, 70, 1)), collider(category),
             render("Env_Crate"), model(), state("loop"),
             animation(loop="Sheet_Env_DestructibleA", frames=(0, 0, 0, 4), time_per_frame=0.15),
             ("EnvironmentDestructible", {"m_health": health})]
    if sample:
        comps.append(ui(sample))
    return obj(name, comps)


# A black hole pulls with force x 100 toward its centre for 0.1 s, a new pull
# every step, so a shot that swings past it can leave much faster than it
# came. A wall is one tile thick for a shot (the map merges wall tiles into
# boxes one tile across): at a pull of 40 shots left at up to 3,700 units/s,
# over 60 units a step, and passed the walls; at 12 the fastest stays near
# 2,100 (35 a step), which a wall stops.
def env_blackhole(name, pos, category="Piece", sample=None, force=12.0, reach=220.0):
    comps = [transform((pos[0], pos[1], 1), (110, 110, 1)), collider(category, scale=(0.5, 0.5, 1.0)),
             render("Env_Blackhole"), model(), state("loop"),
             animation(loop="Sheet_Env_Blackhole", frames=(0, 0, 0, 8), time_per_frame=0.08),
             ("EnvironmentBlackhole", {"m_suction_force": r(force), "m_suction_range": r(reach)})]
    if sample:
        comps.append(ui(sample))
    children = [obj("blackhole_swirl", [transform((0, 0, 1), (1, 1, 1)),
                                        emitter("Particle_Dust", rate=(4, 8), duration=1.0, looping=True,
                                                lifetime=(0.6, 1.0), force=(10.0, 30.0), arc=360.0, pool=12)])]
    return obj(name, comps, children)


def barrier(name, pos, rot=0.0):
    return obj(name, [transform((pos[0], pos[1], 1), (50, 150, 1), rot=rot),
                      body((50, 150), mass=30.0, drag=8.0, angular_drag=8.0, rest=0.2),
                      collider("Piece"), render("Env_MovableBarrier"), model()])


# ---------------------------------------------------------------- buttons
def button(name, click, screen, pos, scale, textures_, colour=(1, 1, 1, 1), visible=False):
    d, h, c = textures_
    return obj(name, [transform((pos[0], pos[1], 1), (scale[0], scale[1], 1)),
                      render(d, colour=colour, visible=visible), model(),
                      audio([("button_click.ogg", "SFX", False)]),
                      ("Button", {"m_click_name": click, "m_usable_state": screen, "m_default_tex": d,
                                  "m_highlight_tex": h, "m_click_tex": c})])


def btn_tex(name):
    return ("Btn_%s_Default" % name, "Btn_%s_Hover" % name, "Btn_%s_Click" % name)


def picture(name, element, pos, scale, tex, colour=(1, 1, 1, 1), visible=False):
    return obj(name, [transform((pos[0], pos[1], 1), (scale[0], scale[1], 1)),
                      render(tex, colour=colour, visible=visible), model(), ui(element)])
