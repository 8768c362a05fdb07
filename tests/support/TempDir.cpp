/*
 * Makes a uniquely named directory under the system's temporary directory and deletes it with its
 * contents on destruction; the file helpers resolve names against its path, and reading or writing
 * throws when the file cannot be opened.
 */
#include "support/TempDir.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace mentry::test {

TempDir::TempDir() {
    std::string pattern = std::filesystem::temp_directory_path().string() + "/mentry-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // mkdtemp writes the unique name over the X's in place, so it needs a writable buffer with a
    // closing null.
    if (mkdtemp(buffer.data()) == nullptr) {
        throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
    }
    path_ = buffer.data();
}

TempDir::~TempDir() {
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void TempDir::writeFile(const std::string& name, const std::string& bytes) const {
    std::ofstream out(filePath(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + filePath(name));
}

std::string TempDir::readFile(const std::string& name) const {
    std::ifstream in(filePath(name), std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + filePath(name));
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool TempDir::exists(const std::string& name) const {
    return std::filesystem::exists(filePath(name));
}

}  // namespace mentry::test
