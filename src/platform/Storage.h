#pragma once
// The app's persistent data folder. Every file the game keeps goes through here, so the
// browser build can swap the folder for its own file system in one place.
//
// Failures come back as a false/empty result plus a one-line reason in `error` (when asked for),
// so the caller can write the one log line that tells the whole story; only the plain Write logs
// by itself.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Storage {
public:
    /// Uses `folder` as the data folder (created on first write).
    explicit Storage(std::filesystem::path folder);

    /// $XDG_DATA_HOME/<app>, else $HOME/.local/share/<app>, else ./<app>-data.
    static std::filesystem::path DefaultFolder(std::string_view app);

    const std::filesystem::path& Folder() const { return folder_; }
    std::filesystem::path PathOf(std::string_view name) const;

    /// Something (a file, or anything else) is at `name`.
    bool Exists(std::string_view name) const;
    std::optional<std::vector<std::uint8_t>> Read(std::string_view name) const;
    /// Reads a regular file of at most `maxBytes`; larger files, folders and I/O errors fail
    /// before anything large is allocated.
    std::optional<std::vector<std::uint8_t>> Read(std::string_view name, std::size_t maxBytes,
                                                  std::string* error) const;
    /// Plain write (not atomic). Returns false and logs once on failure.
    bool Write(std::string_view name, const std::vector<std::uint8_t>& bytes);

    /// Replaces `name` whole or not at all: writes a temporary file in the same folder, flushes it
    /// to the device, renames it over `name` and flushes the folder. A crash or power loss at any
    /// moment leaves either the old content or the new one. Creates the folder if needed.
    /// `durable` false leaves out the flushes: still whole or not at all for any reader, but a
    /// power loss may lose it (for caches, which can be made again).
    bool WriteAtomic(std::string_view name, const std::vector<std::uint8_t>& bytes,
                     std::string* error = nullptr, bool durable = true);

    /// Renames `name` to "<name>.<tag>-<UTC time YYYYMMDDTHHMMSSZ>" (plus "-2", "-3", ... if that
    /// is taken), so it is kept but no longer in the way. Returns the new name.
    std::optional<std::string> MoveAside(std::string_view name, std::string_view tag,
                                         std::string* error = nullptr);

    /// Removes temporary files that WriteAtomic left for `name` when the app died mid-write.
    void RemoveStaleTemporaries(std::string_view name);

    /// The folder's files can be read. Always natively; in the browser the folder lives in
    /// IndexedDB, which fills it asynchronously after construction, so the frame loop waits.
    bool Ready() const;

    /// In the browser every change is flushed to IndexedDB after it is made; this counts them.
    struct Flushes {
        int asked = 0;   // flushes started (changes made while one runs share the next)
        int stored = 0;  // confirmed by the browser
        int failed = 0;  // refused (quota, private mode): logged once each time
        bool busy = false;
    };
    static Flushes FlushState();

private:
    void Persist();  // hands the folder's changes to the browser; nothing natively

    std::filesystem::path folder_;
};

}  // namespace eng
