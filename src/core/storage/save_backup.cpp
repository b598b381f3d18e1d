/*
 * Builds the two names under which a backup of a save stands, and writes and reads back the record
 * that forms a backup's first line. The record is parsed strictly from the front of the line, so
 * any text that differs from what backupRecord writes yields nullopt.
 */
#include "storage/save_backup.h"

#include <charconv>

#include "storage/safe_save.h"

namespace orv {

namespace {

// Empty means the real shared folder is used.
std::string g_sharedFolderForTesting;

constexpr std::string_view RecordStart = "; orvcfg backup: device ";

// Takes `expected` from the front of `text`.
bool take(std::string_view& text, std::string_view expected) {
  if (text.substr(0, expected.size()) != expected) return false;
  text.remove_prefix(expected.size());
  return true;
}

// Takes a number in `base` from the front of `text`.
bool takeNumber(std::string_view& text, std::uint64_t& value, int base = 10) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // Any parse error, or no digits at all, fails the take, and the text is left as it was.
  if (error != std::errc() || end == text.data()) return false;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return true;
}

bool takeSigned(std::string_view& text, std::int64_t& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end == text.data()) return false;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return true;
}

std::string hex16(std::uint64_t value) {
  static const char Hex[] = "0123456789abcdef";
  std::string text(16, '0');
  // Fills from the last digit backwards and keeps the leading zeros, so 0x2a gives
  // "000000000000002a" and the hash always takes exactly 16 characters.
  for (int i = 15; i >= 0; --i, value >>= 4) text[static_cast<std::size_t>(i)] = Hex[value & 0xF];
  return text;
}

}  // namespace

std::string besideBackupName(const std::string& fileName) { return "." + nameStem(fileName) + ".orvbak"; }

std::string sharedBackupName(const FileStat& file) {
  return ".orvcfg-" + std::to_string(file.Device) + "-" + std::to_string(file.Inode) + ".orvbak";
}

std::string sharedBackupFolder() { return g_sharedFolderForTesting.empty() ? "/var/tmp" : g_sharedFolderForTesting; }

void setSharedBackupFolderForTesting(const std::string& folder) { g_sharedFolderForTesting = folder; }

std::string backupRecord(const FileStat& of, std::int64_t born, std::uint64_t size, std::uint64_t hash) {
  return std::string(RecordStart) + std::to_string(of.Device) + ", inode " + std::to_string(of.Inode) + ", born " +
         std::to_string(born) + ", " + std::to_string(size) + " bytes, hash " + hex16(hash) + "\r\n";
}

std::optional<BackupRecord> parseBackupRecord(std::string_view line) {
  BackupRecord record;
  if (!take(line, RecordStart) || !takeNumber(line, record.Device) || !take(line, ", inode ") ||
      !takeNumber(line, record.Inode) || !take(line, ", born ") || !takeSigned(line, record.Born) ||
      !take(line, ", ") || !takeNumber(line, record.Size) || !take(line, " bytes, hash ") || line.size() != 16 + 2 ||
      !takeNumber(line, record.Hash, 16) || line != "\r\n")
    return std::nullopt;
  return record;
}

}  // namespace orv
