#pragma once
// Real files for the channel tests: a scratch directory that is the current directory while a
// test runs, byte-exact file contents, raised codes, and child processes (for other users, file
// size limits and runs at the same time).
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "runtime/RaiseError.h"

namespace mentry::testing {

template <class Operation>
std::optional<runtime::ErrorCode> raisedBy(Operation&& operation) {
    try {
        operation();
    } catch (const runtime::RaisedError& error) {
        return error.code;
    }
    return std::nullopt;
}

inline std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFileBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Runs the body in a forked child and gives its exit code; a body that raises or throws gives 200,
// a child killed by a signal -1.
inline int exitCodeOfChild(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        int code = 200;
        try {
            code = body();
        } catch (...) {
        }
        ::_exit(code);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Permissions refuse nothing to root: a child that must meet them becomes the user nobody.
inline bool becomeUnprivileged() {
    constexpr id_t kNobody = 65534;
    if (::geteuid() != 0) return true;
    return ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
}

class ScratchDirectoryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "mentry-files-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        scratch_ = pattern;
        // Other users' children must be able to enter it.
        std::filesystem::permissions(scratch_, std::filesystem::perms(0755));
        previous_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(previous_, 0);
        ASSERT_EQ(::chdir(scratch_.c_str()), 0);
    }

    void TearDown() override {
        if (previous_ >= 0) {
            EXPECT_EQ(::fchdir(previous_), 0);
            ::close(previous_);
        }
        std::error_code ignored;
        std::filesystem::remove_all(scratch_, ignored);
    }

    const std::filesystem::path& scratch() const { return scratch_; }

  private:
    std::filesystem::path scratch_;
    int previous_ = -1;
};

}  // namespace mentry::testing
