// Sizes of tests that are slow only because they do much work: under a sanitizer every
// memory access costs many times more, so such a test runs a smaller size there. The
// smaller size must still exercise what the test is about.
#pragma once

namespace testsupport {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kUnderSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
inline constexpr bool kUnderSanitizer = true;
#else
inline constexpr bool kUnderSanitizer = false;
#endif
#else
inline constexpr bool kUnderSanitizer = false;
#endif

// `full` normally, `smaller` under a sanitizer.
constexpr int SizeFor(int full, int smaller) { return kUnderSanitizer ? smaller : full; }

}  // namespace testsupport
