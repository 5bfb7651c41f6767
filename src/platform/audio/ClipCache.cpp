/*
 * Saves rendered clips as checksummed binary files and reads them back. Store packs header, key,
 * samples and checksum into one buffer, writes it atomically, deletes the name's files for other
 * keys and then enters the clip in the index; Load checks size, checksum and key before it touches
 * the caller's clip. The index is a map in memory, read from disk at most once, by the first List
 * or Find, and written out whole by each List. With an empty key or no folder, Load and Find miss
 * and Store and List do nothing.
 */
#include "platform/audio/ClipCache.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "platform/BuildId.h"
#include "platform/Log.h"
#include "platform/Timings.h"
#include "platform/audio/AudioClip.h"

namespace eng {

namespace {

constexpr char kMagic[8] = {'B', 'B', 'C', 'L', 'I', 'P', '1', '\0'};
// Load uses this as the read limit and also to bound the counts in the header. It allows 67108864
// floats, about 25 minutes of mono at 44.1 kHz.
constexpr std::size_t kMaxFile = std::size_t{256} << 20;  // longer than any clip we make
constexpr char kIndexMagic[8] = {'B', 'B', 'C', 'I', 'D', 'X', '1', '\0'};
constexpr const char* kIndexFile = "clips.index";
constexpr std::size_t kMaxIndex = std::size_t{16} << 20;

// The header after the magic; the key, the samples and a checksum of all before it follow.
struct Header {
    std::uint32_t keyBytes = 0;
    std::uint32_t channels = 0;
    std::uint32_t music = 0;
    // Makes four 32-bit fields ahead of the 64-bit one, so the struct has no padding whose stray
    // bytes would reach the file and its checksum.
    std::uint32_t reserved = 0;
    // Counts single floats over all channels, not frames: one second of stereo at 44.1 kHz is
    // 88200.
    std::uint64_t samples = 0;
};

// The standard library's string hash: fast over megabytes, and fixed for one build of the
// program, which is all the key allows anyway.
std::uint64_t Checksum(const std::uint8_t* data, std::size_t n) {
    return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(data), n));
}

// Names the clip file and marks index entries. Two keys could share a hash, so Load compares the
// full key as well.
std::uint64_t KeyHash(std::string_view key) {
    return Checksum(reinterpret_cast<const std::uint8_t*>(key.data()), key.size());
}

}  // namespace

std::string ClipCache::FileFor(std::string_view name, std::string_view key) {
    // Sixteen digits and the closing zero. The padding matters, since RemoveOthers recognises a
    // keyed file by exactly 16 hex digits: hash 0x2a gives NAME.000000000000002a.clip.
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(KeyHash(key)));
    return std::string(name) + "." + hash + ".clip";
}

std::filesystem::path ClipCache::DefaultFolder(std::string_view app) {
    // A variable that is set but empty counts as unset, here and for HOME.
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / app;
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".cache" / app;
    return {};
}

std::string ClipCache::KeyFor(std::string_view recipe) {
    const std::string& build = ProgramBuildId();
    if (build.empty()) return {};
    // Build and rate are part of the key, so a change to either gives another hash and another
    // file name, even for the same recipe.
    return "build " + build + "\nrate " + std::to_string(AudioClip::kSampleRate) + "\n" + std::string(recipe);
}

bool ClipCache::Load(std::string_view name, std::string_view key, AudioClip& clip, Miss* miss) const {
    auto missed = [&](Miss m) {
        if (miss) *miss = m;
        return false;
    };
    if (key.empty() || storage_.Folder().empty()) return missed(Miss::NoFile);
    timings::Scope timing("clip cache read");
    const std::string file = FileFor(name, key);
    // Asked before reading, so that a plain absence is NoFile and a file that is there but cannot
    // be read is Damaged.
    if (!storage_.Exists(file)) return missed(Miss::NoFile);
    auto bytes = storage_.Read(file, kMaxFile, nullptr);
    if (!bytes) return missed(Miss::Damaged);
    const std::vector<std::uint8_t>& b = *bytes;
    Header h;
    const std::size_t fixed = sizeof kMagic + sizeof h;
    if (b.size() < fixed + sizeof(std::uint32_t) || std::memcmp(b.data(), kMagic, sizeof kMagic) != 0)
        return missed(Miss::Damaged);
    std::memcpy(&h, b.data() + sizeof kMagic, sizeof h);
    // These bounds come before the size sum below: at most 2^28 bytes each of key and samples, so
    // a corrupt header cannot make the sum wrap around.
    if ((h.channels != 1 && h.channels != 2) || h.samples == 0 || h.samples > kMaxFile / sizeof(float) ||
        h.keyBytes > kMaxFile)
        return missed(Miss::Damaged);
    // Example: magic and header take 32 bytes, so a 100-byte key and 1000 samples give a body of
    // 4132 and a file of 4140 bytes.
    const std::size_t body = fixed + h.keyBytes + h.samples * sizeof(float);
    if (b.size() != body + sizeof(std::uint64_t)) return missed(Miss::Damaged);  // cut short, or more
    std::uint64_t sum;
    // Copied rather than read through a pointer, because a key of any length leaves the checksum
    // and samples unaligned.
    std::memcpy(&sum, b.data() + body, sizeof sum);
    // Checked before the key, so that a corrupted key is reported as Damaged and not as Stale.
    if (sum != Checksum(b.data(), body)) return missed(Miss::Damaged);
    if (h.keyBytes != key.size() || std::memcmp(b.data() + fixed, key.data(), key.size()) != 0)
        return missed(Miss::Stale);
    clip.channels = static_cast<int>(h.channels);
    clip.music = h.music != 0;
    std::vector<float> samples(h.samples);
    std::memcpy(samples.data(), b.data() + fixed + h.keyBytes, h.samples * sizeof(float));
    clip.SetSamples(std::move(samples));
    if (miss) *miss = Miss::None;
    return true;
}

