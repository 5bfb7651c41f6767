#pragma once
// Synthesised clips kept between launches: rendering a recipe costs far more than reading its
// samples back. One file per recipe ("NAME.clip") in a cache folder, holding the key it was made
// for and a checksum over the whole file; a file whose key differs (the recipe or the program
// that renders it changed), or that is short, long or damaged, is ignored, and the clip is
// rendered again and the file rewritten.
#include <cstdint>
#include <filesystem>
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

    /// Fills `clip` (samples, channels, music) from NAME.clip if it was made for `key`.
    bool Load(std::string_view name, std::string_view key, AudioClip& clip) const;
    /// Writes NAME.clip for `key`. After a failed write (logged once) it stops trying.
    bool Store(std::string_view name, std::string_view key, const AudioClip& clip);

    const std::filesystem::path& folder() const { return storage_.Folder(); }

private:
    Storage storage_;
    bool failed_ = false;
};

}  // namespace eng
