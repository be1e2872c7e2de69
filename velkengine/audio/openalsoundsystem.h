// OpenALSoundSystem: the sound system over OpenAL Soft. Each channel is one
// OpenAL source fed by a queue of buffers that its SoundStream refills at
// every update; groups are mixed in software (a source's gain is its volume
// times its groups' gains). Three outputs: the default device; a loopback
// device that tests render by hand to measure the mix; and, when the machine
// has no usable sound device, a silent loopback rendered by the wall clock so
// that sounds still start, play and end in real time.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <chrono>
#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "audio/channelgroups.h"
#include "audio/soundstream.h"
#include "audio/soundsystem.h"

namespace VelkEngine {

class OpenALSoundSystem : public SoundSystem {
public:
    enum class Output { Device, Loopback };

    // The loopback output's format: interleaved stereo floats at this rate.
    static constexpr int kLoopbackRate = 48000;

    // Opens the output. Device falls back to a silent output (with one console
    // line) when no sound device can be opened; the result carries an error
    // only when no output at all can be created.
    static SoundSystemResult Create(Output output);
    ~OpenALSoundSystem() override;

    GroupHandle CreateGroup(GroupHandle parent) override;
    void SetGroupMute(GroupHandle group, bool muted) override;
    void SetGroupVolume(GroupHandle group, float volume) override;
    void Set3DSettings(float doppler, float distance_factor, float rolloff) override;
    void SetListenerPosition(const Vector3D& position) override;
    ChannelHandle PlayStream(const std::string& path, StreamMode mode, GroupHandle group) override;
    bool IsPlaying(ChannelHandle channel) override;
    void Stop(ChannelHandle channel) override;
    void SetVolume(ChannelHandle channel, float volume) override;
    void Set3DAttributes(ChannelHandle channel, const Vector3D& position, const Vector3D& velocity) override;
    void Update() override;
    std::size_t OpenStreamCount() const override { return m_open_streams; }

    // Loopback output only: mixes frames stereo frames into out (2 × frames floats).
    void RenderSamples(float* out, int frames);
    // True when playing into the silent fallback output.
    bool IsSilentFallback() const { return m_clocked; }

private:
    static constexpr int kBuffersPerChannel = 4;
    static constexpr std::size_t kFramesPerBuffer = 4096;

    struct Channel {
        std::uint64_t serial = 0;  // 0 while the slot is free
        ALuint source = 0;
        ALuint buffers[kBuffersPerChannel] = {};
        std::unique_ptr<SoundStream> stream;
        GroupHandle group = kMasterGroup;
        float volume = 1.0f;
        bool is_3D = false;
    };

    OpenALSoundSystem() = default;
    // Creates the context on m_device and sets the world defaults.
    bool MakeContext(const ALCint* attributes);
    // Makes this system's context current (several systems may exist in turn).
    void Bind();

    // The live channel a handle names, or null.
    Channel* Find(ChannelHandle handle);
    // Decodes the next piece into buffer and queues it; false at the end.
    bool QueueBuffer(Channel& channel, ALuint buffer);
    // Refills processed buffers and restarts a source that ran dry early.
    void Refill(Channel& channel);
    // True once the channel has played everything it will ever play.
    bool HasEnded(Channel& channel);
    // Stops the source and frees it, its buffers and its stream.
    void Release(Channel& channel);
    void ApplyGain(Channel& channel);
    void ApplyAllGains();

    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    bool m_loopback = false;
    bool m_clocked = false;
    std::chrono::steady_clock::time_point m_last_render;
    std::vector<float> m_discard;

    float m_distance_factor = 1.0f;
    float m_rolloff = 1.0f;
    ChannelGroups m_groups;
    std::vector<Channel> m_channels;
    std::vector<std::uint32_t> m_free_slots;
    std::size_t m_open_streams = 0;
    std::vector<std::int16_t> m_pcm;
    // The sound files refused so far (no regular file, too large): each is
    // named once in a run, not at every request to play it.
    std::set<std::string> m_refused_paths;
};

}  // namespace VelkEngine