bool ClipCache::Store(std::string_view name, std::string_view key, const AudioClip& clip) {
    // Nothing resets failed_, so after one failed write this object stores no more clips.
    if (failed_ || key.empty() || storage_.Folder().empty()) return false;
    const std::vector<float>& samples = clip.samples();
    Header h;
    h.keyBytes = static_cast<std::uint32_t>(key.size());
    h.channels = static_cast<std::uint32_t>(clip.channels);
    h.music = clip.music ? 1u : 0u;
    h.samples = samples.size();
    std::vector<std::uint8_t> b(sizeof kMagic + sizeof h + key.size() + samples.size() * sizeof(float));
    std::uint8_t* p = b.data();
    std::memcpy(p, kMagic, sizeof kMagic);
    std::memcpy(p += sizeof kMagic, &h, sizeof h);
    std::memcpy(p += sizeof h, key.data(), key.size());
    std::memcpy(p + key.size(), samples.data(), samples.size() * sizeof(float));
    // The buffer was sized without the checksum, so this covers exactly the bytes before it; only
    // then does the buffer grow to hold it.
    const std::uint64_t sum = Checksum(b.data(), b.size());
    b.resize(b.size() + sizeof sum);
    std::memcpy(b.data() + b.size() - sizeof sum, &sum, sizeof sum);
    // Whole or not at all: games started side by side share this folder. Not flushed to the
    // device: a cache lost to a power cut is made again.
    const std::string file = FileFor(name, key);
    std::string why;
    if (!storage_.WriteAtomic(file, b, &why, false)) {
        failed_ = true;
        Log::Warn("clip cache: cannot write ", storage_.PathOf(file).string(), " (", why,
                  "); sounds will be rendered at every launch");
        return false;
    }
    // Only after a successful write: a failed one leaves the older files in place.
    RemoveOthers(name, file);
    List(name, key, clip);
    return true;
}

void ClipCache::List(std::string_view name, std::string_view key, const AudioClip& clip) {
    if (key.empty() || storage_.Folder().empty()) return;
    // Must come before the write, which replaces the whole file: entries already on disk would
    // otherwise be dropped.
    ReadIndex();
    index_[std::string(name)] = {KeyHash(key), {clip.channels, clip.music, clip.frames() * clip.channels}};
    WriteIndex();
}

bool ClipCache::Find(std::string_view name, std::string_view key, Shape& shape) const {
    if (key.empty() || storage_.Folder().empty()) return false;
    ReadIndex();
    auto it = index_.find(name);
    // The index holds one key per name, so an entry made for another key is a miss and `shape`
    // stays untouched.
    if (it == index_.end() || it->second.key != KeyHash(key)) return false;
    shape = it->second.shape;
    return true;
}

