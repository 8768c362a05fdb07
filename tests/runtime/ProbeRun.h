#pragma once
// Runs the frame probe: a program on the frame alone whose main routine plays a named scenario.
#include <string>
#include <vector>

#include "support/PipeRun.h"
#include "support/PtyScreen.h"

namespace mentry::test {

inline std::vector<std::string> probeCommand(const std::string& scenario,
                                             const std::string& number = "") {
    std::vector<std::string> argv{FRAME_PROBE, scenario};
    if (!number.empty()) argv.push_back(number);
    return argv;
}

// Both standard streams are pipes: the probe's exact bytes, and its slot notes on stderr.
inline PipeResult runProbe(const std::string& scenario, const std::string& number = "") {
    return runWithPipes(probeCommand(scenario, number), "");
}

// Pattern of the standard report of an error that has an address.
inline std::string reportPattern(const std::string& message) {
    return "\r\n" + message + " in line No line number in module VARPELIN at address " +
           "[0-9A-F]{4}:[0-9A-F]{4}\r\n";
}

}  // namespace mentry::test
