#pragma once
// SHA-256 of downloaded content, compared with the digest the configuration lists before the
// content is used.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace sw {

// The digest as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::span<const std::uint8_t> bytes);
std::string Sha256Hex(std::string_view text);
// True when `digest` is 64 hexadecimal digits (either case) equal to the bytes' digest.
bool Sha256Matches(std::span<const std::uint8_t> bytes, std::string_view digest);

}  // namespace sw
