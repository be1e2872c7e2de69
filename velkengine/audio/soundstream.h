// SoundStream: one sound file opened with libsndfile and decoded a piece at a
// time into 16-bit samples, mono or stereo. A looping stream wraps to the
// start inside the same read, so that its pieces join without a gap. Owned by
// the channel that plays it; closing the stream closes the file.
#pragma once

#include <sndfile.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace VelkEngine {

// The largest sound file opened: the shipped tracks take at most 73 kB, and
// 64 MiB hold more than an hour of music as Ogg Vorbis or six minutes of CD
// sound as WAV.
constexpr std::uintmax_t kMaxSoundFileBytes = std::uintmax_t{64} << 20;

class SoundStream {
public:
    // Opens path; null when the file is missing or not a sound file, or when
    // it is no regular file or larger than kMaxSoundFileBytes, checked before
    // it is opened: refused then says why (DataFileProblem), for the caller
    // to report. With mono set (3D sounds), every frame is mixed down to one
    // channel; files of more than two channels are always mixed down.
    static std::unique_ptr<SoundStream> Open(const std::string& path, bool loop, bool mono, std::string& refused);
    ~SoundStream();
    SoundStream(const SoundStream&) = delete;
    SoundStream& operator=(const SoundStream&) = delete;

    // Decodes up to frames frames into out (frames × Channels() samples);
    // returns the number written, fewer only at the end of a non-looping file.
    std::size_t Read(std::int16_t* out, std::size_t frames);

    // True once a non-looping stream has given its last frame.
    bool AtEnd() const { return m_at_end; }
    int Channels() const { return m_out_channels; }
    int SampleRate() const { return m_rate; }

private:
    SoundStream() = default;

    SNDFILE* m_file = nullptr;
    int m_file_channels = 0;
    int m_out_channels = 0;
    int m_rate = 0;
    bool m_loop = false;
    bool m_at_end = false;
};

}  // namespace VelkEngine
