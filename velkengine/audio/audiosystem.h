// AudioSystem: the eighth engine system. It owns the sound system with its
// music and effects groups under the master group, serves the play and stop
// requests of every AudioSource once per step (paused steps too), keeps 3D
// sounds at their objects' positions, and mutes or sets the volume of a group
// on the Mute and Volume messages. It has no global pointer: components reach
// their channels through the audio layer's current sound system.
#pragma once

#include <memory>
#include <string>

#include "audio/audiosource.h"
#include "audio/soundsystem.h"
#include "core/componentmanager.h"
#include "core/system.h"

namespace VelkEngine {

class AudioSystem : public System {
public:
    // Opens the default sound output (silent when the machine has none).
    AudioSystem();
    // Takes its sound system from create; a failure prints
    // "FMOD error! (<code>) <text>" and ends the process with exit code -1.
    explicit AudioSystem(const SoundSystemFactory& create);
    ~AudioSystem() override;

    // Starts the effects left by destroyed sources, serves every
    // AudioSource's requests, then updates the sound system.
    void Update(float dt) override;
    // Sound is served while the game is paused too.
    void PausedUpdate(float dt) override { Update(dt); }
    // Fetches the AudioSource manager from the factory.
    void Initialize() override;
    // Mute and Volume for group 0 (effects), 1 (music) or 2 (master).
    void HandleMessage(Message* message) override;

    // The sound system everything plays on.
    SoundSystem& Sound() { return *m_system; }

    std::shared_ptr<ComponentManager<AudioSource>> m_audio_source_manager;
    std::unique_ptr<SoundSystem> m_system;
    GroupHandle m_sfx_group = kMasterGroup;
    GroupHandle m_bgm_group = kMasterGroup;
    std::string m_bgm_path;
    std::string m_sfx_path;

private:
    // Serves one entry's requests; position and velocity are its object's.
    void ServeEntry(const std::string& name, SoundEntry& entry, const Vector3D& position, const Vector3D& velocity);
    // Opens name from its type's folder and plays it in place of entry's channel.
    void PlayEntry(const std::string& name, SoundEntry& entry, bool playing);
    // The group a Mute or Volume message names; false for an unknown number.
    bool GroupOf(std::uint32_t group, GroupHandle& out) const;
};

// True when name stays inside its sound folder: no "/", "\\" or "..".
bool IsSafeSoundName(const std::string& name);

}  // namespace VelkEngine
