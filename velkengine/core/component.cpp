#include "core/component.h"

// The base registration: every reflected component shows "m_active" through it.
RTTR_REGISTRATION {
    using namespace VelkEngine;
    ReflectComponent<GameComponentBase>("GameComponentBase")
        .Field("m_active", &GameComponentBase::m_active, "bool", "Active");
}
