/*
 * Reads files and examines paths in ways common to every platform, on top of the platform's
 * openRegularFile and stat helpers. readToEnd and digestToEnd share readBlocks, which hands each
 * 64 KiB block to a callback. The callback feeds ContentHasher, so the hash comes from the same
 * pass that reads or counts the bytes. readFile opens through openRegularFile, which refuses
 * anything but a regular file, and turns a refusal with no system error into an errno code. The
 * rest compares FileStat values, splits paths, and reduces the host name to characters fit for a
 * file name.
 */
#include "storage/file_access.h"

#include <cerrno>
#include <filesystem>
#include <utility>

#include "storage/native_path.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace orv {

namespace fs = std::filesystem;

const char* fileKindText(FileKind kind) {
  switch (kind) {
    case FileKind::Missing: return "missing";
    case FileKind::Regular: return "a regular file";
    case FileKind::Folder: return "a folder";
    case FileKind::Fifo: return "a FIFO (named pipe)";
    case FileKind::CharacterDevice: return "a character device";
    case FileKind::BlockDevice: return "a block device";
    case FileKind::Socket: return "a socket";
    case FileKind::Other: return "not a regular file";
  }
  // Reached only for a value that matches none of the enumerators.
  return "not a regular file";
}

namespace {

// Reads `file` to its end in blocks, each handed to `take` while it is in the cache; the system's error
// when the reading broke off.
template <typename Take>
SystemError readBlocks(std::FILE* file, Take&& take) {
  // The block buffer sits on the stack, and each block is passed on before the next read
  // overwrites it.
  char block[64 * 1024];
  for (;;) {
    // errno is reset so that a value left by an earlier call is not taken as this read's error.
    errno = 0;
    const std::size_t got = std::fread(block, 1, sizeof block, file);
    const int error = errno;
    // A short or empty block is passed on too, so that the last bytes are counted before the end
    // or the failure is decided.
    take(std::string_view(block, got));
    // A full block may have more after it. Only a short read leads to the checks below.
    if (got == sizeof block) continue;
    // A read that ends before the end of the file has failed, also where the C library leaves the error
    // flag clear (some do for a stream that cannot be read at all).
    if (std::ferror(file) != 0 || std::feof(file) == 0) return errnoError(error != 0 ? error : EIO);
    return {};
  }
}

}  // namespace

FileContent readToEnd(std::FILE* file, std::uint64_t expectedSize, std::string room) {
  FileContent content;
  std::string& bytes = content.Bytes;
  bytes = std::move(room);
  bytes.clear();
  // An expectedSize of 0 means unknown, and no room is reserved; a size too large for a string is
  // also skipped.
  if (expectedSize > 0 && expectedSize < bytes.max_size()) bytes.reserve(static_cast<std::size_t>(expectedSize));
  ContentHasher hasher;
  content.Error = readBlocks(file, [&](std::string_view block) {
    hasher.update(block);
    bytes.append(block);
  });
  content.Hash = hasher.value();
  return content;
}

ContentDigest digestToEnd(std::FILE* file) {
  ContentDigest digest;
  ContentHasher hasher;
  digest.Error = readBlocks(file, [&](std::string_view block) {
    hasher.update(block);
    digest.Size += block.size();
  });
  digest.Hash = hasher.value();
  return digest;
}

FileContent readFile(const std::string& path) {
  FileStat stat;
  SystemError error;
  const FileHandle file = openRegularFile(path, stat, error);
  // stat.Size comes from the look taken at open, and readToEnd grows past it if the file grew.
  if (file) return readToEnd(file.get(), stat.Size);
  FileContent content;
  // openRegularFile may refuse a folder or a device with error code 0. That refusal becomes EISDIR
  // for a folder and EINVAL for anything else.
  content.Error = error.Code != 0 ? error : errnoError(stat.Kind == FileKind::Folder ? EISDIR : EINVAL);
  return content;
}

std::string folderOf(const std::string& file) {
  const fs::path parent = nativePath(file).parent_path();
  // A bare name such as "orv.cfg" has an empty parent, which becomes ".".
  return parent.empty() ? std::string(".") : corePath(parent);
}

std::string nameOf(const std::string& file) { return corePath(nativePath(file).filename()); }

// Device and inode alone decide, so a file rewritten in place still counts as the same file.
bool sameFile(const FileStat& a, const FileStat& b) { return a.Device == b.Device && a.Inode == b.Inode; }

bool sameVersion(const FileStat& a, const FileStat& b) {
  return sameFile(a, b) && a.Size == b.Size && a.ModifiedNs == b.ModifiedNs;
}

std::string machineName() {
  std::string name;
#ifdef _WIN32
  char buffer[MAX_COMPUTERNAME_LENGTH + 1] = {};
  // On input the size is the buffer length. On success it becomes the name's length without the
  // terminator.
  DWORD size = sizeof buffer;
  if (::GetComputerNameA(buffer, &size)) name.assign(buffer, size);
#else
  char buffer[256] = {};
  // Passing one byte less than the buffer keeps its last zero byte, so a cut-off name stays
  // terminated.
  if (::gethostname(buffer, sizeof buffer - 1) == 0) name = buffer;
#endif
  for (char& c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.')) c = '_';
  if (name.size() > 64) name.resize(64);
  // "host" stands in when the name could not be read or was empty.
  return name.empty() ? std::string("host") : name;
}

}  // namespace orv
