/*
 * Tests findUnseenMarkers and mayHideMarkers, which report section markers such as [SYNC_START]
 * that a reader splitting lines at CR cannot see, because the marker follows a lone LF or a 0x1A
 * byte. Each case renders the found markers with shown() and compares a single string, so an empty
 * expectation means nothing is reported. Line numbers count CR-ended lines, and offsets count
 * bytes from the start of the text.
 */
#include "config/unseen_markers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace orv {
namespace {

// Renders each marker as its name, LF or 1A for the cause, its line and its byte offset, each
// followed by "; ", so that every field of every marker is compared at once.
std::string shown(const std::vector<UnseenMarker>& markers) {
  std::string s;
  for (const auto& m : markers)
    s += m.Marker + (m.Cause == UnseenCause::LfLineEnd ? " LF" : " 1A") + " line " + std::to_string(m.Line) + " at " +
         std::to_string(m.Offset) + "; ";
  return s;
}

TEST(UnseenMarkers, MarkersTheReaderCannotSeeAreNamedWithTheirCause) {
  struct Case {
    const char* What;
    std::string Bytes;
    std::string Expected;  // shown(...)
  };
  const std::string sync = "[SYNC_START]\r\n[MAIN]\r\nTIMER=1\r\n[END]\r\n[SYNC_END]\r\n";
  const Case cases[] = {
      {"every line ends with CR LF", sync, ""},
      {"lines end with CR alone", "[SYNC_START]\r[SYNC_END]\r", ""},
      {"no file at all", "", ""},
      {"LF alone everywhere", "[SYNC_START]\n[MAIN]\n[END]\n[SYNC_END]\n",
       "[SYNC_START] LF line 1 at 0; [SYNC_END] LF line 1 at 26; "},
      {"one section with LF line ends after CR LF ones", sync + "[TIMER_START]\n[TIMER]\n[END]\n[TIMER_END]\n",
       "[TIMER_START] LF line 6 at 50; [TIMER_END] LF line 6 at 78; "},
      {"lower case, blanks and a comment still make a marker", "x\n  [mftp_start] ; MFTP\r\n",
       "[MFTP_START] LF line 1 at 4; "},
      // An LF at the end of a line is trimmed with the blanks, and one in a comment is part of the comment.
      {"an LF after the marker alone hides nothing", "[SYNC_START]\n", ""},
      {"but what follows it in the comment is never a line", "x\r\n[mftp_start] ; MFTP\n[MFTP_END]\r\n",
       "[MFTP_END] LF line 2 at 23; "},
      {"an @ in the comment keeps the case, so a lower-case marker is none", "x\r\n[mftp_start] ;@\n", ""},
      {"text before the marker makes it no marker", "x\n x [SYNC_START]\n", ""},
      {"an LF that begins a CR-ended line is trimmed with the blanks", "a\r\n\n[SYNC_START]\r\n", ""},
      {"a marker the reader sees elsewhere is not listed", sync + "\n[SYNC_START]\n", ""},
      {"a section after a 0x1A", sync + "\x1A[TIMER_START]\r\n[TIMER_END]\r\n",
       "[TIMER_START] 1A line 6 at 51; [TIMER_END] 1A line 6 at 66; "},
      {"the end of the last section after a 0x1A",
       "[MFTP_START]\r\n[PAGE]@a\r\n\x1A"
       "PAGE=1\r\n[END]\r\n[MFTP_END]\r\n",
       "[MFTP_END] 1A line 3 at 40; "},
      {"a 0x1A at the very end hides nothing", sync + "\x1A", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(shown(findUnseenMarkers(c.Bytes)), c.Expected) << c.What;
}

// The second argument is the byte just before the text. An LF right after a CR there completes a
// CR LF and hides nothing, while an LF after any other byte, or after '\0' at the file start, is
// lone.
TEST(UnseenMarkers, OnlyLoneLfOrAByteOneACanHideMarkers) {
  EXPECT_FALSE(mayHideMarkers("a\r\nb\r\n", '\0'));
  EXPECT_FALSE(mayHideMarkers("", '\0'));
  EXPECT_TRUE(mayHideMarkers("a\nb", '\0'));
  EXPECT_TRUE(mayHideMarkers("a\x1A", '\0'));
  EXPECT_TRUE(mayHideMarkers("\n", '\0')) << "an LF at the start of the file";
  // A block may begin right after the CR of a CR LF.
  EXPECT_FALSE(mayHideMarkers("\nabc", '\r'));
  EXPECT_TRUE(mayHideMarkers("\nabc", 'x'));
}

}  // namespace
}  // namespace orv
