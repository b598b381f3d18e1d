/*
 * Hashes a byte stream in 32-byte stripes: update buffers a partial stripe in m_pending and sends
 * each full one through mixStripe, one little-endian word per lane. value() leaves the state
 * untouched and folds in the lanes, the leftover bytes and the total length, so it may be called
 * between updates.
 */
#include "storage/fingerprint.h"

#include <algorithm>
#include <cstring>

namespace orv {

namespace {

constexpr std::uint64_t Multiplier1 = 0x87C37B91114253D5ull;
constexpr std::uint64_t Multiplier2 = 0x4CF5AD432745937Full;

std::uint64_t rotateLeft(std::uint64_t x, int bits) { return (x << bits) | (x >> (64 - bits)); }

std::uint64_t littleEndianWord(const unsigned char* p) {
  std::uint64_t word = 0;
  // Last byte first, so p[0] lands lowest whatever the processor's byte order.
  for (int i = 7; i >= 0; --i) word = (word << 8) | p[i];
  return word;
}

// The final mix of MurmurHash3: every input bit reaches every output bit.
std::uint64_t avalanche(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  h ^= h >> 33;
  return h;
}

std::uint64_t mixed(std::uint64_t state, std::uint64_t word) {
  state ^= rotateLeft(word * Multiplier1, 31) * Multiplier2;
  return rotateLeft(state, 27) * 5 + 0x52DCE729;
}

}  // namespace

void ContentHasher::mixStripe(const unsigned char* stripe) {
  for (std::size_t lane = 0; lane < Lanes; ++lane) m_lanes[lane] = mixed(m_lanes[lane], littleEndianWord(stripe + 8 * lane));
}

void ContentHasher::update(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t size = bytes.size();
  m_length += size;
  // Tops up the stripe left by an earlier call: 20 pending and 40 new take 12, mix the stripe, and
  // leave 28 for m_pending.
  if (m_pendingSize > 0) {
    const std::size_t take = std::min(size, StripeSize - m_pendingSize);
    std::memcpy(m_pending + m_pendingSize, p, take);
    m_pendingSize += take;
    p += take;
    size -= take;
    if (m_pendingSize < StripeSize) return;
    mixStripe(m_pending);
    m_pendingSize = 0;
  }
  for (; size >= StripeSize; p += StripeSize, size -= StripeSize) mixStripe(p);
  std::memcpy(m_pending, p, size);
  m_pendingSize = size;
}

std::uint64_t ContentHasher::value() const {
  std::uint64_t h = rotateLeft(m_lanes[0], 1) + rotateLeft(m_lanes[1], 7) + rotateLeft(m_lanes[2], 12) +
                    rotateLeft(m_lanes[3], 18);
  std::size_t i = 0;
  for (; i + 8 <= m_pendingSize; i += 8) h = mixed(h, littleEndianWord(m_pending + i));
  std::uint64_t tail = 0;
  // Leftover bytes past the last whole word, last first: 5 left make a 40-bit value.
  for (std::size_t j = m_pendingSize; j-- > i;) tail = (tail << 8) | m_pending[j];
  h ^= rotateLeft(tail * Multiplier1, 31) * Multiplier2;
  // The length tells apart inputs that differ only by trailing zero bytes.
  return avalanche(h ^ m_length);
}

std::uint64_t contentHash(std::string_view bytes) {
  ContentHasher hasher;
  hasher.update(bytes);
  return hasher.value();
}

}  // namespace orv