// The clips an older recipe or another build made of `name` (NAME.<16 hex>.clip, and the plain
// NAME.clip of before), so the folder holds one clip per name. A game of another build that
// still reads one of them finds it gone and renders its own.
void ClipCache::RemoveOthers(std::string_view name, const std::string& kept) const {
    // With an error code the iterator does not throw: a folder that cannot be listed just ends the
    // loop.
    std::error_code ec;
    const std::string prefix = std::string(name) + ".";
    for (std::filesystem::directory_iterator it(storage_.Folder(), ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string file = it->path().filename().string();
        if (file == kept || !file.starts_with(prefix) || !file.ends_with(".clip")) continue;
        const std::string_view middle(file.data() + prefix.size(), file.size() - prefix.size() - 5);
        // Other clips can share the prefix. For "hit", the file "hit.big.<16 hex>.clip" also
        // starts with "hit.", but its middle part is 20 characters long, so it is kept.
        const bool keyed =
            middle.size() == 16 && middle.find_first_not_of("0123456789abcdef") == std::string_view::npos;
        if (keyed || middle.empty() || file == prefix + "clip") {
            std::error_code ignored;
            std::filesystem::remove(it->path(), ignored);
        }
    }
}

// clips.index: the magic, then per clip its name's length (u32), the name, the key's hash (u64),
// channels, music (u32 each) and the sample count (u64); a checksum of all before it ends it.
void ClipCache::ReadIndex() const {
    if (indexRead_) return;
    // Set before the read, so a missing or damaged index is neither tried nor warned about again;
    // the map then starts empty and List fills it.
    indexRead_ = true;
    if (storage_.Folder().empty() || !storage_.Exists(kIndexFile)) return;
    auto bytes = storage_.Read(kIndexFile, kMaxIndex, nullptr);
    const auto damaged = [&] {
        // Drops the entries parsed so far too: the index is taken whole or not at all.
        index_.clear();
        Log::Warn("clip cache: ", storage_.PathOf(kIndexFile).string(),
                  " is damaged; the clips are read in full and the index written again");
    };
    // The minimum of 16 bytes keeps `end` from falling before `p`. An index without entries has
    // exactly that size and skips the loop.
    if (!bytes || bytes->size() < sizeof kIndexMagic + sizeof(std::uint64_t) ||
        std::memcmp(bytes->data(), kIndexMagic, sizeof kIndexMagic) != 0)
        return damaged();
    const std::uint8_t* p = bytes->data() + sizeof kIndexMagic;
    const std::uint8_t* end = bytes->data() + bytes->size() - sizeof(std::uint64_t);
    std::uint64_t sum;
    std::memcpy(&sum, end, sizeof sum);
    if (sum != Checksum(bytes->data(), static_cast<std::size_t>(end - bytes->data()))) return damaged();
    // Copies the next n bytes and moves on, or refuses when they would run into the checksum at
    // `end`.
    auto take = [&](void* out, std::size_t n) {
        if (static_cast<std::size_t>(end - p) < n) return false;
        std::memcpy(out, p, n);
        p += n;
        return true;
    };
    while (p < end) {
        std::uint32_t nameBytes = 0, channels = 0, music = 0;
        Entry e;
        if (!take(&nameBytes, sizeof nameBytes) || static_cast<std::size_t>(end - p) < nameBytes)
            return damaged();
        std::string name(reinterpret_cast<const char*>(p), nameBytes);
        p += nameBytes;
        if (!take(&e.key, sizeof e.key) || !take(&channels, sizeof channels) || !take(&music, sizeof music) ||
            !take(&e.shape.samples, sizeof e.shape.samples) || (channels != 1 && channels != 2))
            return damaged();
        e.shape.channels = static_cast<int>(channels);
        e.shape.music = music != 0;
        index_[std::move(name)] = e;
    }
}

void ClipCache::WriteIndex() {
    std::vector<std::uint8_t> b(kIndexMagic, kIndexMagic + sizeof kIndexMagic);
    auto put = [&](const void* v, std::size_t n) {
        const auto* c = static_cast<const std::uint8_t*>(v);
        b.insert(b.end(), c, c + n);
    };
    // The order must match the reads in ReadIndex. An entry takes 28 bytes plus its name, so an
    // index with only "hit" is 8 + 31 + 8 = 47 bytes.
    for (const auto& [name, e] : index_) {
        const auto nameBytes = static_cast<std::uint32_t>(name.size());
        const auto channels = static_cast<std::uint32_t>(e.shape.channels);
        const std::uint32_t music = e.shape.music ? 1u : 0u;
        put(&nameBytes, sizeof nameBytes);
        put(name.data(), name.size());
        put(&e.key, sizeof e.key);
        put(&channels, sizeof channels);
        put(&music, sizeof music);
        put(&e.shape.samples, sizeof e.shape.samples);
    }
    const std::uint64_t sum = Checksum(b.data(), b.size());
    put(&sum, sizeof sum);
    std::string why;
    // A failure is only logged: the entry stays in memory, Find still sees it in this run, and the
    // next List writes again.
    if (!storage_.WriteAtomic(kIndexFile, b, &why, false))
        Log::Warn("clip cache: cannot write ", storage_.PathOf(kIndexFile).string(), " (", why, ")");
}

}  // namespace eng
