#include "audio/audiosource.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/factory.h"
#include "core/gameobj.h"
#include "core/jsonserializer.h"
#include "core/jsonunserializer.h"

namespace VelkEngine {

namespace {
FactoryRegistration s_registration([] { GameObjFactory::RegisterComponent<AudioSource>("AudioSource"); });
}  // namespace

std::vector<OrphanedEffect>& OrphanedEffects() {
    static std::vector<OrphanedEffect> effects;
    return effects;
}

AudioSource::~AudioSource() {
    SoundSystem* sound = CurrentSoundSystem();
    if (!sound) return;
    for (auto& named : m_sounds) {
        const SoundEntry& entry = named.second;
        const bool music = entry.sound_type == "BGM" || entry.loop;
        if (music)
            sound->Stop(entry.channel);
        else if (entry.play)
            OrphanedEffects().push_back({named.first, entry});
    }
}

void AudioSource::Deserialize(const JsonValue& value) {
    std::vector<std::string> names, types;
    std::vector<bool> loops, threeD, start_play;
    std::vector<float> volumes;
    ReadStringArray(value, "sounds", names);
    ReadBoolArray(value, "loop", loops);
    ReadBoolArray(value, "is_3D", threeD);
    ReadBoolArray(value, "start_play", start_play);
    ReadFloatArray(value, "volume", volumes);
    ReadStringArray(value, "sound_type", types);

    // Entries are read up to the shortest array: a longer one has no partner.
    const std::size_t count = std::min({names.size(), loops.size(), threeD.size(), start_play.size(),
                                        volumes.size(), types.size()});
    if (count != names.size() || count != loops.size() || count != threeD.size() ||
        count != start_play.size() || count != volumes.size() || count != types.size()) {
        std::printf("AudioSource of \"%s\": the sound arrays differ in length; %zu sounds read\n",
                    m_owner ? m_owner->m_name.c_str() : "", count);
    }
    for (std::size_t i = 0; i < count; ++i) {
        SoundEntry entry;
        entry.sound_type = types[i];
        entry.loop = loops[i];
        entry.is_3D = threeD[i];
        entry.play = start_play[i];
        entry.volume = volumes[i];
        m_sounds.emplace(names[i], entry);  // an existing name keeps its entry
    }
}

void AudioSource::Serialize(JsonSerializer& serializer) {
    std::vector<std::string> names, types;
    std::vector<bool> loops, threeD, start_play;
    std::vector<float> volumes;
    for (const auto& named : m_sounds) {
        names.push_back(named.first);
        loops.push_back(named.second.loop);
        threeD.push_back(named.second.is_3D);
        start_play.push_back(named.second.play);
        types.push_back(named.second.sound_type);
        volumes.push_back(named.second.volume);
    }
    WriteStringArray(serializer, "sounds", names);
    WriteBoolArray(serializer, "loop", loops);
    WriteBoolArray(serializer, "is_3D", threeD);
    WriteBoolArray(serializer, "start_play", start_play);
    WriteStringArray(serializer, "sound_type", types);
    WriteFloatArray(serializer, "volume", volumes);
}

void AudioSource::Play(std::string name) { m_sounds[name].play = true; }

void AudioSource::Stop(std::string name) { m_sounds[name].stop = true; }

void AudioSource::StopAll() {
    for (auto& named : m_sounds) named.second.stop = true;
}

bool AudioSource::IsPlaying(std::string name) {
    const ChannelHandle channel = m_sounds[name].channel;
    SoundSystem* sound = CurrentSoundSystem();
    return sound && !channel.IsNull() && sound->IsPlaying(channel);
}

}  // namespace VelkEngine
