/*
 * Create opens a device or a loopback context, PlayStream claims a channel slot and queues the
 * first decoded buffers, and Update refills each live channel, releases the ones that ended and
 * reapplies group gains. A handle pairs a slot index with a serial, so a handle to a released or
 * reused slot finds nothing. Gains are computed in software from ChannelGroups and pushed to each
 * source. Most methods call Bind first so that AL calls reach this system's context even when
 * another context is current.
 */
#include "audio/openalsoundsystem.h"

#include <AL/alext.h>

#include <algorithm>
#include <cstdio>

#include "core/files.h"

namespace VelkEngine {

namespace {

// The speed of sound in metres per second; scaled by the world's units per metre.
constexpr float kSpeedOfSound = 343.3f;
// At most this much wall-clock time is rendered by one update of the silent output.
constexpr double kMaxSilentRenderSeconds = 0.25;
// Highest gain a channel may reach (+60 dB): volumes above 1 amplify, so the
// product of a channel's and its groups' volumes is heard as it is.
constexpr float kMaxChannelGain = 1000.0f;

// Loopback needs both entry points; Create refuses that output when either one is null.
struct LoopbackCalls {
    LPALCLOOPBACKOPENDEVICESOFT open = nullptr;
    LPALCRENDERSAMPLESSOFT render = nullptr;
};

// Looks up the loopback extension's entry points (null when missing).
LoopbackCalls FindLoopbackCalls() {
    LoopbackCalls calls;
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return calls;
    calls.open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    calls.render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    return calls;
}

// An ALC error as the code and text of a failed creation.
SoundSystemResult Failure(ALCdevice* device, const std::string& what) {
    SoundSystemResult result;
    // With no pending ALC error the code is -1 and the text is only what. With one, the text reads
    // "what: <ALC text>".
    ALCenum error = alcGetError(device);
    result.error_code = error != ALC_NO_ERROR ? static_cast<int>(error) : -1;
    const ALCchar* text = error != ALC_NO_ERROR ? alcGetString(device, error) : nullptr;
    result.error_text = what + (text ? std::string(": ") + text : std::string());
    return result;
}

}  // namespace

SoundSystemResult OpenALSoundSystem::Create(Output output) {
    std::unique_ptr<OpenALSoundSystem> system(new OpenALSoundSystem());

    // A device that fails to open does not end creation: control falls through to the loopback
    // branch with m_clocked set, so the silent output is the same loopback the tests use, but
    // rendered by Update.
    if (output == Output::Device) {
        system->m_device = alcOpenDevice(nullptr);
        if (system->m_device && system->MakeContext(nullptr)) {
            SoundSystemResult result;
            result.system = std::move(system);
            return result;
        }
        // This also closes a device whose context failed, so the loopback branch starts from a
        // null device.
        if (system->m_device) alcCloseDevice(system->m_device);
        system->m_device = nullptr;
        std::printf("No sound device could be opened: the game plays without sound\n");
        std::fflush(stdout);
        system->m_clocked = true;
    }

    // A loopback device: rendered by the tests, or by the clock when silent.
    const LoopbackCalls calls = FindLoopbackCalls();
    if (!calls.open || !calls.render) return Failure(nullptr, "OpenAL has no loopback output");
    system->m_device = calls.open(nullptr);
    if (!system->m_device) return Failure(nullptr, "the loopback output cannot be opened");
    system->m_loopback = true;
    // Interleaved stereo floats at kLoopbackRate, matching the 2 × frames layout that
    // RenderSamples writes.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,     ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,            kLoopbackRate,
                                 ALC_HRTF_SOFT,            ALC_FALSE,
                                 0};
    if (!system->MakeContext(attributes)) {
        SoundSystemResult failure = Failure(system->m_device, "the sound context cannot be created");
        return failure;  // the system's destructor closes the device
    }
    // Starting the clock here means the first silent render covers only the time since creation.
    system->m_last_render = std::chrono::steady_clock::now();
    SoundSystemResult result;
    result.system = std::move(system);
    return result;
}

