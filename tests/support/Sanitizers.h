#pragma once
// Whether this test was built with AddressSanitizer: its own memory and address-space
// reservations hide what a test of the program's memory would measure.

namespace mentry::test {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif

}  // namespace mentry::test
