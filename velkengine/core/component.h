// Components: every piece of game-object state is a component derived from
// GameComponentBase, owned by the ComponentManager<T> of its type and keyed
// there by its owner's id. Components with per-step behaviour derive from
// LogicComponent. This header also holds the one helper through which
// component classes (and the one reflected system) register their reflection
// data, so that every reflected class carries the same metadata.
//
// Every component describes its fields once in a FieldList (core/fields.h),
// which reading, writing and reflection all walk, so the three never drift
// apart. How a component type is written:
//
//   // mycomp.h
//   class MyComp : public LogicComponent {           // or GameComponentBase
//   public:
//       static constexpr char kTypeName[] = "MyComp"; // logic types: its one name
//       explicit MyComp(GameObject* owner) : LogicComponent(owner) {}
//       MyComp(const MyComp&) = default;              // used by cloning
//       static const FieldList<MyComp>& Fields();
//       void Deserialize(const JsonValue& v) override { Fields().Read(v, *this); }
//       void Serialize(JsonSerializer& s) override { Fields().Write(s, *this); }
//       void Init() override {}                       // logic components: the
//       void Update(float dt) override;               // per-step behaviour
//       void Destroy() override {}
//       void HandleMessage(Message* message) override;
//       float m_speed = 1.0f;
//       float m_timer = 0.0f;
//       RTTR_ENABLE(LogicComponent)                    // reflected classes only
//   };
//
//   // mycomp.cpp: the fields, in file order (see core/fields.h for the
//   // other kinds of entry), and the reflection built from them
//   const FieldList<MyComp>& MyComp::Fields() {
//       static const FieldList<MyComp> fields = FieldList<MyComp>()
//           .Field("m_speed", &MyComp::m_speed, "float", "Speed")   // stored and reflected
//           .Stored("m_timer", &MyComp::m_timer);                   // file only
//       return fields;
//   }
//   RTTR_REGISTRATION {                               // a component
//       VelkEngine::ReflectComponent<VelkEngine::MyComp>("MyComp").Fields(VelkEngine::MyComp::Fields());
//   }
//   // registered with the factory by its own file, at start
//   static FactoryRegistration s_reg([] { GameObjFactory::RegisterComponent<MyComp>("MyComp"); });
//
//   // a logic type instead takes a turn of the logic pass under its one name
//   // kTypeName, which the order the game hands the logic system lists by
//   // class (core/logicsystem.h), and the logic system registers those of
//   // the order's registration list with the factory. A reflected one
//   // registers its turn and its reflection entry at once, from that name:
//   RTTR_REGISTRATION {
//       VelkEngine::RegisterLogicType<VelkEngine::MyComp>().Fields(VelkEngine::MyComp::Fields());
//   }
//   // one the editor does not show registers its turn only:
//   static LogicTypeRegistration s_logic(LogicTypeHooksFor<MyComp>());
//
//   // a system that walks every live MyComp keeps its manager:
//   m_mycomps = g_factory->GetManager<MyComp>();      // in Initialize
//   for (MyComp* c : m_mycomps->Components()) ...
//
// Transform and Render serve GameObject::SetPosition, SetActive and the level
// writer through g_object_hooks (core/gameobj.h), installed by their own files.
#pragma once

#include <rttr/registration>
#include <rttr/type>

#include <cstdint>
#include <memory>
#include <string>

#include "core/jsonserializer.h"
#include "core/jsonunserializer.h"
#include "core/lifetime.h"

namespace VelkEngine {

class GameObject;
class Message;
struct CollisionManifold;

// The index a component carries until its manager files it.
constexpr std::uint32_t kUnfiledIndex = 0xFFFFFFFFu;

class GameComponentBase {
public:
    // A new component of owner: unfiled, active, filed as a live instance.
    explicit GameComponentBase(GameObject* owner) : m_owner(owner), m_serial(RegisterLiveInstance(this)) {}
    // A copy of every field; the copy is a new live instance with its own serial.
    GameComponentBase(const GameComponentBase& other)
        : m_index(other.m_index), m_owner(other.m_owner), m_active(other.m_active),
          m_serial(RegisterLiveInstance(this)) {}
    // Copies the fields; the serial stays this instance's own.
    GameComponentBase& operator=(const GameComponentBase& other) {
        m_index = other.m_index;
        m_owner = other.m_owner;
        m_active = other.m_active;
        return *this;
    }

    // Reads the component's fields from its own JSON object (JSON null when
    // the object record has no member for the component).
    virtual void Deserialize(const JsonValue& value) = 0;
    // Writes the component's fields inside the object the writer has opened.
    virtual void Serialize(JsonSerializer& serializer) = 0;
    virtual ~GameComponentBase() { UnregisterLiveInstance(this); }

    // True when the component that component pointed to while it had serial
    // still exists (component itself is never read).
    static bool StillAlive(const GameComponentBase* component, std::uint64_t serial) {
        return VelkEngine::StillAlive(component, serial);
    }

