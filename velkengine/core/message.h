// Messages: the small records through which systems and components talk.
// A message is built on the sender's stack, broadcast to every system through
// Core::BroadcastMessage (or sent to one object's logic components through
// GameObject::SendMessage), and destroyed by the sender after delivery.
// Receivers read a payload through MessageAs (the checked cast at the end);
// they may write into the payload of a query message (SelectedUnit here,
// the game's own queries in theirs) but never keep a pointer. Code built on
// the engine adds messages of its own with ids outside these, and declares
// each class's id in MessageIdOf like the ones below.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/mathlib.h"
#include "core/collisionmanifold.h"

namespace VelkEngine {

// The engine's message ids; 13, 17, 20 to 23 and 27 are not assigned, 25 and
// 26 are the game's. Id 0 means quit and is never delivered.
enum MessageId : std::uint32_t {
    MSG_QUIT = 0,
    MSG_OBJECT_ORDER = 1,
    MSG_MOUSE_BUTTON = 2,
    MSG_MOUSE_MOVING = 3,
    MSG_PLAYER_DIRECTION_KEY = 4,
    MSG_KEY_DOWN = 5,
    MSG_KEY_UP = 6,
    MSG_MOUSE_SCROLL = 7,
    MSG_ADD_FORCE_TO_OBJECT = 8,
    MSG_ADD_TORQUE_TO_OBJECT = 9,
    MSG_ROTATE_OBJECT = 10,
    MSG_SCALE_OBJECT = 11,
    MSG_COLLIDED_OBJECTS = 12,
    MSG_SELECTED_UNIT = 14,
    MSG_MUTE = 15,
    MSG_VOLUME = 16,
    MSG_LEVEL_BG = 18,
    MSG_DRAW_LINE = 19,
    MSG_DROPPED_FILE = 24,
    MSG_SET_CAMERA = 28,
    MSG_GAME_LOSE_FOCUS = 29,
};

// Base of every message: the id names the concrete class.
class Message {
public:
    explicit Message(std::uint32_t id) : m_id(id) {}
    virtual ~Message() = default;

