#include "core/broadcastinvoke.h"

#include <rttr/type>

#include "core/core.h"

namespace VelkEngine {

void BroadcastInvoke(std::string name, bool value) {
    for (auto& system : g_core->m_systems) {
        // The most derived reflected type of the system, found through its RTTR hooks.
        const rttr::method method = rttr::type::get(*system).get_method(name);
        if (!method.is_valid()) continue;
        method.invoke(*system, value);
    }
}

}  // namespace VelkEngine
