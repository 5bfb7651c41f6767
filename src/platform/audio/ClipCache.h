#pragma once
// Synthesised clips kept between launches: rendering a recipe costs far more than reading its
// samples back. One file per recipe in a cache folder, named by the clip and its key
// ("NAME.<key hash>.clip", so builds that share the folder never read each other's), holding the
// key it was made for and a checksum over the whole file; a file whose key differs, or that is
// short, long or damaged, is ignored, and the clip is rendered again and the file rewritten.
//
// An index ("clips.index") says, in one small read, which clips are there for which key and of
// what shape, so a clip can be loaded without its samples (AudioClip::Defer) and its file read
// when it first plays. The index is only a guide: the clip file is checked in full when read.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "platform/Storage.h"

namespace eng {

struct AudioClip;

class ClipCache {
public:
    /// Keeps its files in `folder` (made on first write).
    explicit ClipCache(std::filesystem::path folder) : storage_(std::move(folder)) {}

    /// $XDG_CACHE_HOME/<app>, else $HOME/.cache/<app>; empty when neither is set.
    static std::filesystem::path DefaultFolder(std::string_view app);

    /// What a clip rendered from `recipe` (its text, as parsed) depends on: the recipe, the
    /// mixing rate and the program that renders it. Empty when the program cannot be told
    /// apart from another build (then nothing is cached).
    static std::string KeyFor(std::string_view recipe);

    /// Why a Load found nothing to use.
    enum class Miss { None, NoFile, Stale, Damaged };

    /// Fills `clip` (samples, channels, music) from FileFor(name, key) if it was made for `key`;
    /// `miss` says why not: no file, made for another key, or damaged (cut short, too long, checksum).
    bool Load(std::string_view name, std::string_view key, AudioClip& clip, Miss* miss = nullptr) const;
    /// Writes FileFor(name, key) (whole or not at all, for a reader in another process), removes
    /// NAME's clips for other keys and enters it in the index. After a failed write (logged
    /// once) it stops trying.
    bool Store(std::string_view name, std::string_view key, const AudioClip& clip);

    /// What the index says NAME.clip holds for `key`, without reading it.
    struct Shape {
        int channels = 1;
        bool music = false;
        std::uint64_t samples = 0;
    };
    bool Find(std::string_view name, std::string_view key, Shape& shape) const;
    /// Enters NAME's clip for `key`, read from its file, in the index (which had lost it).
    void List(std::string_view name, std::string_view key, const AudioClip& clip);

    const std::filesystem::path& folder() const { return storage_.Folder(); }
    /// The file that holds NAME's clip for `key`.
    static std::string FileFor(std::string_view name, std::string_view key);

private:
    struct Entry {
        std::uint64_t key = 0;  // a hash of the key; the clip file holds the key itself
        Shape shape;
    };
    void ReadIndex() const;
    void RemoveOthers(std::string_view name, const std::string& kept) const;
    void WriteIndex();

    Storage storage_;
    bool failed_ = false;
    mutable bool indexRead_ = false;
    mutable std::map<std::string, Entry, std::less<>> index_;
};

}  // namespace eng
