#pragma once
// Running the bulwark executable from a test: shell quoting and the captured outcome.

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

}  // namespace bulwark::test