bool OpenALSoundSystem::MakeContext(const ALCint* attributes) {
    m_context = alcCreateContext(m_device, attributes);
    if (!m_context) return false;
    alcMakeContextCurrent(m_context);
    // Inverse-distance-clamped gain is ref / (ref + rolloff × (d − ref)). With a reference of 200
    // and roll-off 0.1, a source 400 units away plays at 200 / 220 ≈ 0.91.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    // The listener faces −Z with +Y up.
    const ALfloat orientation[] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
    alListenerfv(AL_ORIENTATION, orientation);
    alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
    return true;
}

// Channels are released while this context is bound, so their sources and buffers are deleted in
// it. The context is unbound before it is destroyed.
OpenALSoundSystem::~OpenALSoundSystem() {
    if (m_context) {
        Bind();
        for (Channel& channel : m_channels)
            if (channel.serial) Release(channel);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_context);
    }
    if (m_device) alcCloseDevice(m_device);
}

void OpenALSoundSystem::Bind() {
    if (alcGetCurrentContext() != m_context) alcMakeContextCurrent(m_context);
}

GroupHandle OpenALSoundSystem::CreateGroup(GroupHandle parent) { return m_groups.Create(parent); }

void OpenALSoundSystem::SetGroupMute(GroupHandle group, bool muted) {
    m_groups.SetMute(group, muted);
    ApplyAllGains();
}

void OpenALSoundSystem::SetGroupVolume(GroupHandle group, float volume) {
    m_groups.SetVolume(group, volume);
    ApplyAllGains();
}

void OpenALSoundSystem::Set3DSettings(float doppler, float distance_factor, float rolloff) {
    Bind();
    // A non-positive factor becomes 1. Scaling the speed of sound keeps doppler in world units:
    // 343.3 × 200 = 68660 units per second.
    m_distance_factor = distance_factor > 0.0f ? distance_factor : 1.0f;
    m_rolloff = std::max(0.0f, rolloff);
    alDopplerFactor(std::max(0.0f, doppler));
    alSpeedOfSound(kSpeedOfSound * m_distance_factor);
    // Live 3D channels take the new reference distance and roll-off; PlayStream applies them to
    // channels started later.
    for (Channel& channel : m_channels) {
        if (!channel.serial || !channel.is_3D) continue;
        alSourcef(channel.source, AL_REFERENCE_DISTANCE, m_distance_factor);
        alSourcef(channel.source, AL_ROLLOFF_FACTOR, m_rolloff);
    }
}

void OpenALSoundSystem::SetListenerPosition(const Vector3D& position) {
    Bind();
    alListener3f(AL_POSITION, position.x, position.y, position.z);
}

