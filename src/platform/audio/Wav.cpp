/*
 * Reads WAV files into float samples and writes float samples out as 16-bit PCM. Reading is a
 * single call that loads the file through SDL, pushes it through an SDL audio stream and trims the
 * result to a computed length. Writing keeps state between calls: Open, then any number of Append
 * calls, then Close. The running sample count is what ties these together, since the header's
 * sizes are worked out from it each time the header is rewritten.
 */
#include "platform/audio/Wav.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"

namespace eng {

namespace fs = std::filesystem;

bool ReadWav(const fs::path& file, WavData& out, std::string& error) {
    constexpr std::uintmax_t kMaxBytes = 64u << 20;
    std::error_code ec;
    std::uintmax_t size = fs::file_size(file, ec);
    if (ec || size > kMaxBytes) {
        error = ec ? "cannot read the file" : "larger than 64 MB";
        return false;
    }
    SDL_AudioSpec wavFormat{};
    Uint8* data = nullptr;
    Uint32 bytes = 0;
    // The 1 makes SDL_LoadWAV_RW close the file handle itself. After success `data` is SDL's
    // buffer, and every later path has to release it with SDL_FreeWAV.
    if (!SDL_LoadWAV_RW(SDL_RWFromFile(file.string().c_str(), "rb"), 1, &wavFormat, &data, &bytes)) {
        error = std::string("not a WAV file we can read (") + SDL_GetError() + ")";
        return false;
    }
    if (wavFormat.channels != 1 && wavFormat.channels != 2) {
        SDL_FreeWAV(data);
        error = "has " + std::to_string(wavFormat.channels) + " channels; mono or stereo only";
        return false;
    }
    // SDL converts any sample layout and rate to what the mixer wants.
    SDL_AudioStream* stream = SDL_NewAudioStream(wavFormat.format, wavFormat.channels, wavFormat.freq,
                                                 AUDIO_F32SYS, wavFormat.channels, AudioClip::kSampleRate);
    // SDL 2's resampler keeps back the last stretch even when flushed; a tail of silence pushes
    // it out, and the result is cut to the exact converted length.
    const std::size_t frameBytes = SDL_AUDIO_BITSIZE(wavFormat.format) / 8 * wavFormat.channels;
    // For 16-bit stereo frameBytes is 16 / 8 * 2 = 4, so 88200 bytes are 22050 frames; at 22050 Hz
    // that is one second, and outFrames equals kSampleRate.
    const std::size_t inFrames = frameBytes ? bytes / frameBytes : 0;
    const auto outFrames = static_cast<std::size_t>(
        std::llround(static_cast<double>(inFrames) * AudioClip::kSampleRate / wavFormat.freq));
    // Unsigned 8-bit audio rests at 0x80, the other formats at 0; the wrong value would add a
    // click at the end.
    std::vector<Uint8> tail(frameBytes * 4096, wavFormat.format == AUDIO_U8 ? 0x80 : 0);
    // A null stream stops the chain at once, so no SDL call receives it and `ok` is false.
    bool ok = stream && SDL_AudioStreamPut(stream, data, static_cast<int>(bytes)) == 0 &&
              SDL_AudioStreamPut(stream, tail.data(), static_cast<int>(tail.size())) == 0 &&
              SDL_AudioStreamFlush(stream) == 0;
    SDL_FreeWAV(data);
    if (ok) {
        // Earlier failures leave `out` untouched; one inside the loop below leaves it partly
        // filled.
        out.channels = wavFormat.channels;
        out.samples.clear();
        // The stream hands its output over in pieces; take them until it is empty.
        float chunk[4096];
        for (int got; (got = SDL_AudioStreamGet(stream, chunk, sizeof chunk)) != 0;) {
            if (got < 0) {
                ok = false;
                break;
            }
            // `got` counts bytes, so a full chunk of 16384 gives 4096 floats.
            out.samples.insert(out.samples.end(), chunk,
                               chunk + static_cast<std::size_t>(got) / sizeof(float));
        }
    }
    // Cuts off what the silent tail added, or pads with zeros if the stream gave less.
    if (ok) out.samples.resize(outFrames * static_cast<std::size_t>(out.channels), 0.0f);
    if (!ok) error = std::string("cannot convert the samples (") + SDL_GetError() + ")";
    if (stream) SDL_FreeAudioStream(stream);
    return ok;
}

namespace {
// Stores the low byte first, as RIFF requires: 0x1234 becomes 34 12.
void Put16(unsigned char* p, unsigned v) {
    p[0] = static_cast<unsigned char>(v & 0xff);
    p[1] = static_cast<unsigned char>((v >> 8) & 0xff);
}
void Put32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xff);
}
}  // namespace

bool WavWriter::Open(const fs::path& file, int sampleRate, int channels, std::string& error) {
    // Finishes a file still open from an earlier Open. If the new one cannot be opened, f_ stays
    // null and Append does nothing.
    Close();
    f_ = std::fopen(file.string().c_str(), "wb");
    if (!f_) {
        error = "cannot write " + file.string();
        return false;
    }
    rate_ = sampleRate;
    channels_ = channels;
    written_ = 0;
    WriteHeader();
    return true;
}

// Data size is two bytes per sample, capped so that adding 36 still fits 32 bits. 1000 samples
// give 2000 data bytes and a RIFF size of 2036, which is everything after the first 8 bytes.
void WavWriter::WriteHeader() {
    // The canonical 44-byte header; sizes cover what has been written so far.
    std::uint64_t dataBytes = std::min<std::uint64_t>(written_ * 2, 0xffffffffu - 36);
    unsigned char h[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    Put32(h + 4, static_cast<std::uint32_t>(36 + dataBytes));
    Put32(h + 16, 16);
    Put16(h + 20, 1);  // PCM
    Put16(h + 22, static_cast<unsigned>(channels_));
    Put32(h + 24, static_cast<std::uint32_t>(rate_));
    // Bytes per second, then bytes per frame: 48000 Hz stereo gives 192000 and 4.
    Put32(h + 28, static_cast<std::uint32_t>(rate_ * channels_ * 2));
    Put16(h + 32, static_cast<unsigned>(channels_ * 2));
    Put16(h + 34, 16);
    h[36] = 'd', h[37] = 'a', h[38] = 't', h[39] = 'a';
    Put32(h + 40, static_cast<std::uint32_t>(dataBytes));
    std::fseek(f_, 0, SEEK_SET);
    std::fwrite(h, 1, sizeof h, f_);
    // Back to the end, or the next Append would overwrite the samples after the header.
    std::fseek(f_, 0, SEEK_END);
}

// `count` is single samples, not frames, so a stereo frame counts as two.
void WavWriter::Append(const float* samples, std::size_t count) {
    if (!f_ || count == 0) return;
    buffer_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Clamping comes first so the scaled value fits 16 bits: 1 becomes 32767, -1 becomes
        // -32767 and 0.5 becomes 16384.
        float v = std::clamp(samples[i], -1.0f, 1.0f);
        buffer_[i] = static_cast<std::int16_t>(std::lround(v * 32767.0f));
    }
    // Little-endian hosts only (every target we build for).
    std::fwrite(buffer_.data(), sizeof(std::int16_t), count, f_);
    written_ += count;
    WriteHeader();
    std::fflush(f_);
}

// Harmless to repeat, as the destructor does after an explicit Close. written_ is kept, so
// samplesWritten still answers afterwards.
void WavWriter::Close() {
    if (!f_) return;
    WriteHeader();
    std::fclose(f_);
    f_ = nullptr;
}

}  // namespace eng
