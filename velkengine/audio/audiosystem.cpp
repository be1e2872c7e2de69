#include "audio/audiosystem.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "audio/openalsoundsystem.h"
#include "core/factory.h"
#include "core/gameobj.h"
#include "core/scratchlist.h"
#include "core/message.h"
#include "physics/rigidbody.h"
#include "physics/transform.h"

namespace VelkEngine {

namespace {

// 3D world scale: doppler factor, world units per metre, roll-off.
constexpr float kDopplerScale = 1.0f;
constexpr float kDistanceFactor = 200.0f;
constexpr float kRolloffScale = 0.1f;

const Vector3D kOrigin = MakeVector3D(0.0f, 0.0f, 0.0f);

}  // namespace

AudioSystem::AudioSystem()
    : AudioSystem([] { return OpenALSoundSystem::Create(OpenALSoundSystem::Output::Device); }) {}

AudioSystem::AudioSystem(const SoundSystemFactory& create) {
    m_bgm_path = "Resources/Sound/BGM/";
    m_sfx_path = "Resources/Sound/SFX/";

    // Create the sound system; without one the game cannot go on.
    SoundSystemResult result = create();
    if (!result.system) {
        std::printf("FMOD error! (%d) %s\n", result.error_code, result.error_text.c_str());
        std::fflush(stdout);
        std::exit(-1);
    }
    m_system = std::move(result.system);

    // World scale and the listener at the origin.
    m_system->Set3DSettings(kDopplerScale, kDistanceFactor, kRolloffScale);
    m_system->SetListenerPosition(kOrigin);

    // Music first, then effects, both under the master group.
    m_bgm_group = m_system->CreateGroup(kMasterGroup);
    m_sfx_group = m_system->CreateGroup(kMasterGroup);
    SetCurrentSoundSystem(m_system.get());
}

AudioSystem::~AudioSystem() {
    OrphanedEffects().clear();
    if (CurrentSoundSystem() == m_system.get()) SetCurrentSoundSystem(nullptr);
}

void AudioSystem::Initialize() { m_audio_source_manager = g_factory->GetManager<AudioSource>(); }

void AudioSystem::Update(float) {
    // Effects requested by sources destroyed since the last update, once each.
    std::vector<OrphanedEffect> orphans;
    orphans.swap(OrphanedEffects());
    for (OrphanedEffect& orphan : orphans) PlayEntry(orphan.name, orphan.entry, false);

    if (m_audio_source_manager) {
        // A copy: nothing below adds or removes sources, but the list is not ours.
        ScratchList<AudioSource*> sources(m_audio_source_manager->Components());
        for (AudioSource* source : sources) {
            // The object's world position (the origin without a Transform) and velocity.
            Vector3D position = kOrigin;
            Vector3D velocity = kOrigin;
            GameObject* owner = source->m_owner;
            if (Transform* transform = FindComponent<Transform>(owner)) position = transform->m_world_pos;
            if (RigidBody* body = FindComponent<RigidBody>(owner)) velocity = body->m_vel;
            for (auto& named : source->m_sounds) ServeEntry(named.first, named.second, position, velocity);
        }
    }
    m_system->SetListenerPosition(kOrigin);
    m_system->Update();
}

void AudioSystem::ServeEntry(const std::string& name, SoundEntry& entry, const Vector3D& position,
                             const Vector3D& velocity) {
    const bool playing = m_system->IsPlaying(entry.channel);
    // A play restarts a playing effect; on a playing sound of another type it waits.
    if (entry.play && (!playing || entry.sound_type == "SFX")) {
        PlayEntry(name, entry, playing);
    } else if (entry.stop) {
        if (playing) m_system->Stop(entry.channel);
        entry.stop = false;
    }
    // Follow the object and the entry's volume.
    if (!entry.channel.IsNull() && playing) {
        if (entry.is_3D) m_system->Set3DAttributes(entry.channel, position, velocity);
        m_system->SetVolume(entry.channel, entry.volume);
    }
}

void AudioSystem::PlayEntry(const std::string& name, SoundEntry& entry, bool playing) {
    entry.play = false;
    if (!IsSafeSoundName(name)) {
        std::printf("Sound \"%s\" refused: a sound name may not leave the sound folders\n", name.c_str());
        return;
    }
    const bool music = entry.sound_type == "BGM";
    const std::string path = (music ? m_bgm_path : m_sfx_path) + name;
    StreamMode mode;
    mode.loop = entry.loop;
    mode.is_3D = entry.is_3D;
    if (playing) m_system->Stop(entry.channel);
    entry.channel = m_system->PlayStream(path, mode, music ? m_bgm_group : m_sfx_group);
    m_system->SetVolume(entry.channel, entry.volume);
}

void AudioSystem::HandleMessage(Message* message) {
    GroupHandle group;
    if (const Mute* mute = MessageAs<Mute>(message)) {
        if (GroupOf(mute->m_group, group)) m_system->SetGroupMute(group, mute->m_muted);
    } else if (const Volume* volume = MessageAs<Volume>(message)) {
        if (GroupOf(volume->m_group, group)) m_system->SetGroupVolume(group, volume->m_volume);
    }
}

bool AudioSystem::GroupOf(std::uint32_t group, GroupHandle& out) const {
    switch (group) {
        case AUDIO_GROUP_EFFECTS: out = m_sfx_group; return true;
        case AUDIO_GROUP_MUSIC: out = m_bgm_group; return true;
        case AUDIO_GROUP_MASTER: out = kMasterGroup; return true;
        default: return false;
    }
}

bool IsSafeSoundName(const std::string& name) {
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

}  // namespace VelkEngine
