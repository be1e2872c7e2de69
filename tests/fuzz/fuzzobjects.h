// What the fuzz targets that load objects share: the collision categories
// file their collision system reads, the reading of one input as an objects
// file, and the steps the loaded objects then go through.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/core.h"
#include "core/jsonunserializer.h"
#include "core/objectsfile.h"
#include "graphics/rendersystem.h"
#include "physics/collidersystem.h"
#include "physics/physicssystem.h"

namespace VelkFuzz {

// Writes a collision categories file of the one category "Default" into a
// fresh temporary folder; returns its path.
inline std::string WriteCategoryFile() {
    char dir[] = "/tmp/velkfuzzXXXXXX";
    const std::string info = std::string(mkdtemp(dir)) + "/CollisionInfo.json";
    std::FILE* f = std::fopen(info.c_str(), "w");
    std::fputs(R"({"str_grp": ["Default"], "int_grp": [1], "str_bm": ["Default"], "int_bm": [1]})", f);
    std::fclose(f);
    return info;
}

// Reads the input as an objects file ("GameObjFactory" holding the records)
// or as a single object record, every object becoming live. False when the
// input is no JSON (nothing is read).
inline bool ReadObjects(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    rapidjson::Document doc;
    std::string error;
    if (!VelkEngine::ParseJsonText(text, doc, error)) return false;
    const VelkEngine::JsonValue* records = VelkEngine::FindMember(doc, "GameObjFactory");
    if (records && records->IsArray()) {
        for (const VelkEngine::JsonValue& record : records->GetArray()) VelkEngine::ReadGameObject(record);
    } else {
        VelkEngine::ReadGameObject(doc);
    }
    return true;
}

// Two physics steps around a collision step, each physics step followed by a
// frame when render is given.
inline void StepObjects(VelkEngine::PhysicsSystem& physics, VelkEngine::ColliderSystem& collider,
                        VelkEngine::RenderSystem* render) {
    physics.Update(VelkEngine::kFixedStep);
    collider.Update(VelkEngine::kFixedStep);
    if (render) render->Update(VelkEngine::kFixedStep);
    physics.Update(VelkEngine::kFixedStep);
    if (render) render->Update(VelkEngine::kFixedStep);
}

}  // namespace VelkFuzz
