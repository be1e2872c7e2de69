/*
 * Keeps a name-keyed table of sound entries per object: Play, Stop and StopAll only set flags on
 * entries, while IsPlaying asks the current sound system about an entry's channel. The table is
 * read from six parallel JSON arrays in one step and written back as six arrays in the table's
 * iteration order, so every column lines up with the names. On destruction, BGM and looping
 * entries have their channels stopped and pending one-shot entries are copied to the
 * OrphanedEffects list with their names.
 */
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
// Registration runs when this static object is constructed.
FactoryRegistration s_registration([] { GameObjFactory::RegisterComponent<AudioSource>("AudioSource"); });
}  // namespace

// A function-local static is built on first use, so it exists whenever a destructor appends to it.
std::vector<OrphanedEffect>& OrphanedEffects() {
    static std::vector<OrphanedEffect> effects;
    return effects;
}

AudioSource::~AudioSource() {
    SoundSystem* sound = CurrentSoundSystem();
    // Without a current sound system nothing is stopped and nothing is kept.
    if (!sound) return;
    for (auto& named : m_sounds) {
        const SoundEntry& entry = named.second;
        // An entry counts as music when it is BGM or loops; only non-music entries with play still
        // set are copied out.
        const bool music = entry.sound_type == "BGM" || entry.loop;
        if (music)
            sound->Stop(entry.channel);
        else if (entry.play)
            OrphanedEffects().push_back({named.first, entry});
    }
}

namespace {

// Reads the six arrays into source's table, up to the shortest of them.
void ReadSoundTable(const JsonValue& value, AudioSource& source) {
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
    // With three names but two volumes, count is 2, the message is printed and the third name is
    // dropped.
    if (count != names.size() || count != loops.size() || count != threeD.size() ||
        count != start_play.size() || count != volumes.size() || count != types.size()) {
        std::printf("AudioSource of \"%s\": the sound arrays differ in length; %zu sounds read\n",
                    source.m_owner ? source.m_owner->m_name.c_str() : "", count);
    }
    for (std::size_t i = 0; i < count; ++i) {
        SoundEntry entry;
        entry.sound_type = types[i];
        entry.loop = loops[i];
        entry.is_3D = threeD[i];
        entry.play = start_play[i];
        entry.volume = volumes[i];
        // A duplicate name in the arrays keeps its first entry and its later row is ignored.
        source.m_sounds.emplace(names[i], entry);  // an existing name keeps its entry
    }
}

// A writer of one of the six arrays: column's value for every entry, in name order.
template <typename V>
FieldList<AudioSource>::Writer SoundColumn(const char* key, V (*column)(const SoundEntry&)) {
    // The key and the function pointer are captured by value, so the writer stays valid after this
    // call.
    return [key, column](JsonSerializer& serializer, const AudioSource& source) {
        std::vector<V> values;
        for (const auto& named : source.m_sounds) values.push_back(column(named.second));
        WriteField(serializer, key, values);
    };
}

}  // namespace

// The whole table is read at "sounds", from all six arrays at once; every
// array is written at its own key.
const FieldList<AudioSource>& AudioSource::Fields() {
    // Only "sounds" has a reader, since ReadSoundTable fills the whole table from all six arrays;
    // the other five keys are write-only.
    static const FieldList<AudioSource> fields =
        FieldList<AudioSource>()
            .Custom("sounds", &ReadSoundTable,
                    [](JsonSerializer& serializer, const AudioSource& source) {
                        std::vector<std::string> names;
                        for (const auto& named : source.m_sounds) names.push_back(named.first);
                        WriteStringArray(serializer, "sounds", names);
                    })
            .Custom("loop", nullptr, SoundColumn<bool>("loop", [](const SoundEntry& e) { return e.loop; }))
            .Custom("is_3D", nullptr, SoundColumn<bool>("is_3D", [](const SoundEntry& e) { return e.is_3D; }))
            .Custom("start_play", nullptr,
                    SoundColumn<bool>("start_play", [](const SoundEntry& e) { return e.play; }))
            .Custom("sound_type", nullptr,
                    SoundColumn<std::string>("sound_type", [](const SoundEntry& e) { return e.sound_type; }))
            .Custom("volume", nullptr, SoundColumn<float>("volume", [](const SoundEntry& e) { return e.volume; }));
    return fields;
}

// operator[] creates a default entry when the name is unknown, then raises play on it.
void AudioSource::Play(std::string name) { m_sounds[name].play = true; }

void AudioSource::Stop(std::string name) { m_sounds[name].stop = true; }

void AudioSource::StopAll() {
    for (auto& named : m_sounds) named.second.stop = true;
}

// operator[] also inserts a default entry for an unknown name; the result is false when there is
// no sound system or the channel is null.
bool AudioSource::IsPlaying(std::string name) {
    const ChannelHandle channel = m_sounds[name].channel;
    SoundSystem* sound = CurrentSoundSystem();
    return sound && !channel.IsNull() && sound->IsPlaying(channel);
}

}  // namespace VelkEngine
