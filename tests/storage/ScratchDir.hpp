/*
 * Gives storage tests real files to work on. File names are taken relative to a directory that
 * exists as long as its object does, and a separate counter searches the engine's in-memory log. A
 * path obtained from it is useless once the object is destroyed, so a store opened on one should
 * not outlive it.
 */
#pragma once
// A fresh directory per test under the system temp folder, removed afterwards; and log inspection.

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.hpp"

namespace lumi::test {

class ScratchDir {
public:
    ScratchDir() {
        // mkdtemp replaces the trailing XXXXXX in place, so it needs a writable buffer that ends
        // in exactly those six characters.
        std::string tmpl = (std::filesystem::temp_directory_path() / "lumi-storage-XXXXXX").string();
        m_path = ::mkdtemp(tmpl.data());
    }
    ~ScratchDir() {
        // The error_code overload keeps a failed removal from throwing out of the destructor,
        // which would end the program.
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(std::string_view name) const { return m_path + "/" + std::string(name); }

    void write(std::string_view name, std::string_view bytes) const {
        std::filesystem::create_directories(std::filesystem::path(file(name)).parent_path());
        std::ofstream(file(name), std::ios::binary) << bytes;
    }
    std::string read(std::string_view name) const {
        std::ifstream in(file(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool exists(std::string_view name) const { return std::filesystem::exists(file(name)); }
    // Names directly inside the directory, sorted.
    std::vector<std::string> list() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(m_path)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string m_path;
};

// Log lines written so far that contain `needle`.
inline int countLogLines(std::string_view needle) {
    int n = 0;
    for (const auto& e : logging::entries())
        if (e.text.find(needle) != std::string::npos) ++n;
    return n;
}

}  // namespace lumi::test
