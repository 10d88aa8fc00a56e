/*
 * Locates the data folder and does the careful file work: atomic replacement, clean-up of leftover
 * temporaries, timestamped copies and bounded reads. DataFolder caches its resolved path in a
 * static, which Set and Reset clear so that the next Path call resolves it again.
 * WriteFileAtomically and RemoveStaleTemporaries share the link and name helpers, so both look at
 * the same folder and the same names.
 */
#include "platform/storage/DataFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace bulwark {
namespace {
std::string& Override() {
    static std::string path;
    return path;
}
std::string& Resolved() {
    static std::string path;
    return path;
}

// An environment variable that is set but empty counts as unset. The result is never empty, which
// lets Path use an empty cache to mean "not resolved yet".
std::string Resolve() {
    if (!Override().empty()) return Override();
    if (const char* env = std::getenv("BULWARK_DATA_DIR"); env && *env) return env;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/bulwark";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/bulwark";
    return "./bulwark-data";
}
}  // namespace

void DataFolder::Set(std::string path) {
    // "/data//" becomes "/data", while "/" alone is kept, since stripping it would leave an empty
    // override that Resolve ignores.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    Override() = std::move(path);
    Resolved().clear();
}

const std::string& DataFolder::Path() {
    if (Resolved().empty()) {
        Resolved() = Resolve();
        std::error_code ec;
        // A failure here is not reported; it shows up later, when a file in the folder cannot be
        // created.
        std::filesystem::create_directories(Resolved(), ec);
    }
    return Resolved();
}

void DataFolder::Reset() {
    Override().clear();
    Resolved().clear();
}

namespace {

// Follows symlinks from `path` to the file they name (which need not exist yet).
std::filesystem::path ResolveLinks(const std::filesystem::path& path) {
    std::filesystem::path target = path;
    std::error_code ec;
    // A bound on the hops, as the kernel has, so a link loop ends.
    for (int hops = 0; hops < 40 && std::filesystem::is_symlink(target, ec); ++hops) {
        std::filesystem::path link = std::filesystem::read_symlink(target, ec);
        if (ec) break;
        // A relative link counts from the folder that holds it: /a/b pointing to "c/d" gives
        // /a/c/d.
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
    return target;
}

std::filesystem::path FolderOf(const std::filesystem::path& file) {
    // A bare name such as "x.json" has an empty parent, which cannot be opened as a folder, so "."
    // stands in.
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// The temporary's name for `file`: "." + name + "." + six characters mkstemp fills in.
std::string TemporaryPrefix(const std::filesystem::path& file) {
    return "." + file.filename().string() + ".";
}

// Demands the exact length and six letters or digits, so that clean-up passes over neighbours: for
// x.json, ".x.json.aB3dE9" matches and ".x.json.backup1" does not, having seven.
bool IsTemporaryName(const std::string& name, const std::string& prefix) {
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) return false;
    for (size_t i = prefix.size(); i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

std::string ErrnoText() {
    return std::strerror(errno);
}

}  // namespace

void WriteFileAtomically(const std::string& path, const void* data, size_t size) {
    const std::filesystem::path target = ResolveLinks(path);
    const std::filesystem::path dir = FolderOf(target);
    // The temporary sits beside the target because rename can replace a file atomically only
    // within one file system.
    std::string buf = (dir / (TemporaryPrefix(target) + "XXXXXX")).string();
    int fd = ::mkstemp(buf.data());
    if (fd < 0)
        throw std::runtime_error("cannot create a temporary file beside " + path + ": " + ErrnoText());
    const char* p = static_cast<const char*>(data);
    size_t left = size;
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Saved first, because close and unlink may overwrite errno.
            int err = errno;
            ::close(fd);
            ::unlink(buf.c_str());
            throw std::runtime_error("cannot write " + path + ": " + std::strerror(err));
        }
        // write may take fewer bytes than asked, so the loop goes on from where it stopped.
        p += n;
        left -= static_cast<size_t>(n);
    }
    // The contents must reach the disk before the rename; otherwise a power cut could leave the
    // final name on a file whose data was never stored.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        int err = errno;
        ::unlink(buf.c_str());
        throw std::runtime_error("cannot flush " + path + ": " + std::strerror(err));
    }
    ::chmod(buf.c_str(), 0644);
    if (::rename(buf.c_str(), target.c_str()) != 0) {
        int err = errno;
        ::unlink(buf.c_str());
        throw std::runtime_error("cannot replace " + path + ": " + std::strerror(err));
    }
    // The rename lives in the folder's entries: flush them too, or a power cut may bring back the old
    // file (or none).
    int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) throw std::runtime_error("cannot flush the folder of " + path + ": " + ErrnoText());
    const bool flushed = ::fsync(dirFd) == 0;
    const int err = errno;
    ::close(dirFd);
    if (!flushed) throw std::runtime_error("cannot flush the folder of " + path + ": " + std::strerror(err));
}

