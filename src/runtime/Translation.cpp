#include "runtime/Translation.h"

#include <libintl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <clocale>

namespace mentry::runtime {
namespace {

constexpr std::string_view kCatalogues = "/share/locale";

// The catalogues beside the program: <prefix>/bin/monster-entry reads <prefix>/share/locale, and
// the build tree's <build>/src/monster-entry reads <build>/share/locale, where the build puts
// them; so an installed program, a package and `make run` each find their own. In `path`,
// without taking memory: the first text may be the report of memory that ran out.
bool catalogueDirectory(std::array<char, 4096>& path) {
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || static_cast<std::size_t>(length) == path.size()) return false;
    std::string_view program(path.data(), static_cast<std::size_t>(length));
    for (int up = 0; up < 2; ++up) {
        const std::size_t slash = program.rfind('/');
        if (slash == std::string_view::npos) return false;
        program = program.substr(0, slash);
    }
    if (program.size() + kCatalogues.size() >= path.size()) return false;
    std::copy(kCatalogues.begin(), kCatalogues.end(), path.begin() + program.size());
    path[program.size() + kCatalogues.size()] = '\0';
    return true;
}

// Once, at the first text: the locale is read only by runs that speak, so the dialogue's start
// pays nothing for it. The messages' language and the character set they are converted to; the
// numbers' locale stays C, as the data file's numbers are read in it.
void useUserLanguage() {
    static const bool bound = [] {
        std::setlocale(LC_CTYPE, "");
        std::setlocale(LC_MESSAGES, "");
        std::array<char, 4096> directory{};
        if (catalogueDirectory(directory)) ::bindtextdomain(kTextDomain, directory.data());
        return true;
    }();
    (void)bound;
}

}  // namespace

// errno as the caller left it: a text is looked up beside the reading of errno for the same
// report, in either order, and the first lookup reads the locale and looks for the catalogue.
const char* _(const char* text) {
    const int error = errno;
    useUserLanguage();
    const char* translated = ::dgettext(kTextDomain, text);
    errno = error;
    return translated;
}

const char* _n(const char* one, const char* many, unsigned long count) {
    const int error = errno;
    useUserLanguage();
    const char* translated = ::dngettext(kTextDomain, one, many, count);
    errno = error;
    return translated;
}

std::string fill(std::string_view text, std::initializer_list<std::string_view> values) {
    std::string filled;
    const std::string_view* next = values.begin();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%' || i + 1 == text.size()) {
            filled += text[i];
            continue;
        }
        const char directive = text[++i];
        if (directive == 's' && next != values.end()) {
            filled += *next++;
        } else if (directive == '%') {
            filled += '%';
        } else {
            filled += '%';
            filled += directive;
        }
    }
    return filled;
}

}  // namespace mentry::runtime
