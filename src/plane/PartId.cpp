/*
 * Makes random part identifiers and checks the form of given ones. Both sides share
 * IsHyphenPosition, so the writer and the checker cannot disagree about the layout.
 */
#include "plane/PartId.h"

#include <cstdint>
#include <random>

namespace sw {
namespace {

std::mt19937_64& Generator() {
  // One generator per thread, seeded on first use, so concurrent calls need no lock.
  thread_local std::mt19937_64 generator = [] {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
    return std::mt19937_64(seed);
  }();
  return generator;
}

bool IsHyphenPosition(std::size_t i) {
  return i == 8 || i == 13 || i == 18 || i == 23;
}

}  // namespace

std::string NewPartID() {
  std::uint64_t high = Generator()();
  std::uint64_t low = Generator()();
  high = (high & ~std::uint64_t{0xF000}) | 0x4000;                         // version 4
  low = (low & ~(std::uint64_t{0xC} << 60)) | (std::uint64_t{0x8} << 60);  // variant 10xx
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  id.reserve(36);
  for (int nibble = 0; nibble < 32; ++nibble) {
    const std::uint64_t word = nibble < 16 ? high : low;
    // Takes the highest digit first: nibble 0 shifts by 60, nibble 15 by 0, and nibble 16 starts
    // `low` at 60 again.
    const int shift = 60 - 4 * (nibble % 16);
    // Tests the output length, not the digit count: after 12 digits and one hyphen the length is
    // 13.
    if (IsHyphenPosition(id.size())) id.push_back('-');
    id.push_back(kHex[(word >> shift) & 0xF]);
  }
  return id;
}

bool IsPartIDForm(std::string_view text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (IsHyphenPosition(i)) {
      if (c != '-') return false;
    } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
      return false;
    }
  }
  return true;
}

}  // namespace sw
