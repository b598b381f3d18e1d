#include "storage/file_access.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "storage/fingerprint.h"
#include "test_support.h"

namespace orv {
namespace {

TEST(ReadToEnd, ReadsFromWhereTheFileStandsToItsEnd) {
  const test::TempDir dir;
  const std::string path = dir.file("bytes");
  std::string bytes;
  for (int i = 0; i < 50000; ++i) bytes += "line " + std::to_string(i) + "\r\n";
  bytes += std::string(3, '\0') + "\x1A after";
  test::writeBytes(path, bytes);
  const std::uint64_t left = bytes.size() - 5;
  // The size the caller expects may be stale: the file grew or shrank since it was asked.
  for (const std::uint64_t expected : {std::uint64_t{0}, left, left - 1, left + 1, left / 3, left * 2, std::uint64_t{1}}) {
    const FileHandle file(std::fopen(path.c_str(), "rb"));
    ASSERT_TRUE(file);
    ASSERT_EQ(std::fseek(file.get(), 5, SEEK_SET), 0);
    // The room of an earlier read is reused, its content dropped.
    const FileContent content = readToEnd(file.get(), expected, std::string(expected % 100000, 'r'));
    EXPECT_TRUE(content.ok()) << content.Error.Message;
    EXPECT_EQ(content.Bytes, bytes.substr(5)) << "expected " << expected;
    EXPECT_EQ(content.Hash, contentHash(content.Bytes));
  }
}

TEST(ReadToEnd, FileThatCannotBeReadSaysSo) {
  // A stream open only for writing fails every read.
  const test::TempDir dir;
  const FileHandle file(std::fopen(dir.file("out").c_str(), "wb"));
  ASSERT_TRUE(file);
  const FileContent content = readToEnd(file.get());
  EXPECT_FALSE(content.ok());
  EXPECT_NE(content.Error.Message, "");
  EXPECT_EQ(content.Bytes, "");
}

}  // namespace
}  // namespace orv
