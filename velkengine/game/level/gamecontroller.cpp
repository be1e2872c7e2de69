/*
 * Sets up, tears down and queries the level referee, and gives the per-step checks that the turn
 * machine relies on. Init resets the turn state and fetches the RigidBody store that
 * AllBodiesAtRest walks. It also plays the audio, loads the tiles, and fills m_players and
 * m_enemies from the owner's children in child order. Those two lists then drive CheckVictory,
 * CheckDefeat, EnemyTurnDone and ResetEnemyTurn. Other objects reach the controller through
 * CurrentController, which sends CurrGC up the parent chain and maps the answered index back
 * through the factory's live list. Destroy only drops pointers and destroys no object.
 */
#include "game/level/gamecontroller.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <typeindex>

#include "audio/audiosource.h"
#include "core/factory.h"
#include "core/gameobj.h"
#include "core/gamestatemachine.h"
#include "core/logicsystem.h"
#include "core/message.h"
#include "core/random.h"
#include "game/gamemessages.h"
#include "game/gamestates.h"
#include "game/units/enemy.h"
#include "game/units/player.h"
#include "graphics/camera.h"
#include "graphics/particle.h"
#include "graphics/rendercomponents.h"
#include "physics/rigidbody.h"
#include "physics/transform.h"
#include "platform/inputsystem.h"
#include "ui/audiooptions.h"
#include "ui/screennames.h"

