/*
 * Keeps named files in one data folder, with plain and atomic writes, size-limited reads and
 * renaming aside. Natively the files go straight to the file system. In a browser the folder is
 * mounted over IndexedDB: the constructor starts an asynchronous fill, Ready tells when it has
 * ended, and changes call Persist to flush back. Those flushes share one state across all Storage
 * objects and run one at a time. Failures come back through optional error strings, except in
 * Write, which logs them.
 */
#include "platform/Storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <system_error>

#include "platform/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <string>
#include <vector>
#endif

namespace eng {
namespace {

namespace fs = std::filesystem;

std::string Reason(int err) {
    return std::strerror(err);
}

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// A write may take just part of the data or be interrupted by a signal, so it loops until nothing
// is left. On failure errno is left for the caller to report.
bool WriteAll(int fd, const std::uint8_t* p, std::size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

// Makes a finished rename survive power loss; some file systems cannot sync a folder (EINVAL).
bool SyncFolder(const fs::path& folder, std::string* error) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, "cannot open folder " + folder.string() + ": " + Reason(errno));
        return false;
    }
    bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    // Saved before close, which may change errno.
    int err = errno;
    ::close(fd);
    if (!ok) SetError(error, "cannot flush folder " + folder.string() + ": " + Reason(err));
    return ok;
}

// WriteAtomic and RemoveStaleTemporaries both build on this, so leftovers are recognised by the
// same rule that named them: "save" gives ".save.tmp-".
std::string TempPrefix(std::string_view name) {
    return "." + std::string(name) + ".tmp-";
}

}  // namespace

