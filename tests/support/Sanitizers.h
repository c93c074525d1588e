#pragma once
// Whether this test program runs under AddressSanitizer (the "asan" preset). A test whose many
// repetitions prove nothing more there than a few do runs a sample under the sanitizers, and the
// whole of it in the optimised build.

namespace sw::test {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kUnderSanitizers = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kUnderSanitizers = true;
#else
inline constexpr bool kUnderSanitizers = false;
#endif
#else
inline constexpr bool kUnderSanitizers = false;
#endif

}  // namespace sw::test
