// Any terminal bytes, in chunks with any pauses between them: every key that comes out is a
// well-formed PC key string, and how the bytes were split between reads does not matter.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "keyboard/KeyDecoder.h"

namespace mentry::fuzz {
namespace {

using keyboard::KeyDecoder;

void checkKey(const keys::KeyPress& key) {
    if (key.kind == keys::KeyPress::Kind::Text) FUZZ_CHECK(key.bytes.size() == 1);
    if (key.kind != keys::KeyPress::Kind::Key) return;
    const bool single = key.bytes.size() == 1;
    const bool extended = key.bytes.size() == 2 && key.bytes[0] == '\0';
    FUZZ_CHECK(single || extended);
}

// Takes every key decided by `nowMs`; what is still undecided then must wait for a later time.
void drain(KeyDecoder& decoder, std::uint64_t nowMs, std::vector<keys::KeyPress>& keys) {
    while (std::optional<keys::KeyPress> key = decoder.next(nowMs)) {
        checkKey(*key);
        keys.push_back(std::move(*key));
    }
    if (const std::optional<std::uint64_t> deadline = decoder.deadline()) {
        FUZZ_CHECK(*deadline > nowMs);
    }
}

void finish(KeyDecoder& decoder, std::uint64_t nowMs, std::vector<keys::KeyPress>& keys) {
    decoder.flush();
    FUZZ_CHECK(!decoder.deadline());
    drain(decoder, nowMs, keys);
    FUZZ_CHECK(!decoder.next(nowMs + 1000));
}

// Each chunk is a control byte (how many bytes follow, 1 to 8, and how long before they came,
// in steps of 4 ms) and its bytes.
std::vector<keys::KeyPress> decodeTimed(std::uint8_t erase, std::string_view input) {
    KeyDecoder decoder(erase);
    std::vector<keys::KeyPress> keys;
    keys.reserve(input.size() + 1);
    std::uint64_t now = 0;
    while (!input.empty()) {
        const auto control = static_cast<std::uint8_t>(input[0]);
        input.remove_prefix(1);
        now += static_cast<std::uint64_t>(control >> 3) * 4;
        drain(decoder, now, keys);
        const std::string_view chunk = input.substr(0, 1 + (control & 7));
        input.remove_prefix(chunk.size());
        decoder.feed(chunk, now);
        drain(decoder, now, keys);
    }
    finish(decoder, now, keys);
    return keys;
}

// The bytes in reads of the given lengths, all at the same moment, then decided at the end.
std::vector<keys::KeyPress> decodeInReads(std::uint8_t erase, std::string_view bytes,
                                          std::size_t readLength) {
    KeyDecoder decoder(erase);
    std::vector<keys::KeyPress> keys;
    keys.reserve(bytes.size() + 1);
    for (std::size_t at = 0; at < bytes.size(); at += readLength) {
        decoder.feed(bytes.substr(at, readLength), 0);
        drain(decoder, 0, keys);
    }
    finish(decoder, 0, keys);
    return keys;
}

std::vector<keys::KeyPress> decodeSplit(std::uint8_t erase, std::string_view bytes,
                                        std::size_t split) {
    KeyDecoder decoder(erase);
    std::vector<keys::KeyPress> keys;
    keys.reserve(bytes.size() + 1);
    decoder.feed(bytes.substr(0, split), 0);
    drain(decoder, 0, keys);
    decoder.feed(bytes.substr(split), 0);
    drain(decoder, 0, keys);
    finish(decoder, 0, keys);
    return keys;
}

bool sameKeys(const std::vector<keys::KeyPress>& a, const std::vector<keys::KeyPress>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].kind != b[i].kind || a[i].bytes != b[i].bytes) return false;
    }
    return true;
}

}  // namespace
}  // namespace mentry::fuzz

// The first byte chooses the erase character and where the single split falls; the rest are the
// terminal's bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace mentry::fuzz;
    if (size == 0) return 0;
    const std::uint8_t erase = (data[0] & 1) != 0 ? 0x08 : 0x7F;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    decodeTimed(erase, bytes);

    const std::vector<mentry::keys::KeyPress> whole = decodeInReads(erase, bytes, bytes.size() + 1);
    const std::size_t split = bytes.size() * (data[0] >> 1) / 127;
    FUZZ_CHECK(sameKeys(decodeSplit(erase, bytes, split), whole));
    FUZZ_CHECK(sameKeys(decodeInReads(erase, bytes, 1), whole));
    return 0;
}
