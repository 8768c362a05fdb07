// Pictures of the screens of a real run, one SVG file each:
//   mentry-screenshots OUTPUT_DIR [PROGRAM]
#include <exception>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

#include "ScreenRuns.h"
#include "SvgScreen.h"

namespace {

void save(const std::string& directory, const std::string& stem,
          const mentry::shots::ScreenPicture& picture) {
    const std::string path = directory + "/" + stem + ".svg";
    // The directory must already exist, since opening a file does not create it; a failed open
    // leaves the stream failed, and the check after the write reports it.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << mentry::shots::toSvg(picture);
    if (!out) throw std::runtime_error("cannot write " + path);
    std::cout << path << '\n';
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: " << argv[0] << " OUTPUT_DIR [PROGRAM]\n";
        return 2;
    }
    const std::string directory = argv[1];
    const std::string program = argc == 3 ? argv[2] : MENTRY_BINARY;
    // Each picture is written as soon as it is taken, so those saved before a failing step stay on
    // disk.
    const mentry::shots::Album album = [&](const std::string& stem,
                                           const mentry::shots::ScreenPicture& picture) {
        save(directory, stem, picture);
    };
    // The first exception skips the remaining runs; exit code 1 means a failed run, 2 a wrong
    // command line.
    try {
        mentry::shots::pictureExampleRun(program, album);
        mentry::shots::pictureReadOnlyFile(program, album);
        mentry::shots::pictureList(program, album);
    } catch (const std::exception& failure) {
        std::cerr << "mentry-screenshots: " << failure.what() << '\n';
        return 1;
    }
    return 0;
}
