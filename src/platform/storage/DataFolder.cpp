#include "platform/storage/DataFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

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

std::string Resolve() {
    if (!Override().empty()) return Override();
    if (const char* env = std::getenv("BULWARK_DATA_DIR"); env && *env) return env;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/bulwark";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/bulwark";
    return "./bulwark-data";
}
}  // namespace

void DataFolder::Set(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    Override() = std::move(path);
    Resolved().clear();
}

const std::string& DataFolder::Path() {
    if (Resolved().empty()) {
        Resolved() = Resolve();
        std::error_code ec;
        std::filesystem::create_directories(Resolved(), ec);
    }
    return Resolved();
}

void DataFolder::Reset() {
    Override().clear();
    Resolved().clear();
}

void WriteFileAtomically(const std::string& path, const void* data, size_t size) {
    std::filesystem::path target(path);
    std::filesystem::path dir = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    std::string name = ".";
    name += target.filename().string();
    name += ".XXXXXX";
    std::string buf = (dir / name).string();
    int fd = ::mkstemp(buf.data());
    if (fd < 0) throw std::runtime_error("cannot create a temporary file beside " + path + ": " + std::strerror(errno));
    const char* p = static_cast<const char*>(data);
    size_t left = size;
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            int err = errno;
            ::close(fd);
            ::unlink(buf.c_str());
            throw std::runtime_error("cannot write " + path + ": " + std::strerror(err));
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        int err = errno;
        ::unlink(buf.c_str());
        throw std::runtime_error("cannot flush " + path + ": " + std::strerror(err));
    }
    ::chmod(buf.c_str(), 0644);
    if (::rename(buf.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(buf.c_str());
        throw std::runtime_error("cannot replace " + path + ": " + std::strerror(err));
    }
}

bool ReadWholeFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

}  // namespace bulwark
