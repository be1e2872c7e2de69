// A sound system that plays nothing: it records every play and keeps each
// channel's state, so that tests can check what the audio system asked for
// and end channels by hand.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "audio/channelgroups.h"
#include "audio/soundsystem.h"

namespace VelkTest {

class FakeSoundSystem : public VelkEngine::SoundSystem {
public:
    // Holds the state of one stream per successful play. It starts out playing and stays in the
    // map after Stop.
    struct Channel {
        std::string path;
        VelkEngine::StreamMode mode;
        VelkEngine::GroupHandle group = 0;
        float volume = 1.0f;
        VelkEngine::Vector3D position{};
        VelkEngine::Vector3D velocity{};
        bool playing = true;
        // Counts the Set3DAttributes calls on this channel.
        int attribute_sets = 0;
    };

    VelkEngine::GroupHandle CreateGroup(VelkEngine::GroupHandle parent) override { return groups.Create(parent); }
    void SetGroupMute(VelkEngine::GroupHandle group, bool muted) override { groups.SetMute(group, muted); }
    void SetGroupVolume(VelkEngine::GroupHandle group, float volume) override { groups.SetVolume(group, volume); }
    void Set3DSettings(float d, float f, float r) override {
        doppler = d;
        distance_factor = f;
        rolloff = r;
    }
    void SetListenerPosition(const VelkEngine::Vector3D& p) override {
        listener = p;
        ++listener_sets;
    }
    VelkEngine::ChannelHandle PlayStream(const std::string& path, VelkEngine::StreamMode mode,
                                         VelkEngine::GroupHandle group) override {
        // The path is recorded even when the open fails, so plays also lists the streams that
        // failed.
        plays.push_back(path);
        // A path listed in missing fails whatever its bool value, because only its presence is
        // checked. It returns a default handle and makes no channel.
        if (missing.count(path)) return {};
        // The handle's index is the channel count at this moment, but channels are keyed by the
        // serial, so Find looks only at the serial.
        VelkEngine::ChannelHandle handle{static_cast<std::uint32_t>(channels.size()), VelkEngine::NextChannelSerial()};
        Channel c;
        c.path = path;
        c.mode = mode;
        c.group = group;
        channels[handle.serial] = c;
        return handle;
    }
    bool IsPlaying(VelkEngine::ChannelHandle h) override {
        Channel* c = Find(h);
        return c && c->playing;
    }
    // Only known channels are affected, and stopping one that is already stopped still adds to
    // stops.
    void Stop(VelkEngine::ChannelHandle h) override {
        if (Channel* c = Find(h)) {
            c->playing = false;
            ++stops;
        }
    }
    void SetVolume(VelkEngine::ChannelHandle h, float v) override {
        if (Channel* c = Find(h)) c->volume = v;
    }
    void Set3DAttributes(VelkEngine::ChannelHandle h, const VelkEngine::Vector3D& p,
                         const VelkEngine::Vector3D& v) override {
        if (Channel* c = Find(h)) {
            c->position = p;
            c->velocity = v;
            ++c->attribute_sets;
        }
    }
    void Update() override { ++updates; }
    // Counts the channels still playing. Stopped channels stay in the map, so this count can fall
    // while channels.size() does not.
    std::size_t OpenStreamCount() const override {
        std::size_t n = 0;
        for (const auto& entry : channels) n += entry.second.playing ? 1 : 0;
        return n;
    }

    // The channel of a handle (null for a null or unknown handle).
    Channel* Find(VelkEngine::ChannelHandle h) {
        auto it = channels.find(h.serial);
        return it == channels.end() ? nullptr : &it->second;
    }

    VelkEngine::ChannelGroups groups;
    std::map<std::uint64_t, Channel> channels;
    std::vector<std::string> plays;       // every path asked for, in order
    std::map<std::string, bool> missing;  // paths that fail to open
    int stops = 0;
    int updates = 0;
    int listener_sets = 0;
    VelkEngine::Vector3D listener{};
    float doppler = 0.0f, distance_factor = 0.0f, rolloff = 0.0f;
};

}  // namespace VelkTest
