/*
 * Camera shake: StartShake arms a timed shake, and each Update draws a new random non-negative
 * offset per axis until the time has passed. ViewOffset adds that offset to the stored one. Only
 * m_offset, m_shakemag and the two limits are stored.
 */
#include "graphics/camera.h"

#include <cstdio>
#include <ctime>

#include "core/logicsystem.h"
#include "core/random.h"

namespace VelkEngine {

Camera::Camera(GameObject* owner) : LogicComponent(owner) { m_active = false; }

void Camera::Init() {
    std::printf("Camera Init\n");
    // Each Init reseeds the engine's generator from wall-clock seconds.
    VelkEngine::srand(static_cast<unsigned>(std::time(nullptr)));
}

void Camera::Destroy() { std::printf("Camera Destroy\n"); }

void Camera::StartShake(float duration, float magnitude) {
    m_shaking = true;
    m_shake_duration = duration;
    m_shakemag = magnitude;
    // A call during a shake restarts it with the new duration and magnitude.
    m_shake_timer = 0.0f;
}

Vector3D Camera::ViewOffset() const {
    return m_offset + m_shake_offset;
}

void Camera::Update(float dt) {
    if (!m_shaking) return;
    m_shake_timer += dt;
    // The test is inclusive: with duration 0.5 and dt 0.25, the steps at 0.25 and 0.5 shake and
    // the one at 0.75 ends the shake.
    if (m_shake_duration >= m_shake_timer) {
        // Three draws, x then y then z, each 0 to 4 magnitudes, never negative.
        for (float* axis : {&m_shake_offset.x, &m_shake_offset.y, &m_shake_offset.z})
            *axis = static_cast<float>(VelkEngine::rand() % 5) * m_shakemag;
        return;
    }
    // The shake ends; the authored offset stays.
    m_shaking = false;
    m_shake_duration = 0.0f;
    // The magnitude goes back to 1, not to the value read from file.
    m_shakemag = 1.0f;
    m_shake_timer = 0.0f;
    m_shake_offset = MakeVector3D(0.0f, 0.0f, 0.0f);
}

const FieldList<Camera>& Camera::Fields() {
    static const FieldList<Camera> fields = FieldList<Camera>()
                                                .Stored("m_offset", &Camera::m_offset)
                                                .Stored("m_shakemag", &Camera::m_shakemag)
                                                .Stored("m_xlimit", &Camera::m_xlimit)
                                                .Stored("m_ylimit", &Camera::m_ylimit);
    return fields;
}

}  // namespace VelkEngine

namespace {

// Cameras take their turn of the logic pass; the logic system registers them.
const VelkEngine::LogicTypeRegistration s_logic_camera(VelkEngine::LogicTypeHooksFor<VelkEngine::Camera>());

}  // namespace
