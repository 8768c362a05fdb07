#pragma once
// Runs a program with real pipes for stdin, stdout and stderr: the input is written then closed.
#include <string>
#include <vector>

namespace mentry::test {

struct PipeResult {
    int exitCode;  // 128+signal when killed by a signal; -1 when it had to be killed on timeout
    std::string out;
    std::string err;
};

// The C locale, whose transcript of a dialogue keeps code page 437's bytes as they are (every
// other locale gets its letters in its own character set).
inline const std::vector<std::string> kCodePage437Locale = {"LANG=C", "LC_ALL=C"};

// `env` holds extra or overriding "NAME=VALUE" (a bare "NAME" removes it); the default is the
// inherited environment with LANG/LC_ALL=C.UTF-8 and no LANGUAGE: English messages.
PipeResult runWithPipes(std::vector<std::string> argv, const std::string& input,
                        const std::string& workDir = "", const std::vector<std::string>& env = {},
                        int timeoutMs = 10000);

}  // namespace mentry::test