// Follows links as the writer does, to search the folder where the temporaries were made. A
// temporary still in use matches too, so no write to this path may be running. A folder that
// cannot be listed gives 0.
int RemoveStaleTemporaries(const std::string& path) {
    const std::filesystem::path target = ResolveLinks(path);
    const std::string prefix = TemporaryPrefix(target);
    int removed = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(FolderOf(target), ec)) {
        const std::string name = entry.path().filename().string();
        if (!IsTemporaryName(name, prefix) || !entry.is_regular_file(ec)) continue;
        if (std::filesystem::remove(entry.path(), ec)) ++removed;
    }
    return removed;
}

std::string KeepCopyAside(const std::string& path, std::string_view tag, size_t keep) {
    const std::filesystem::path source(path);
    // The tag and its dash are part of the prefix, so pruning below touches only copies with this
    // tag. A full name looks like preferences.json.damaged-YYYYMMDD-HHMMSS.ffffff.
    const std::string base = source.filename().string() + "." + std::string(tag) + "-";
    // UTC to the microsecond, so the names sort by time.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::tm utc{};
    ::gmtime_r(&now.tv_sec, &utc);
    char seconds[24] = {};
    std::strftime(seconds, sizeof(seconds), "%Y%m%d-%H%M%S", &utc);
    char stamp[64] = {};
    // The zero padding keeps text order equal to time order: 42000 ns becomes ".000042".
    std::snprintf(stamp, sizeof(stamp), "%s.%06ld", seconds, static_cast<long>(now.tv_nsec / 1000));
    const std::filesystem::path dir = FolderOf(source);
    std::filesystem::path copy = dir / (base + stamp);
    std::error_code ec;
    // Two in the same microsecond get a count, which sorts after the first.
    for (int n = 2; std::filesystem::exists(copy, ec) && n < 1000; ++n)
        copy = dir / (base + stamp + "-" + std::to_string(n));
    // copy_file without options refuses an existing destination, so an earlier copy is never
    // overwritten even if the counting above runs out.
    if (!std::filesystem::copy_file(source, copy, ec))
        throw std::runtime_error("cannot copy " + path + " aside: " + ec.message());

    // Only the newest few are kept: the names sort by time.
    std::vector<std::filesystem::path> copies;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, base.size(), base) == 0 && entry.is_regular_file(ec))
            copies.push_back(entry.path());
    }
    std::sort(copies.begin(), copies.end());
    // Removes from the oldest end: with 5 copies and keep 3, indexes 0 and 1 go. Adding keep to i
    // avoids size() - keep, which would wrap around when there are fewer copies than keep. A keep
    // of 0 removes the new copy as well.
    for (size_t i = 0; i + keep < copies.size(); ++i)
        std::filesystem::remove(copies[i], ec);
    return copy.string();
}

// After a false return, out may hold partial data and must not be used.
bool ReadFileBounded(const std::string& path, size_t maxBytes, std::string& out, std::string& error) {
    // Non-blocking, so opening a pipe with no writer does not hang; the type is checked at once.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = ErrnoText();
        return false;
    }
    struct stat st {};
    // Asks the open descriptor, not the path, so type and size belong to the very file that is
    // read below.
    if (::fstat(fd, &st) != 0) {
        error = ErrnoText();
        ::close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? "it is a folder, not a file" : "it is not a regular file";
        ::close(fd);
        return false;
    }
    auto tooLarge = [&] {
        error = "it is larger than " + std::to_string(maxBytes) + " bytes";
        ::close(fd);
        return false;
    };
    if (static_cast<uintmax_t>(st.st_size) > maxBytes) return tooLarge();
    out.clear();
    out.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    // The file may grow while it is read: read on to one byte past the bound, never further.
    for (;;) {
        if (got == out.size()) {
            // The buffer passes maxBytes only through the growth step below, so filling it proves
            // that at least one byte too many exists.
            if (out.size() > maxBytes) return tooLarge();
            // A 1000-byte file fills its buffer at once, the buffer grows to 4096, and the next
            // read returns 0 to end the loop. The minimum of 4096 also gets an empty buffer
            // started, where doubling 0 would not.
            out.resize(std::min(maxBytes + 1, std::max<size_t>(out.size() * 2, 4096)));
        }
        ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = ErrnoText();
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    if (got > maxBytes) {
        error = "it is larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    // Cuts off the unused tail left by the growth step.
    out.resize(got);
    return true;
}

bool ReadWholeFile(const std::string& path, std::string& out) {
    std::string error;
    return ReadFileBounded(path, kDefaultMaxReadBytes, out, error);
}

}  // namespace bulwark
