// Helpers for measuring what the OpenAL sound system mixes: a loopback output
// rendered step by step and the levels of the rendered samples.
#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "audio/openalsoundsystem.h"

namespace VelkTest {

// Root-mean-square levels of the left and right channels of a rendering.
struct Levels {
    double left = 0.0;
    double right = 0.0;
    double Max() const { return left > right ? left : right; }
};

// Interleaved stereo frames rendered through a loopback output.
struct Rendering {
    std::vector<float> samples;
    // Levels over frames [first, first + count).
    Levels LevelsOf(std::size_t first, std::size_t count) const {
        Levels levels;
        const std::size_t frames = samples.size() / 2;
        std::size_t n = 0;
        for (std::size_t f = first; f < first + count && f < frames; ++f, ++n) {
            levels.left += samples[2 * f] * samples[2 * f];
            levels.right += samples[2 * f + 1] * samples[2 * f + 1];
        }
        if (n) {
            levels.left = std::sqrt(levels.left / n);
            levels.right = std::sqrt(levels.right / n);
        }
        return levels;
    }
};

// One engine step of audio (1/60 s) at the loopback rate.
constexpr int kFramesPerStep = VelkEngine::OpenALSoundSystem::kLoopbackRate / 60;
// A level clearly above the noise floor of silence and the edges of a sound.
constexpr double kAudible = 0.05;
// A level that counts as silence.
constexpr double kSilent = 0.001;

// A loopback sound system; fails the calling test when none can be created.
inline std::unique_ptr<VelkEngine::OpenALSoundSystem> MakeLoopbackSoundSystem() {
    VelkEngine::SoundSystemResult result =
        VelkEngine::OpenALSoundSystem::Create(VelkEngine::OpenALSoundSystem::Output::Loopback);
    return std::unique_ptr<VelkEngine::OpenALSoundSystem>(
        static_cast<VelkEngine::OpenALSoundSystem*>(result.system.release()));
}

// Renders one step's frames and appends them to rendering.
inline void RenderStep(VelkEngine::OpenALSoundSystem& system, Rendering& rendering) {
    const std::size_t start = rendering.samples.size();
    rendering.samples.resize(start + 2 * kFramesPerStep);
    system.RenderSamples(rendering.samples.data() + start, kFramesPerStep);
}

}  // namespace VelkTest