#ifdef __EMSCRIPTEN__
// The browser keeps files only in IndexedDB: each data folder is an IDBFS mount, filled from it
// once (asynchronously) and flushed back after every change. A browser without IndexedDB (some
// private modes) still runs the game, on a folder that lasts as long as the page.
namespace {

struct BrowserFolder {
    std::string path;
    bool filled = false;
};

// A folder's index in the list is the id handed to JavaScript, so entries are appended and never
// removed or reordered.
struct BrowserStorage {
    std::vector<BrowserFolder> folders;
    Storage::Flushes flushes;
    bool flushAgain = false;  // a change came while a flush ran
};

BrowserStorage& Browser() {
    static BrowserStorage b;
    return b;
}

// clang-format off
EM_JS(void, BbMountFolder, (const char* folder, int id), {
    var path = UTF8ToString(folder);
    try {
        FS.mkdirTree(path);
        FS.mount(IDBFS, {}, path);
    } catch (e) {
        _bb_storage_filled(id, e.errno || -1);
        return;
    }
    FS.syncfs(true, function(err) { _bb_storage_filled(id, err ? (err.errno || -1) : 0); });
});

// With false, syncfs copies from memory to IndexedDB; the mount above passes true for the opposite
// direction.
EM_JS(void, BbFlushFolders, (), {
    FS.syncfs(false, function(err) { _bb_storage_flushed(err ? (err.errno || -1) : 0); });
});
// clang-format on

void StartFlush() {
    BrowserStorage& b = Browser();
    // Changes during a running flush just set a flag, so five saves in that time lead to one
    // further flush, not five. For the same reason asked counts flushes started, not calls.
    if (b.flushes.busy) {
        b.flushAgain = true;
        return;
    }
    b.flushes.busy = true;
    ++b.flushes.asked;
    BbFlushFolders();
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void bb_storage_filled(int id, int error) {
    BrowserStorage& b = Browser();
    if (id < 0 || id >= static_cast<int>(b.folders.size())) return;
    BrowserFolder& f = b.folders[static_cast<std::size_t>(id)];
    // Set on failure as well; otherwise Ready would stay false and a browser without IndexedDB
    // would wait forever.
    f.filled = true;
    if (error != 0)
        Log::Warn("the browser's storage (IndexedDB) is unavailable (error ", error, "): ", f.path,
                  " lasts only as long as this page");
}

extern "C" EMSCRIPTEN_KEEPALIVE void bb_storage_flushed(int error) {
    BrowserStorage& b = Browser();
    // Must be cleared before the restart below, or StartFlush would see a busy flush and merely
    // set the flag again.
    b.flushes.busy = false;
    if (error != 0) {
        ++b.flushes.failed;
        Log::Warn("the browser did not keep the saved files (IndexedDB error ", error,
                  "); the next save tries again");
    } else {
        ++b.flushes.stored;
    }
    if (b.flushAgain) {
        b.flushAgain = false;
        StartFlush();
    }
}

Storage::Storage(std::filesystem::path folder) : folder_(std::move(folder)) {
    // A second Storage on the same folder shares the existing mount and its filled state.
    BrowserStorage& b = Browser();
    for (const BrowserFolder& f : b.folders)
        if (f.path == folder_.string()) return;
    // The entry has to exist before mounting: a mount that throws calls bb_storage_filled at once,
    // and that looks the id up here.
    b.folders.push_back({folder_.string()});
    BbMountFolder(folder_.c_str(), static_cast<int>(b.folders.size() - 1));
}

// Until this is true, files saved in an earlier visit may not be visible yet.
bool Storage::Ready() const {
    for (const BrowserFolder& f : Browser().folders)
        if (f.path == folder_.string()) return f.filled;
    return true;
}

Storage::Flushes Storage::FlushState() {
    return Browser().flushes;
}

void Storage::Persist() {
    StartFlush();
}
#else
Storage::Storage(std::filesystem::path folder) : folder_(std::move(folder)) {}

bool Storage::Ready() const {
    return true;
}

Storage::Flushes Storage::FlushState() {
    return {};
}

void Storage::Persist() {}
#endif

// Tries XDG_DATA_HOME, then HOME, then a folder relative to the working directory. For the app
// "game" with only HOME=/home/u set, the result is /home/u/.local/share/game; with neither it is
// game-data.
std::filesystem::path Storage::DefaultFolder(std::string_view app) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / app;  // relative ones are to be ignored
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".local" / "share" / app;
    return fs::path(std::string(app) + "-data");
}

std::filesystem::path Storage::PathOf(std::string_view name) const {
    return folder_ / name;
}

bool Storage::Exists(std::string_view name) const {
    struct stat st;
    // lstat does not follow links, so a dangling link counts as existing and MoveAside will not
    // rename over it.
    return ::lstat(PathOf(name).c_str(), &st) == 0;
}

std::optional<std::vector<std::uint8_t>> Storage::Read(std::string_view name) const {
    // The default limit is 2^30 bytes, 1 GiB.
    return Read(name, std::size_t{1} << 30, nullptr);
}

std::optional<std::vector<std::uint8_t>> Storage::Read(std::string_view name, std::size_t maxBytes,
                                                       std::string* error) const {
    const fs::path path = PathOf(name);
    // Non-blocking, so a FIFO or a device put in the file's place cannot stall the open; the
    // regular-file check below turns them away.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        SetError(error, "cannot open: " + Reason(errno));
        return std::nullopt;
    }
    struct stat st;
    // Stays empty unless the loop reaches the end of the file; failed checks and reads fall
    // through to the one close below.
    std::optional<std::vector<std::uint8_t>> out;
    // Inspects the opened descriptor rather than the path, so the checks apply to the very file
    // that is read.
    if (::fstat(fd, &st) != 0) {
        SetError(error, "cannot inspect: " + Reason(errno));
    } else if (!S_ISREG(st.st_mode)) {
        SetError(error, "not a regular file");
    } else if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        SetError(error, "too large (" + std::to_string(st.st_size) + " bytes)");
    } else if (::fcntl(fd, F_SETFL, 0) != 0) {
        SetError(error, "cannot inspect: " + Reason(errno));
    } else {
        // The fcntl above has cleared O_NONBLOCK, which was wanted for the open alone.
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(st.st_size));
        std::size_t got = 0;
        for (;;) {
            // For a 10-byte file the first read can fill the buffer; it then grows to 11, the next
            // read returns 0, and the buffer is cut back to 10.
            if (got == bytes.size()) bytes.resize(got + 1);  // the file may have grown since fstat
            ssize_t r = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) {
                SetError(error, "read failed: " + Reason(errno));
                break;
            }
            if (r == 0) {
                bytes.resize(got);
                out = std::move(bytes);
                break;
            }
            got += static_cast<std::size_t>(r);
            if (got > maxBytes) {
                SetError(error, "too large (grew past " + std::to_string(maxBytes) + " bytes)");
                break;
            }
        }
    }
    ::close(fd);
    return out;
}

