#pragma once
// Zip archives written byte by byte, so tests can make the ones no honest tool makes: entries
// with absolute or ".." names, links, sizes that lie.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sw::test {

struct RawZipEntry {
  std::string name;
  std::string data;
  std::optional<std::uint32_t> declaredSize;  // uncompressed size claimed instead of data's
  std::uint32_t unixMode = 0100644;           // 0120777 makes a link
};

inline std::uint32_t Crc32(const std::string& data) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : data) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Stored (uncompressed) entries, a central directory and its end record.
inline std::vector<std::uint8_t> RawZip(const std::vector<RawZipEntry>& entries) {
  std::vector<std::uint8_t> out;
  auto u16 = [](std::vector<std::uint8_t>& v, std::uint32_t x) {
    v.push_back(static_cast<std::uint8_t>(x));
    v.push_back(static_cast<std::uint8_t>(x >> 8));
  };
  auto u32 = [&](std::vector<std::uint8_t>& v, std::uint32_t x) {
    u16(v, x & 0xFFFF);
    u16(v, x >> 16);
  };
  std::vector<std::uint8_t> central;
  for (const auto& e : entries) {
    const std::uint32_t offset = static_cast<std::uint32_t>(out.size());
    const std::uint32_t crc = Crc32(e.data);
    const std::uint32_t size = static_cast<std::uint32_t>(e.data.size());
    const std::uint32_t declared = e.declaredSize.value_or(size);
    u32(out, 0x04034b50);
    u16(out, 20);
    u16(out, 0);
    u16(out, 0);  // stored
    u16(out, 0);
    u16(out, 0x21);
    u32(out, crc);
    u32(out, size);
    u32(out, declared);
    u16(out, static_cast<std::uint32_t>(e.name.size()));
    u16(out, 0);
    out.insert(out.end(), e.name.begin(), e.name.end());
    out.insert(out.end(), e.data.begin(), e.data.end());

    u32(central, 0x02014b50);
    u16(central, (3u << 8) | 20u);  // made on Unix
    u16(central, 20);
    u16(central, 0);
    u16(central, 0);
    u16(central, 0);
    u16(central, 0x21);
    u32(central, crc);
    u32(central, size);
    u32(central, declared);
    u16(central, static_cast<std::uint32_t>(e.name.size()));
    u16(central, 0);
    u16(central, 0);
    u16(central, 0);
    u16(central, 0);
    u32(central, e.unixMode << 16);
    u32(central, offset);
    central.insert(central.end(), e.name.begin(), e.name.end());
  }
  const std::uint32_t centralOffset = static_cast<std::uint32_t>(out.size());
  out.insert(out.end(), central.begin(), central.end());
  u32(out, 0x06054b50);
  u16(out, 0);
  u16(out, 0);
  u16(out, static_cast<std::uint32_t>(entries.size()));
  u16(out, static_cast<std::uint32_t>(entries.size()));
  u32(out, static_cast<std::uint32_t>(central.size()));
  u32(out, centralOffset);
  u16(out, 0);
  return out;
}

// A manifest listing one text asset at `path` of `size` bytes.
inline std::string OneAssetManifest(const std::string& bundle, const std::string& path, std::size_t size,
                                    const std::string& name = "a", const std::string& kind = "text") {
  return R"({"Name":")" + bundle + R"(","Assets":[{"Name":")" + name + R"(","Kind":")" + kind +
         R"(","Path":")" + path + R"(","Size":)" + std::to_string(size) + "}]}";
}

}  // namespace sw::test