ChannelHandle OpenALSoundSystem::PlayStream(const std::string& path, StreamMode mode, GroupHandle group) {
    std::string refused;
    std::unique_ptr<SoundStream> stream = SoundStream::Open(path, mode.loop, mode.is_3D, refused);
    if (!stream) {
        // Only a refusal that carries a reason is reported. The set's insert fails for a path
        // already seen, so each path is named once; any other open failure returns a null handle
        // silently.
        if (!refused.empty() && m_refused_paths.insert(path).second) ReportFileProblem("Sound file", path, refused);
        return ChannelHandle{};
    }
    Bind();

    // Take a free slot, or grow the table.
    std::uint32_t slot;
    // Reusing slots that Release freed keeps the table from growing with each play.
    if (!m_free_slots.empty()) {
        slot = m_free_slots.back();
        m_free_slots.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(m_channels.size());
        m_channels.emplace_back();
    }
    Channel& channel = m_channels[slot];
    // This clears any earlier AL error so that the check below sees only alGenSources'.
    alGetError();
    alGenSources(1, &channel.source);
    if (alGetError() != AL_NO_ERROR) {
        channel.source = 0;
        m_free_slots.push_back(slot);
        return ChannelHandle{};
    }
    alGenBuffers(kBuffersPerChannel, channel.buffers);
    // The fresh serial marks the slot live and makes old handles to this slot fail Find's serial
    // check.
    channel.serial = NextChannelSerial();
    channel.stream = std::move(stream);
    ++m_open_streams;
    channel.group = group;
    channel.volume = 1.0f;
    channel.is_3D = mode.is_3D;

    // A 2D channel sits on the listener; a 3D one is placed in the world.
    alSourcei(channel.source, AL_SOURCE_RELATIVE, mode.is_3D ? AL_FALSE : AL_TRUE);
    alSource3f(channel.source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    if (mode.is_3D) {
        alSourcef(channel.source, AL_REFERENCE_DISTANCE, m_distance_factor);
        alSourcef(channel.source, AL_ROLLOFF_FACTOR, m_rolloff);
    } else {
        // Roll-off 0 keeps a 2D channel at full gain at any distance.
        alSourcef(channel.source, AL_ROLLOFF_FACTOR, 0.0f);
    }
    // OpenAL's default maximum gain of 1 would cap volumes above 1; this lets them amplify.
    alSourcef(channel.source, AL_MAX_GAIN, kMaxChannelGain);
    ApplyGain(channel);

    // Up to four buffers are filled; a short file may stop filling at the first empty read.
    bool queued = false;
    for (ALuint buffer : channel.buffers) {
        if (!QueueBuffer(channel, buffer)) break;
        queued = true;
    }
    if (!queued) {  // an empty file: nothing to play
        // Release frees the slot and undoes the stream count added above.
        Release(channel);
        return ChannelHandle{};
    }
    alSourcePlay(channel.source);
    return ChannelHandle{slot, channel.serial};
}

// A null or stale handle counts as not playing.
bool OpenALSoundSystem::IsPlaying(ChannelHandle handle) {
    Channel* channel = Find(handle);
    return channel && !HasEnded(*channel);
}

// The channel is freed at once, so the handle goes stale.
void OpenALSoundSystem::Stop(ChannelHandle handle) {
    if (Channel* channel = Find(handle)) Release(*channel);
}

void OpenALSoundSystem::SetVolume(ChannelHandle handle, float volume) {
    if (Channel* channel = Find(handle)) {
        channel->volume = ClampVolume(volume);
        ApplyGain(*channel);
    }
}

void OpenALSoundSystem::Set3DAttributes(ChannelHandle handle, const Vector3D& position, const Vector3D& velocity) {
    Channel* channel = Find(handle);
    if (!channel || !channel->is_3D) return;
    Bind();
    alSource3f(channel->source, AL_POSITION, position.x, position.y, position.z);
    alSource3f(channel->source, AL_VELOCITY, velocity.x, velocity.y, velocity.z);
}

// Refill runs before the end check so that buffers processed since the last update are replaced
// first. Release only appends to m_free_slots, so freeing inside this loop does not disturb the
// iteration.
void OpenALSoundSystem::Update() {
    Bind();
    for (Channel& channel : m_channels) {
        if (!channel.serial) continue;
        Refill(channel);
        if (HasEnded(channel)) Release(channel);
    }
    ApplyAllGains();

    // The silent output keeps time by rendering what the clock says has passed.
    if (m_clocked) {
        const auto now = std::chrono::steady_clock::now();
        // For example, 16 ms gives 0.016 × 48000 = 768 frames (1536 floats). A 2 s gap is cut to
        // 0.25 s, which is 12000 frames.
        double seconds = std::chrono::duration<double>(now - m_last_render).count();
        m_last_render = now;
        seconds = std::min(seconds, kMaxSilentRenderSeconds);
        const int frames = static_cast<int>(seconds * kLoopbackRate);
        if (frames > 0) {
            m_discard.resize(static_cast<std::size_t>(frames) * 2);
            RenderSamples(m_discard.data(), frames);
        }
    }
}

void OpenALSoundSystem::RenderSamples(float* out, int frames) {
    if (!m_loopback || frames <= 0) return;
    // The entry points are looked up on the first call and kept for the process.
    static const LoopbackCalls calls = FindLoopbackCalls();
    calls.render(m_device, out, frames);
}

// A null handle, a slot past the table, or a serial that no longer matches all yield null.
OpenALSoundSystem::Channel* OpenALSoundSystem::Find(ChannelHandle handle) {
    if (handle.IsNull() || handle.slot >= m_channels.size()) return nullptr;
    Channel& channel = m_channels[handle.slot];
    return channel.serial == handle.serial ? &channel : nullptr;
}

bool OpenALSoundSystem::QueueBuffer(Channel& channel, ALuint buffer) {
    SoundStream& stream = *channel.stream;
    // For stereo this is 4096 × 2 = 8192 samples, and a full piece queues 16384 bytes.
    m_pcm.resize(kFramesPerBuffer * static_cast<std::size_t>(stream.Channels()));
    const std::size_t frames = stream.Read(m_pcm.data(), kFramesPerBuffer);
    if (frames == 0) return false;
    // OpenAL places only mono buffers in 3D, so 3D sounds need single-channel files.
    const ALenum format = stream.Channels() == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    alBufferData(buffer, format, m_pcm.data(),
                 static_cast<ALsizei>(frames * stream.Channels() * sizeof(std::int16_t)), stream.SampleRate());
    alSourceQueueBuffers(channel.source, 1, &buffer);
    return true;
}

void OpenALSoundSystem::Refill(Channel& channel) {
    ALint processed = 0;
    alGetSourcei(channel.source, AL_BUFFERS_PROCESSED, &processed);
    for (ALint i = 0; i < processed; ++i) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(channel.source, 1, &buffer);
        // At the end of the stream the buffer stays unqueued, so the queue drains and HasEnded can
        // become true.
        if (!channel.stream->AtEnd()) QueueBuffer(channel, buffer);
    }
    // A source that ran dry while more sound was queued only underran.
    ALint state = AL_STOPPED, queued = 0;
    alGetSourcei(channel.source, AL_SOURCE_STATE, &state);
    alGetSourcei(channel.source, AL_BUFFERS_QUEUED, &queued);
    // Restarting only while buffers remain keeps a drained source stopped for HasEnded.
    if (state == AL_STOPPED && queued > 0) alSourcePlay(channel.source);
}

