#pragma once
// Running the bulwark executable from a test: shell quoting and the captured outcome.

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <vector>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace bulwark::test {

struct Outcome {
    int exitCode = -1;
    std::string out, err;
};

inline std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Runs a shell command with its output sent to out.txt and err.txt in `folder`, and reads them back.
inline Outcome RunCommand(std::string cmd, const std::filesystem::path& folder) {
    cmd += " >" + Quote((folder / "out.txt").string()) + " 2>" + Quote((folder / "err.txt").string());
    Outcome r;
    const int status = std::system(cmd.c_str());
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadAll(folder / "out.txt");
    r.err = ReadAll(folder / "err.txt");
    return r;
}

// A fresh, empty folder under the system's temporary folder, named `prefix`, the process and a count.
inline std::filesystem::path FreshTempFolder(const std::string& prefix) {
    static std::atomic<int> counter{0};
    const auto folder = std::filesystem::temp_directory_path() /
                        (prefix + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// Runs the built bulwark executable with `args` (each quoted), its output kept in `folder`.
inline Outcome RunBulwark(const std::vector<std::string>& args, const std::filesystem::path& folder) {
    std::string cmd = Quote(std::string(BULWARK_BINARY_DIR) + "/src/app/bulwark");
    for (const auto& a : args)
        cmd += " " + Quote(a);
    return RunCommand(cmd, folder);
}

}  // namespace bulwark::test
