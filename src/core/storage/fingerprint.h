#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orv {

// What a load read, kept so that a later save can tell whether another program changed the file meanwhile.
struct FileFingerprint {
  bool Exists = false;       // false: there was no file; a save creates it
  std::string File;          // the file itself: the path with the links that were followed resolved
  std::uint64_t Size = 0;
  std::int64_t ModifiedNs = 0;  // modification time, nanoseconds since the epoch
  std::uint64_t Hash = 0;    // of all its bytes (ContentHasher)
  std::uint64_t Device = 0;  // with Inode: which file it was (on Windows: volume serial and file index)
  std::uint64_t Inode = 0;
  std::uint32_t Mode = 0;    // permission bits with setuid, setgid and sticky, as found while unlocked
  std::uint32_t Owner = 0;
  std::uint32_t Group = 0;

  bool operator==(const FileFingerprint&) const = default;
};

// A 64-bit hash of a byte stream, fed in pieces of any size: it tells changed content from unchanged, it
// is no protection against someone who wants a collision. It takes 32 bytes per step in four independent
// lanes of eight, which the processor works on side by side, so hashing costs less than reading the file.
class ContentHasher {
public:
  void update(std::string_view bytes);
  std::uint64_t value() const;

private:
  static constexpr std::size_t Lanes = 4;
  static constexpr std::size_t StripeSize = Lanes * 8;
  void mixStripe(const unsigned char* stripe);
  std::uint64_t m_lanes[Lanes] = {0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull,
                                  0x85EBCA77C2B2AE63ull};
  std::uint64_t m_length = 0;
  unsigned char m_pending[StripeSize] = {};
  std::size_t m_pendingSize = 0;
};
std::uint64_t contentHash(std::string_view bytes);

}  // namespace orv
