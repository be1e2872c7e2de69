// AudioSource: the component through which an object asks for sound. It holds
// a table of named sounds (file names inside the music or effects folder),
// each with its type, looping, 3D flag, volume and one-shot play and stop
// requests. Gameplay and menus raise the requests; the AudioSystem serves them
// at its next step and keeps the channel of each entry's last play.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "audio/soundsystem.h"
#include "core/component.h"
#include "core/fields.h"

namespace VelkEngine {

// One named sound of an AudioSource. The defaults are those of a name the
// table did not hold yet.
struct SoundEntry {
    std::string sound_type;  // "BGM" music, "SFX" effect; other text plays as an effect
    bool loop = false;
    bool is_3D = false;  // kept at the owner's position while playing
    bool play = false;   // a play request is pending
    bool stop = false;   // a stop request is pending
    float volume = 0.0f;
    ChannelHandle channel;  // the last play's channel; null until the first play
};

class AudioSource : public GameComponentBase {
public:
    explicit AudioSource(GameObject* owner) : GameComponentBase(owner) {}
    // Copies the table, channels included.
    AudioSource(const AudioSource&) = default;
    // Stops the music (entries of type "BGM" or looping) at once; one-shot
    // effects already playing play out, and effects requested but not yet
    // started are handed to the audio system, which starts each once.
    ~AudioSource() override;

    // The table is stored as six parallel arrays in name order: "sounds",
    // "loop", "is_3D", "start_play", "sound_type", "volume". Nothing is
    // reflected.
    static const FieldList<AudioSource>& Fields();
    // Reads the six arrays; names already in the table keep their entry.
    void Deserialize(const JsonValue& value) override { Fields().Read(value, *this); }
    // Writes the six arrays over the table in name order.
    void Serialize(JsonSerializer& serializer) override { Fields().Write(serializer, *this); }

    // Requests a play of name at the next audio step (entering the name when missing).
    void Play(std::string name);
    // Requests a stop of name at the next audio step (entering the name when missing).
    void Stop(std::string name);
    // Requests a stop of every entry.
    void StopAll();
    // True while name's last play is still playing (entering the name when missing).
    bool IsPlaying(std::string name);

    std::map<std::string, SoundEntry> m_sounds;
};

// A one-shot effect whose source was destroyed while its play request was
// pending (a click that leads to a change of scene): the audio system starts
// it once at its next update, from the effects folder.
struct OrphanedEffect {
    std::string name;
    SoundEntry entry;
};
// The effects waiting for the audio system, in request order.
std::vector<OrphanedEffect>& OrphanedEffects();

}  // namespace VelkEngine
