#include "audio/soundstream.h"

#include <algorithm>
#include <cmath>

#include "core/files.h"
#include "core/scratchlist.h"

namespace VelkEngine {

namespace {

// One float sample in [-1, 1] as a 16-bit sample (decoders may overshoot).
std::int16_t ToPcm16(float sample) {
    float clamped = std::max(-1.0f, std::min(1.0f, sample));
    return static_cast<std::int16_t>(std::lrint(clamped * 32767.0f));
}

}  // namespace

std::unique_ptr<SoundStream> SoundStream::Open(const std::string& path, bool loop, bool mono, std::string& refused) {
    // Checked as every data file is: a FIFO would block the open, and a
    // decoder may read a long file (or the hole of a sparse one) to its end
    // while the game waits.
    refused = DataFileProblem(path, kMaxSoundFileBytes);
    if (!refused.empty()) return nullptr;
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) return nullptr;
    if (info.channels < 1 || info.samplerate < 1) {
        sf_close(file);
        return nullptr;
    }
    std::unique_ptr<SoundStream> stream(new SoundStream());
    stream->m_file = file;
    stream->m_file_channels = info.channels;
    stream->m_out_channels = (mono || info.channels > 2) ? 1 : info.channels;
    stream->m_rate = info.samplerate;
    stream->m_loop = loop;
    return stream;
}

SoundStream::~SoundStream() {
    if (m_file) sf_close(m_file);
}

std::size_t SoundStream::Read(std::int16_t* out, std::size_t frames) {
    // The decoded floats, in a list every stream shares: it keeps its room,
    // so a new stream's reads allocate nothing once the first has grown it.
    ScratchList<float> scratch;
    std::size_t written = 0;
    bool wrapped_empty = false;  // a looping file that gives nothing after a wrap is empty
    while (written < frames && !m_at_end) {
        const std::size_t want = frames - written;
        scratch->resize(want * static_cast<std::size_t>(m_file_channels));
        const sf_count_t got = sf_readf_float(m_file, scratch->data(), static_cast<sf_count_t>(want));
        if (got <= 0) {
            if (!m_loop || wrapped_empty || sf_seek(m_file, 0, SEEK_SET) < 0) {
                m_at_end = true;
                break;
            }
            wrapped_empty = true;
            continue;
        }
        wrapped_empty = false;
        // Convert, mixing down to mono when asked.
        for (sf_count_t f = 0; f < got; ++f) {
            const float* frame = &(*scratch)[static_cast<std::size_t>(f) * m_file_channels];
            std::int16_t* dest = out + (written + static_cast<std::size_t>(f)) * m_out_channels;
            if (m_out_channels == 1 && m_file_channels > 1) {
                float sum = 0.0f;
                for (int c = 0; c < m_file_channels; ++c) sum += frame[c];
                dest[0] = ToPcm16(sum / static_cast<float>(m_file_channels));
            } else {
                for (int c = 0; c < m_out_channels; ++c) dest[c] = ToPcm16(frame[c]);
            }
        }
        written += static_cast<std::size_t>(got);
    }
    return written;
}

}  // namespace VelkEngine
