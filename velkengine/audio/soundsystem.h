// SoundSystem: the engine's audio layer. It plays sound files as streams on
// channels, hangs channels in a tree of channel groups under one master group,
// mixes them with per-group mute and volume, places 3D channels around one
// listener and is updated once per engine step by the AudioSystem. Everything
// above this interface speaks only the engine's types; the OpenAL Soft
// implementation is one of its outputs and tests replace it with a fake.
// All calls come from the main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/mathlib.h"

namespace VelkEngine {

// A channel group; the master group exists from creation.
using GroupHandle = std::uint32_t;
constexpr GroupHandle kMasterGroup = 0;

// A playing (or finished) sound. A handle stays valid as a value after its
// channel has ended: it then simply counts as not playing, and every call on
// it does nothing. A default handle never played.
struct ChannelHandle {
    std::uint32_t slot = 0;
    std::uint64_t serial = 0;  // unique in the process; 0 for "never played"

    bool IsNull() const { return serial == 0; }
    bool operator==(const ChannelHandle& o) const { return slot == o.slot && serial == o.serial; }
    bool operator!=(const ChannelHandle& o) const { return !(*this == o); }
};

// How a stream is opened.
struct StreamMode {
    bool loop = false;  // wraps to the start without a gap
    bool is_3D = false;  // positioned at its 3D attributes (played as mono)
};

class SoundSystem {
public:
    virtual ~SoundSystem() = default;

    // Creates a group under parent with volume 1, unmuted.
    virtual GroupHandle CreateGroup(GroupHandle parent) = 0;
    // Mutes or unmutes one group; its children keep their own flags.
    virtual void SetGroupMute(GroupHandle group, bool muted) = 0;
    // Sets one group's volume factor (negative counts as 0).
    virtual void SetGroupVolume(GroupHandle group, float volume) = 0;

    // 3D world scale: doppler factor, world units per metre (the distance
    // below which a 3D sound is not attenuated) and the roll-off factor.
    virtual void Set3DSettings(float doppler, float distance_factor, float rolloff) = 0;
    // Places the listener; it faces -z with +y up, so +x is to its right.
    virtual void SetListenerPosition(const Vector3D& position) = 0;

    // Opens path as a stream and plays it at once on group at volume 1.
    // Returns a null handle when the file cannot be opened or played.
    virtual ChannelHandle PlayStream(const std::string& path, StreamMode mode, GroupHandle group) = 0;
    // True while the channel has sound left to play (an underrun is not an end).
    virtual bool IsPlaying(ChannelHandle channel) = 0;
    // Stops the channel and frees its stream.
    virtual void Stop(ChannelHandle channel) = 0;
    // Sets the channel's own volume factor (negative counts as 0).
    virtual void SetVolume(ChannelHandle channel, float volume) = 0;
    // Sets a 3D channel's world position and velocity.
    virtual void Set3DAttributes(ChannelHandle channel, const Vector3D& position, const Vector3D& velocity) = 0;

    // Once per step: refills streams, frees ended channels, applies gains.
    virtual void Update() = 0;

    // The number of streams (open sound files) held by live channels.
    virtual std::size_t OpenStreamCount() const = 0;
};

// A failed creation carries a code and its text for the fatal report.
struct SoundSystemResult {
    std::unique_ptr<SoundSystem> system;
    int error_code = 0;
    std::string error_text;
};
using SoundSystemFactory = std::function<SoundSystemResult()>;

// The sound system that channel handles held by components refer to: set by
// the AudioSystem for as long as it lives; null otherwise.
SoundSystem* CurrentSoundSystem();
void SetCurrentSoundSystem(SoundSystem* system);

// The next process-wide channel serial (never 0), so that a handle can never
// match a channel of another or a later sound system.
std::uint64_t NextChannelSerial();

}  // namespace VelkEngine