namespace VelkEngine {

namespace {

// The owner's AudioSource found in its store, or null: the store is asked
// directly, so a source already torn down (or never filed) is simply absent.
AudioSource* StoredAudioSource(const GameObject* owner) {
    // Without an owner or a table of component managers no source can be found, so the destructor
    // stops nothing.
    if (!owner || !g_component_managers) return nullptr;
    auto found = g_component_managers->find(std::type_index(typeid(AudioSource)));
    if (found == g_component_managers->end() || !found->second) return nullptr;
    auto& store = static_cast<ComponentManager<AudioSource>&>(*found->second);
    // Archetype objects are filed in the store's archetype table, so m_index is looked up in the
    // table that matches the owner's kind.
    AudioSource* source = owner->m_archetype ? store.FindArchetype(owner->m_index) : store.Find(owner->m_index);
    // An entry found under the index but owned by another object is treated as absent, so only
    // this owner's sounds are ever stopped.
    return source && source->m_owner == owner ? source : nullptr;
}

// True while the unit's record says it is alive (objects without one are not).
bool EnemyAlive(GameObject* unit) {
    const Enemy* enemy = unit->FindComponent<Enemy>();
    return enemy && enemy->m_alive;
}
bool PlayerAlive(GameObject* unit) {
    const Player* player = unit->FindComponent<Player>();
    return player && player->m_alive;
}

}  // namespace

// The list is built once, as a function-local static, and shared by Deserialize and Serialize, so
// the keys that are read and written stay the same.
const FieldList<GameController>& GameController::Fields() {
    static const FieldList<GameController> fields = FieldList<GameController>()
        .Stored("m_level_theme", &GameController::m_level_theme)
        .Stored("m_level_map", &GameController::m_level_map);
    return fields;
}

GameController::~GameController() {
    // The owner's AudioSource may already be gone here; StoredAudioSource then gives null and
    // nothing is stopped.
    if (AudioSource* source = StoredAudioSource(m_owner)) source->StopAll();
}

void GameController::Init() {
    // 1. Initialised from now on.
    m_initialized = true;

    // 2. The body store walked by AllBodiesAtRest.
    m_rigidbody_manager = GetComponentManager<RigidBody>();

    // 3. A fresh turn state; the debug switch survives.
    m_selected_unit = nullptr;
    m_camera = nullptr;
    m_round = 0;
    m_ui_screen = kScreenDefault;
    // The options show the audio groups' state, which outlives the level.
    m_music_on = g_audio_options.music_on;
    m_sfx_on = g_audio_options.sfx_on;
    m_phase = PHASE_ENEMY_TURN_CHECK;
    m_end_fade_done = false;
    m_end_banner_done = false;
    m_restart_requested = false;
    m_quit_requested = false;

    // 4-5. The level's theme (not while editing) and the click.
    AudioSource* audio = m_owner->FindComponent<AudioSource>();
    // Init also runs in the level editor, where the theme is skipped but the click still plays.
    const bool editing = g_state_machine && g_state_machine->m_current_id == STATE_LEVEL_EDITOR;
    if (audio && !editing) audio->Play(m_level_theme);
    if (audio) audio->Play("button_click.ogg");

    // 6. Tiles and their merged colliders.
    LoadLevelTiles(m_level_map);

    // 7. The camera and the units among the children, in child order.
    m_players.clear();
    m_enemies.clear();
    for (GameObject* child : m_owner->m_children) {
        if (child->HasComponent<Camera>()) m_camera = child;
        bool unit = false;
        if (child->HasComponent<Enemy>()) {
            m_enemies.push_back(child);
            unit = true;
        }
        if (child->HasComponent<Player>()) {
            m_players.push_back(child);
            unit = true;
        }
        if (unit)
            if (StateC* state = m_owner->FindComponent<StateC>()) state->m_state = "spawn";
    }

    // 8. No unit is selected yet: no start place to go back to.
    m_turn_start_pos = MakeVector3D(0.0f, 0.0f, 0.0f);

    // 9. The enemy's choice of target draws from the engine's rand.
    VelkEngine::srand(static_cast<unsigned>(std::time(nullptr)));
}

void GameController::Destroy() {
    m_players.clear();
    m_enemies.clear();
    m_camera = nullptr;
    m_selected_unit = nullptr;
}

bool GameController::AnswerQuery(Message* message) {
    if (CurrGC* query = MessageAs<CurrGC>(message)) {
        // The answered index lets the asker look the controller up in g_factory->m_objects, as
        // CurrentController does.
        query->m_object = m_owner->m_index;
        return true;
    }
    if (SelectedUnit* query = MessageAs<SelectedUnit>(message)) {
        // With no unit selected, the query keeps its preset value but still counts as answered.
        if (m_selected_unit) query->m_object = m_selected_unit->m_index;
        return true;
    }
    return false;
}

void GameController::StopObject(GameObject* object) {
    RigidBody* body = FindComponent<RigidBody>(object);
    if (!body) return;
    const Vector3D zero = MakeVector3D(0.0f, 0.0f, 0.0f);
    body->m_prev_vel = zero;
    body->m_vel = zero;
    body->m_accel = zero;
    body->m_angular_vel = 0.0f;
    body->m_angular_accel = 0.0f;
    // Forces and torques are cleared too; otherwise the pushes they hold would act on the body
    // again.
    body->m_forces.clear();
    body->m_torques.clear();
    if (Transform* transform = object->FindComponent<Transform>()) {
        // The current and previous rotation are both zeroed so that the two agree.
        transform->m_local_rotate = 0.0f;
        transform->m_prev_rotate = 0.0f;
    }
}

bool GameController::CheckVictory() {
    // An empty enemy list counts as a victory at once, and CheckDefeat does the same with no
    // players.
    for (GameObject* enemy : m_enemies)
        if (EnemyAlive(enemy)) return false;
    m_ui_screen = kScreenLevelEnd;
    return true;
}

bool GameController::CheckDefeat() {
    for (GameObject* player : m_players)
        if (PlayerAlive(player)) return false;
    m_ui_screen = kScreenLevelEnd;
    return true;
}

Vector3D GameController::AimPoint() const {
    Vector3D point = GetMouseWorldPosition();
    if (const Transform* camera = FindComponent<Transform>(m_camera)) {
        // Only x and y are offset; for example, mouse (10, 5) with the camera at (200, 0) gives
        // (210, 5).
        point.x += camera->m_world_pos.x;
        point.y += camera->m_world_pos.y;
    }
    return point;
}

bool GameController::AllBodiesAtRest() const {
    if (!m_rigidbody_manager) return true;
    const std::vector<RigidBody*>& bodies = m_rigidbody_manager->Components();
    for (const RigidBody* body : bodies) {
        if (!body->m_active) continue;
        // Particle bodies are skipped, so particles still in motion never keep this false.
        if (body->m_owner && body->m_owner->HasComponent<Particle>()) continue;
        // The limit is inclusive: a velocity of (2.9, -2.9) with no spin is at rest, but an x of
        // -3.0 is not.
        if (std::fabs(body->m_vel.x) >= 3.0f || std::fabs(body->m_vel.y) >= 3.0f ||
            std::fabs(body->m_angular_vel) >= 3.0f)
            return false;
    }
    return true;
}

bool GameController::EnemyTurnDone() const {
    for (GameObject* unit : m_enemies) {
        const Enemy* enemy = unit->FindComponent<Enemy>();
        // Dead enemies and objects without an Enemy are ignored, so with no living enemy the turn
        // is done at once.
        if (enemy && enemy->m_alive && !enemy->m_acted) return false;
    }
    return true;
}

void GameController::ResetEnemyTurn() {
    for (GameObject* unit : m_enemies) {
        Enemy* enemy = unit->FindComponent<Enemy>();
        // Dead enemies keep their flags as they were.
        if (!enemy || !enemy->m_alive) continue;
        enemy->m_acted = false;
        enemy->m_fired = false;
    }
}

GameController* CurrentController(GameObject* object) {
    // The walk asks object first, then each parent in turn up to the root.
    for (GameObject* asked = object; asked; asked = asked->m_parent) {
        // Each ask uses a fresh query preset to kUnfiledIndex; if the value is unchanged, nothing
        // on that object answered.
        CurrGC query(kUnfiledIndex);
        asked->SendMessage(&query);
        if (query.m_object == kUnfiledIndex) continue;
        // An answer outside the live list gives null at once instead of asking further ancestors.
        if (!g_factory || query.m_object >= g_factory->m_objects.size()) return nullptr;
        GameObject* owner = g_factory->m_objects[query.m_object];
        // The result is null when the answering object carries no GameController.
        return owner->FindComponent<GameController>();
    }
    return nullptr;
}

}  // namespace VelkEngine

// The level's referee takes its turn of the logic pass.
RTTR_REGISTRATION {
    VelkEngine::RegisterLogicType<VelkEngine::GameController>(false)
        .Method("TESTING", &VelkEngine::GameController::TESTING)
        .Method("TESTING2", &VelkEngine::GameController::TESTING2)
        .Method("CB", &VelkEngine::GameController::CB);
}
