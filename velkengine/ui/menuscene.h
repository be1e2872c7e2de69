// Menu scenes: the splash screen and the main menu are each one scene built
// from a screen file and driven by one controller component on its root
// object; their game state hands every message to that controller (and, in
// the main menu, then to the buttons). The two share the pieces here: the
// state that loads a screen file and routes messages, and the controller's
// base, which stores nothing.
#pragma once

#include <string>
#include <vector>

#include "core/component.h"
#include "core/fields.h"
#include "core/state.h"

namespace VelkEngine {

// A menu scene's controller: a logic component without stored or reflected
// fields (the objects file lists it with an empty object) and nothing to
// release. Controller is the concrete controller class.
template <typename Controller>
class MenuSceneController : public LogicComponent {
public:
    explicit MenuSceneController(GameObject* owner) : LogicComponent(owner) {}

    // The empty field list.
    static const FieldList<Controller>& Fields() {
        static const FieldList<Controller> none;
        return none;
    }
    void Deserialize(const JsonValue& value) override { Fields().Read(value, static_cast<Controller&>(*this)); }
    void Serialize(JsonSerializer& serializer) override {
        Fields().Write(serializer, static_cast<const Controller&>(*this));
    }
    void Destroy() override {}
};

// A menu scene's game state: Load builds the scene from its screen file;
// a message goes to the live components of each handler type in turn (each
// list copied when its turn comes), and stops once a handler ended the scene.
class MenuSceneState : public State {
public:
    // screen_file: the screen file Load reads; handler_types: the logic type
    // names that receive messages, in order.
    MenuSceneState(const char* screen_file, std::vector<std::string> handler_types);

    // Loads the screen file (and notes it in m_screen_file).
    void Load() override;
    void Update(float dt) override { (void)dt; }
    void Exit() override {}
    // Hands message to the handlers, type by type, as described above.
    void HandleMessage(Message* message) override;

    std::string m_screen_file;

private:
    const char* m_file_to_load;
    std::vector<std::string> m_handler_types;
};

}  // namespace VelkEngine