    std::uint32_t m_index = kUnfiledIndex;  // position in its manager's dense list
    GameObject* m_owner = nullptr;
    bool m_active = true;
    std::uint64_t m_serial;  // this instance's serial among the live instances (core/lifetime.h)

    RTTR_ENABLE()
};

class LogicComponent : public GameComponentBase {
public:
    explicit LogicComponent(GameObject* owner) : GameComponentBase(owner) {}
    LogicComponent(const LogicComponent&) = default;
    LogicComponent& operator=(const LogicComponent&) = default;

    // First-update set-up; sets m_initialized. Update calls it while the flag is clear.
    virtual void Init() = 0;
    // One fixed step (dt is 1/60 s); called without testing m_active.
    virtual void Update(float dt) = 0;
    // Never called by the engine: managers delete components without it.
    virtual void Destroy() = 0;
    // A message sent to the owner (GameObject::SendMessage) or handed on by a game state.
    virtual void HandleMessage(Message* message) = 0;
    // Contact callbacks from the physics system; the base forms ignore the contact.
    virtual void OnCollisionEnter(CollisionManifold* manifold) { (void)manifold; }
    virtual void OnCollisionStay(CollisionManifold* manifold) { (void)manifold; }
    virtual void OnCollisionExit(CollisionManifold* manifold) { (void)manifold; }

    bool m_initialized = false;

    RTTR_ENABLE(GameComponentBase)
};

// Reflection registration of one class: the class under "VelkEngine::" plus
// its short name with its class metadata, then its fields, each with the six
// metadata entries the property editor reads ("is_inspect", "max", "min",
// "DisplayMode", "typeinfo", "name"), and its methods. Property and method
// names must be string literals (the reflection library keeps them by view).
template <typename T>
class ReflectedClass {
public:
    // A component class: metadata "isInspect" (inspect) and "componentname".
    static ReflectedClass Component(const std::string& short_name, bool inspect) {
        ReflectedClass reflected(short_name);
        (*reflected.m_class)(rttr::metadata("isInspect", inspect),
                          rttr::metadata("componentname", short_name));
        return reflected;
    }
    // A system class: metadata "systemname" only.
    static ReflectedClass System(const std::string& short_name) {
        ReflectedClass reflected(short_name);
        (*reflected.m_class)(rttr::metadata("systemname", short_name));
        return reflected;
    }

    // A readable, writable field; typeinfo is "int", "unsigned", "float",
    // "bool", "std::string" or "Vector3", label is what the editor shows;
    // inspect is stored as "is_inspect" (false for derived or internal state).
    template <typename Member>
    ReflectedClass& Field(const char* name, Member member, const char* typeinfo, const char* label,
                          bool inspect = true) {
        m_class->property(name, member)(
            rttr::metadata("is_inspect", inspect), rttr::metadata("max", 0), rttr::metadata("min", 0),
            rttr::metadata("DisplayMode", std::string("default")),
            rttr::metadata("typeinfo", std::string(typeinfo)), rttr::metadata("name", std::string(label)));
        return *this;
    }

    // A field read and written through a getter and a setter (for a field
    // whose change must update others), with the same metadata as Field.
    template <typename Getter, typename Setter>
    ReflectedClass& Field(const char* name, Getter getter, Setter setter, const char* typeinfo, const char* label) {
        m_class->property(name, getter, setter)(
            rttr::metadata("is_inspect", true), rttr::metadata("max", 0), rttr::metadata("min", 0),
            rttr::metadata("DisplayMode", std::string("default")),
            rttr::metadata("typeinfo", std::string(typeinfo)), rttr::metadata("name", std::string(label)));
        return *this;
    }

    // Every reflected entry of a field list (core/fields.h), in its order.
    template <typename List>
    ReflectedClass& Fields(const List& list) {
        list.Reflect(*this);
        return *this;
    }

    // A method invocable by name.
    template <typename F>
    ReflectedClass& Method(const char* name, F method) {
        m_class->method(name, method);
        return *this;
    }

private:
    explicit ReflectedClass(const std::string& short_name)
        : m_class(std::make_unique<rttr::registration::class_<T>>("VelkEngine::" + short_name)) {}

    // The library's class builder; the registration completes when it goes.
    std::unique_ptr<rttr::registration::class_<T>> m_class;
};

// Registers component class T: "isInspect" true unless inspect is false.
template <typename T>
ReflectedClass<T> ReflectComponent(const std::string& short_name, bool inspect = true) {
    return ReflectedClass<T>::Component(short_name, inspect);
}

// Registers system class T with its "systemname".
template <typename T>
ReflectedClass<T> ReflectSystem(const std::string& short_name) {
    return ReflectedClass<T>::System(short_name);
}

}  // namespace VelkEngine