    std::uint32_t m_id;
};

// Payload of DrawLine: a world-space line with thickness and colour.
struct DebugLine {
    Vector3D start{};
    Vector3D end{};
    float width = 0.0f;
    float red = 0.0f, green = 0.0f, blue = 0.0f, alpha = 0.0f;
};

// 1: the factory creates `count` objects of each creator type.
class ObjectOrder : public Message {
public:
    struct Entry {
        std::uint32_t creator_type;
        std::uint32_t count;
    };
    explicit ObjectOrder(std::vector<Entry> orders)
        : Message(MSG_OBJECT_ORDER), m_orders(std::move(orders)) {}
    std::vector<Entry> m_orders;
};

// 2: a mouse button held (every step) or released (once); position in client pixels, z 1.
class MouseButton : public Message {
public:
    MouseButton(std::uint32_t button, bool pressed, Vector3D position)
        : Message(MSG_MOUSE_BUTTON), m_button(button), m_pressed(pressed), m_position(position) {}
    std::uint32_t m_button;  // 0 left, 1 right
    bool m_pressed;
    Vector3D m_position;
};

// 3: the cursor moved over the window (client pixels, z 1).
class MouseMoving : public Message {
public:
    explicit MouseMoving(Vector3D position) : Message(MSG_MOUSE_MOVING), m_position(position) {}
    Vector3D m_position;
};

// 4: a movement key held (every step) or released (once).
class PlayerDirectionKey : public Message {
public:
    PlayerDirectionKey(std::uint32_t direction, bool pressed)
        : Message(MSG_PLAYER_DIRECTION_KEY), m_direction(direction), m_pressed(pressed) {}
    std::uint32_t m_direction;  // 0 W, 1 S, 2 A, 3 D
    bool m_pressed;
};

// 5: a key (virtual-key code) or mouse button (flag word) went down.
class KeyDown : public Message {
public:
    explicit KeyDown(std::uint64_t key) : Message(MSG_KEY_DOWN), m_key(key) {}
    std::uint64_t m_key;
};

// 6: a key (virtual-key code) or mouse button (flag word) went up.
class KeyUp : public Message {
public:
    explicit KeyUp(std::uint64_t key) : Message(MSG_KEY_UP), m_key(key) {}
    std::uint64_t m_key;
};

// 7: the wheel turned: 0 forward, 1 backward.
class MouseScroll : public Message {
public:
    explicit MouseScroll(std::uint32_t direction) : Message(MSG_MOUSE_SCROLL), m_direction(direction) {}
    std::uint32_t m_direction;
};

// 8: a timed force on an object's RigidBody.
class AddForceToObject : public Message {
public:
    AddForceToObject(std::uint32_t object, Vector3D direction, float magnitude, float lifetime)
        : Message(MSG_ADD_FORCE_TO_OBJECT), m_object(object), m_direction(direction),
          m_magnitude(magnitude), m_lifetime(lifetime) {}
    std::uint32_t m_object;
    Vector3D m_direction;
    float m_magnitude;
    float m_lifetime;  // seconds
};

// 9: a timed torque on an object's RigidBody.
class AddTorqueToObject : public Message {
public:
    AddTorqueToObject(std::uint32_t object, float torque, float lifetime)
        : Message(MSG_ADD_TORQUE_TO_OBJECT), m_object(object), m_torque(torque), m_lifetime(lifetime) {}
    std::uint32_t m_object;
    float m_torque;
    float m_lifetime;  // seconds
};

// 10: degrees added to an object's local rotation.
class RotateObject : public Message {
public:
    RotateObject(std::uint32_t object, float degrees)
        : Message(MSG_ROTATE_OBJECT), m_object(object), m_degrees(degrees) {}
    std::uint32_t m_object;
    float m_degrees;
};

// 11: an amount added to an object's local scale.
class ScaleObject : public Message {
public:
    ScaleObject(std::uint32_t object, Vector3D amount)
        : Message(MSG_SCALE_OBJECT), m_object(object), m_amount(amount) {}
    std::uint32_t m_object;
    Vector3D m_amount;
};

// 12: every contact the collision system found this step (possibly none).
class CollidedObjects : public Message {
public:
    explicit CollidedObjects(std::vector<CollisionManifold> manifolds)
        : Message(MSG_COLLIDED_OBJECTS), m_manifolds(std::move(manifolds)) {}
    std::vector<CollisionManifold> m_manifolds;
};

// 14: the selected unit's object index (the controller rewrites it).
class SelectedUnit : public Message {
public:
    explicit SelectedUnit(std::uint32_t object) : Message(MSG_SELECTED_UNIT), m_object(object) {}
    std::uint32_t m_object;
};

// Channel groups named by Mute and Volume.
enum AudioGroup : std::uint32_t { AUDIO_GROUP_EFFECTS = 0, AUDIO_GROUP_MUSIC = 1, AUDIO_GROUP_MASTER = 2 };

// 15: mute or unmute a channel group.
class Mute : public Message {
public:
    Mute(bool muted, std::uint32_t group) : Message(MSG_MUTE), m_muted(muted), m_group(group) {}
    bool m_muted;
    std::uint32_t m_group;
};

// 16: set a channel group's volume.
class Volume : public Message {
public:
    Volume(float volume, std::uint32_t group) : Message(MSG_VOLUME), m_volume(volume), m_group(group) {}
    float m_volume;
    std::uint32_t m_group;
};

// 18: the background texture by name.
class LevelBG : public Message {
public:
    explicit LevelBG(std::string texture) : Message(MSG_LEVEL_BG), m_texture(std::move(texture)) {}
    std::string m_texture;
};

// 19: a line drawn at the end of this frame.
class DrawLine : public Message {
public:
    explicit DrawLine(const DebugLine& line) : Message(MSG_DRAW_LINE), m_line(line) {}
    DebugLine m_line;
};

// 24: every path of one drop on the window, in order.
class DroppedFile : public Message {
public:
    explicit DroppedFile(std::vector<std::string> paths)
        : Message(MSG_DROPPED_FILE), m_paths(std::move(paths)) {}
    std::vector<std::string> m_paths;
};

// 28: a camera object index; nothing acts on it.
class SetCamera : public Message {
public:
    explicit SetCamera(std::uint32_t object) : Message(MSG_SET_CAMERA), m_object(object) {}
    std::uint32_t m_object;
};

// 29: the window lost the focus (true when sent).
class GameLoseFocus : public Message {
public:
    explicit GameLoseFocus(bool lost) : Message(MSG_GAME_LOSE_FOCUS), m_lost(lost) {}
    bool m_lost;
};

// The id of each message class, for the checked cast below.
template <typename M>
struct MessageIdOf;
#define VELK_MESSAGE_ID(Class, Id)                  \
    template <>                                     \
    struct MessageIdOf<Class> {                     \
        static constexpr std::uint32_t value = Id;  \
    };
VELK_MESSAGE_ID(ObjectOrder, MSG_OBJECT_ORDER)
VELK_MESSAGE_ID(MouseButton, MSG_MOUSE_BUTTON)
VELK_MESSAGE_ID(MouseMoving, MSG_MOUSE_MOVING)
VELK_MESSAGE_ID(PlayerDirectionKey, MSG_PLAYER_DIRECTION_KEY)
VELK_MESSAGE_ID(KeyDown, MSG_KEY_DOWN)
VELK_MESSAGE_ID(KeyUp, MSG_KEY_UP)
VELK_MESSAGE_ID(MouseScroll, MSG_MOUSE_SCROLL)
VELK_MESSAGE_ID(AddForceToObject, MSG_ADD_FORCE_TO_OBJECT)
VELK_MESSAGE_ID(AddTorqueToObject, MSG_ADD_TORQUE_TO_OBJECT)
VELK_MESSAGE_ID(RotateObject, MSG_ROTATE_OBJECT)
VELK_MESSAGE_ID(ScaleObject, MSG_SCALE_OBJECT)
VELK_MESSAGE_ID(CollidedObjects, MSG_COLLIDED_OBJECTS)
VELK_MESSAGE_ID(SelectedUnit, MSG_SELECTED_UNIT)
VELK_MESSAGE_ID(Mute, MSG_MUTE)
VELK_MESSAGE_ID(Volume, MSG_VOLUME)
VELK_MESSAGE_ID(LevelBG, MSG_LEVEL_BG)
VELK_MESSAGE_ID(DrawLine, MSG_DRAW_LINE)
VELK_MESSAGE_ID(DroppedFile, MSG_DROPPED_FILE)
VELK_MESSAGE_ID(SetCamera, MSG_SET_CAMERA)
VELK_MESSAGE_ID(GameLoseFocus, MSG_GAME_LOSE_FOCUS)
#undef VELK_MESSAGE_ID

// The checked cast through which receivers read a payload: message as class
// M when its id is M's, otherwise null.
//   if (auto* key = MessageAs<KeyUp>(message)) ... key->m_key ...
template <typename M>
M* MessageAs(Message* message) {
    return message && message->m_id == MessageIdOf<M>::value ? static_cast<M*>(message) : nullptr;
}

}  // namespace VelkEngine