// Truncates the file in place, so an interruption can leave it empty or partial; WriteAtomic
// avoids that. A failure to create the folder is not reported here but shows up when the open
// fails.
bool Storage::Write(std::string_view name, const std::vector<std::uint8_t>& bytes) {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    const fs::path path = PathOf(name);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0 && WriteAll(fd, bytes.data(), bytes.size());
    int err = errno;
    // Some file systems report a failed write only at close. An earlier error keeps its own
    // reason.
    if (fd >= 0 && ::close(fd) != 0 && ok) ok = false, err = errno;
    if (!ok)
        Log::Once(LogLevel::Warning, "storage-write:" + path.string(), "cannot write ", path.string(), ": ",
                  Reason(err));
    else
        Persist();
    return ok;
}

// Writes a temporary file, flushes it if durable, closes it and renames it over the target, so a
// reader finds either the old content or the new, never a mixture. With durable set, flushing
// before the rename keeps the new name from pointing at data not yet on disk.
bool Storage::WriteAtomic(std::string_view name, const std::vector<std::uint8_t>& bytes, std::string* error,
                          bool durable) {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) {  // say why the folder is missing, not that the file cannot be made in it
        SetError(error, "cannot create the folder " + folder_.string() + ": " + ec.message());
        return false;
    }
    // Placed in the same folder because rename cannot cross file systems.
    std::string tmp = (folder_ / (TempPrefix(name) + "XXXXXX")).string();
    // Replaces the six X's in tmp with the name chosen. The file starts private to its owner,
    // hence the mode change that matches Write.
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        SetError(error, "cannot create a temporary file in " + folder_.string() + ": " + Reason(errno));
        return false;
    }
    ::fchmod(fd, 0644);
    // Names the first step that failed; later steps are skipped once it is set, and err belongs to
    // that step.
    const char* step = nullptr;
    if (!WriteAll(fd, bytes.data(), bytes.size()))
        step = "write";
    else if (durable && ::fsync(fd) != 0)
        step = "flush";
    int err = errno;
    if (::close(fd) != 0 && !step) step = "close", err = errno;
    if (!step && ::rename(tmp.c_str(), PathOf(name).c_str()) != 0) step = "rename", err = errno;
    if (step) {
        ::unlink(tmp.c_str());
        SetError(error, std::string(step) + " of " + PathOf(name).string() + " failed: " + Reason(err));
        return false;
    }
    // A false result can therefore mean that the new content is in place but its folder entry
    // could not be flushed.
    const bool synced = !durable || SyncFolder(folder_, error);
    Persist();  // the rename is done whatever the folder's flush said
    return synced;
}

// Renames a file out of the way and returns its new name. With name "save" and tag "bad" that is
// "save.bad-" plus the UTC time; a second one within the same second gets "-2" at the end, and
// after 100 taken names it gives up.
std::optional<std::string> Storage::MoveAside(std::string_view name, std::string_view tag,
                                              std::string* error) {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    const std::string base = std::string(name) + "." + std::string(tag) + "-" + stamp;
    for (int k = 1; k <= 100; ++k) {
        std::string target = k == 1 ? base : base + "-" + std::to_string(k);
        if (Exists(target)) continue;  // never overwrite an earlier one
        if (::rename(PathOf(name).c_str(), PathOf(target).c_str()) != 0) {
            SetError(error, "cannot rename to " + target + ": " + Reason(errno));
            return std::nullopt;
        }
        std::string ignored;
        // The move has already happened, so a failed flush does not turn it into an error.
        SyncFolder(folder_, &ignored);
        Persist();
        return target;
    }
    SetError(error, "too many files named " + base + "*");
    return std::nullopt;
}

// Clears what an interrupted WriteAtomic left behind. It must not run during a write of the same
// name, whose temporary file it would delete.
void Storage::RemoveStaleTemporaries(std::string_view name) {
    const std::string prefix = TempPrefix(name);
    bool removed = false;
    std::error_code ec;
    // A missing folder sets ec, and the loop ends without throwing.
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        std::string file = it->path().filename().string();
        // The 6 is the length of the mkstemp suffix: for "save" the prefix has 10 characters, so
        // just names of 16 match.
        if (file.size() == prefix.size() + 6 && file.compare(0, prefix.size(), prefix) == 0) {
            std::error_code ignored;
            if (fs::remove(it->path(), ignored)) removed = true;
        }
    }
    if (removed) Persist();
}

}  // namespace eng