bool OpenALSoundSystem::HasEnded(Channel& channel) {
    // The stream must have nothing left and the source must have stopped, so the last queued
    // buffers play out before the channel counts as ended.
    if (!channel.stream->AtEnd()) return false;
    Bind();
    ALint state = AL_STOPPED;
    alGetSourcei(channel.source, AL_SOURCE_STATE, &state);
    return state == AL_STOPPED;
}

void OpenALSoundSystem::Release(Channel& channel) {
    Bind();
    alSourceStop(channel.source);
    // Detaching stops the queue from holding the buffers, so they can be deleted below.
    alSourcei(channel.source, AL_BUFFER, 0);
    alDeleteSources(1, &channel.source);
    alDeleteBuffers(kBuffersPerChannel, channel.buffers);
    channel.source = 0;
    std::fill(std::begin(channel.buffers), std::end(channel.buffers), 0u);
    channel.stream.reset();
    --m_open_streams;
    channel.serial = 0;
    // The slot index is recovered from the element's offset in m_channels.
    m_free_slots.push_back(static_cast<std::uint32_t>(&channel - m_channels.data()));
}

void OpenALSoundSystem::ApplyGain(Channel& channel) {
    Bind();
    // For example, volume 0.5 in a group whose Gain is 0.4 plays at 0.2.
    alSourcef(channel.source, AL_GAIN, channel.volume * m_groups.Gain(channel.group));
}

// Sources hold no group link, so every group change and update pushes the recomputed gains again.
void OpenALSoundSystem::ApplyAllGains() {
    for (Channel& channel : m_channels)
        if (channel.serial) ApplyGain(channel);
}

}  // namespace VelkEngine
