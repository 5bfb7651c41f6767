#pragma once
// WAV files: reading our own recordings (any PCM or float layout SDL understands, converted to
// float at the mixing rate) and writing 16-bit PCM for the headless capture and for checks.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace eng {

struct WavData {
    int channels = 0;
    std::vector<float> samples;  ///< interleaved, at AudioClip::kSampleRate
};

/// Reads `file`; false with `error` set when it is not a WAV we can use (or over 64 MB).
bool ReadWav(const std::filesystem::path& file, WavData& out, std::string& error);

/// Writes 16-bit PCM as it comes; the header is kept valid after every Append, so a run that
/// dies midway still leaves a playable file.
class WavWriter {
public:
    WavWriter() = default;
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;
    ~WavWriter() { Close(); }

    bool Open(const std::filesystem::path& file, int sampleRate, int channels, std::string& error);
    /// Appends interleaved samples, clamped to -1..1.
    void Append(const float* samples, std::size_t count);
    void Close();
    bool isOpen() const { return f_ != nullptr; }
    std::uint64_t samplesWritten() const { return written_; }

private:
    void WriteHeader();
    std::FILE* f_ = nullptr;
    int rate_ = 0, channels_ = 0;
    std::uint64_t written_ = 0;
    std::vector<std::int16_t> buffer_;
};

}  // namespace eng
