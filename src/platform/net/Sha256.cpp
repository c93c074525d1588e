/*
 * Computes SHA-256 digests with OpenSSL and compares them with digests given as hexadecimal text.
 */
#include "platform/net/Sha256.h"

#include <openssl/evp.h>

#include <cctype>
#include <stdexcept>

namespace sw {

std::string Sha256Hex(std::span<const std::uint8_t> bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1)
    throw std::runtime_error("SHA-256 could not be computed");
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    // High four bits first: the byte 0xAF is written as "af".
    out += kHex[digest[i] >> 4];
    out += kHex[digest[i] & 15];
  }
  return out;
}

std::string Sha256Hex(std::string_view text) {
  return Sha256Hex(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

bool Sha256Matches(std::span<const std::uint8_t> bytes, std::string_view digest) {
  // A digest of 32 bytes takes two digits each, hence 64.
  if (digest.size() != 64) return false;
  std::string lower;
  // The digest is lowered because Sha256Hex writes lower case; the unsigned char casts keep
  // negative values out of the ctype functions.
  for (char c : digest) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return Sha256Hex(bytes) == lower;
}

}  // namespace sw
