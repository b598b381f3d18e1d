/*
 * Tests the orvcfg command-line tool's commands (dump, format, check) and its handling of bad
 * command lines. Most cases run the tool in process through runCli; the CliProgramTest cases also
 * start the built program as a child process through runProgram and compare the two runs. Dump
 * output is parsed by the strict JsonReader and compared by structure with expectSameJson. Check
 * output is split into findings by parseFindings and matched by expectFindings. Format output is
 * compared byte for byte with the example file or with what editorSaveBytes builds from the config
 * library. Nearly every case also confirms that the input file's bytes and mode are unchanged
 * afterwards.
 */
#include "cli.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli_test_support.h"
#include "config/config_file.h"
#include "config/reader.h"
#include "config/sync_fields.h"
#include "config/writer.h"
#include "test_support.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace orv {
namespace {

using test::cp;
using test::crlf;
using test::TempDir;

// ---------------------------------------------------------------------------------------------------------
// Helpers

// The orvcfg-cli program itself, run as a shell runs it with its standard output and error sent to files:
// what it prints there is what a script gets, byte for byte.
Result runProgram(const std::vector<std::string>& args, const TempDir& dir) {
  // The path is resolved once against the test's current directory, so execv and CreateProcessW
  // get a path that does not depend on where the child starts, and the error message shows the
  // full path.
  const std::string program = std::filesystem::absolute(ORVCFG_CLI_PROGRAM).string();
  // Both capture files live in the caller's TempDir and are removed before returning, so the
  // directory holds only what the test itself put there.
  const std::string outPath = dir.file("stdout"), errPath = dir.file("stderr");
  Result r;
#ifdef _WIN32
  // The arguments are the core's text, code page 1250, whatever the machine's ANSI code page.
  auto wide = [](const std::string& text) {
    // The first call passes no buffer and returns the number of wide characters needed; the second
    // call fills a string of exactly that size. An empty text gives size 0 and an empty wide
    // string.
    constexpr UINT CodePage = 1250;
    std::wstring w(static_cast<std::size_t>(
                       MultiByteToWideChar(CodePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0)),
                   L'\0');
    MultiByteToWideChar(CodePage, 0, text.data(), static_cast<int>(text.size()), w.data(), static_cast<int>(w.size()));
    return w;
  };
  // The arguments here hold no quotes and end in no backslash, so quoting each one is enough.
  std::wstring commandLine = L"\"" + wide(program) + L"\"";
  // Every argument is wrapped in quotes, so an empty argument still reaches the child as an
  // argument of its own.
  for (const std::string& arg : args) commandLine += L" \"" + wide(arg) + L"\"";
  // The TRUE inherit flag marks the two file handles as inheritable. Together with bInheritHandles
  // TRUE in CreateProcessW, this is what lets the child write to them as its standard output and
  // error.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  auto create = [&](const std::string& path) {
    // CREATE_ALWAYS truncates a file left over from an earlier run, so each run reads only its own
    // output.
    return CreateFileW(wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
  };
  HANDLE out = create(outPath), err = create(errPath);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  // Standard input is the test process's own; the tool is never fed input through it.
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process{};
  // Under Wine, in a fresh prefix with another test program running beside it, a start has been seen to
  // fail once and succeed when tried again; a program that cannot start at all still fails after the last
  // try, with the cause.
  BOOL started = FALSE;
  DWORD cause = 0;
  // There are at most three tries with 500 ms between them. cause keeps the error of the last
  // failed try for the exception message.
  for (int attempt = 0; attempt < 3 && !started; ++attempt) {
    if (attempt > 0) Sleep(500);
    started =
        CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    if (!started) cause = GetLastError();
  }
  // The parent closes its copies whether or not the start succeeded. The child keeps its own
  // inherited copies, so the files close when the child exits.
  CloseHandle(out);
  CloseHandle(err);
  if (!started) throw std::runtime_error("cannot start " + program + " (error " + std::to_string(cause) + ")");
  // The wait has no timeout: a child that hangs also hangs the test.
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  // Both handles in PROCESS_INFORMATION belong to the caller and must each be closed.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  r.code = static_cast<int>(code);
#else
  // The argument array points into program and args, which both outlive the exec. execv needs the
  // terminating null pointer pushed at the end. The const_cast only satisfies execv's signature;
  // the strings are not written.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  // After fork the child is a copy of the test process. Between fork and exec it only redirects
  // descriptors; on any failure it leaves with _exit, so no destructors, atexit handlers or
  // buffered test output run a second time.
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("cannot fork");
  if (child == 0) {
    // The files are opened in the child, so only the child's descriptors 1 and 2 are redirected.
    // O_TRUNC clears a file left from before.
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // A failed open, dup2 or exec ends the child with 127. The parent then sees code 127 and empty
    // output instead of a test process running on in the child.
    if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(127);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  // waitpid is called again until it reports the child, for example after an interruption by a
  // signal.
  while (::waitpid(child, &status, 0) < 0) {
  }
  // A child ended by a signal gives -1, which no exit status in the range 0 to 255 can match.
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
  // The files are read only after the child has ended, so all of its output is in them.
  r.out = test::readBytes(outPath);
  r.err = test::readBytes(errPath);
  std::filesystem::remove(outPath);
  std::filesystem::remove(errPath);
  return r;
}

// Splits text at each occurrence of separator, which must not be empty. A trailing separator adds
// no empty last piece, but an empty piece between two separators is kept. For example,
// "a\r\n\r\nb\r\n" gives {"a", "", "b"}, and "" gives no lines.
std::vector<std::string> splitLines(const std::string& text, const std::string& separator) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find(separator, start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + separator.size();
  }
  return lines;
}

// Only the bytes a to z change. Bytes of 0x80 and above, such as the UTF-8 of Czech letters, fail
// the range test (char may even be negative) and are left as they are.
std::string asciiUpperCopy(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// Ignores case only for ASCII letters. An empty part always matches, which is how Expected uses ""
// for anything.
bool containsNoCase(const std::string& text, const std::string& part) {
  return asciiUpperCopy(text).find(asciiUpperCopy(part)) != std::string::npos;
}

// ---------------------------------------------------------------------------------------------------------
// A small strict JSON reader, enough to check the dump's keys, types and values without caring how the
// output is laid out.

struct Json {
  // Only the members that belong to kind are filled. A default Json is Null, which is exactly what
  // parseValue returns for the literal null.
  enum class Kind { Null, Bool, Number, String, Array, Object };
  Kind kind = Kind::Null;
  // Meaningful only when kind is Bool.
  bool boolean = false;
  std::string text;                 // a string's UTF-8 bytes, or a number's literal
  std::vector<Json> items;          // array elements, or object values
  std::vector<std::string> keys;    // object keys, parallel to items
};

// A recursive-descent reader over text it does not own; the viewed string must outlive the reader.
// m_pos is its only state: every helper reads at it and moves it forward, and every error throws
// std::runtime_error naming the offset reached.
class JsonReader {
public:
  explicit JsonReader(std::string_view text) : m_text(text) {}

  // The whole text must be one value with only whitespace after it, so "{} x" throws.
  Json document() {
    Json value = parseValue();
    skipSpace();
    if (m_pos != m_text.size()) fail("text after the value");
    return value;
  }

private:
  // [[noreturn]] lets parseValue end in fail() without a return statement.
  [[noreturn]] void fail(const std::string& why) const {
    throw std::runtime_error("JSON: " + why + " at offset " + std::to_string(m_pos));
  }
  // Skips only the four whitespace characters that JSON allows.
  void skipSpace() {
    while (m_pos < m_text.size() &&
           (m_text[m_pos] == ' ' || m_text[m_pos] == '\n' || m_text[m_pos] == '\r' || m_text[m_pos] == '\t'))
      ++m_pos;
  }
  // Yields '\0' at the end of the text. No branch of parseValue accepts '\0', so a premature end
  // falls through to an error.
  char peek() const { return m_pos < m_text.size() ? m_text[m_pos] : '\0'; }
  void expect(char c) {
    if (peek() != c) fail(std::string("expected '") + c + "'");
    ++m_pos;
  }
  // Consumes the word only when it matches in full. substr clamps at the end of the text, so "tru"
  // at the end simply returns false.
  bool literal(std::string_view word) {
    if (m_text.substr(m_pos, word.size()) != word) return false;
    m_pos += word.size();
    return true;
  }

  // Chooses the kind of value from its first non-space character.
  Json parseValue() {
    skipSpace();
    Json v;
    const char c = peek();
    // Keys and values are pushed in file order as parallel vectors. A repeated key is kept rather
    // than merged, so expectSameJson can report it.
    if (c == '{') {
      v.kind = Json::Kind::Object;
      ++m_pos;
      skipSpace();
      if (peek() == '}') {
        ++m_pos;
        return v;
      }
      // Each member needs a quoted key, so a trailing comma as in {"a": 1,} fails inside
      // parseString.
      while (true) {
        skipSpace();
        std::string key = parseString();
        skipSpace();
        expect(':');
        v.keys.push_back(std::move(key));
        v.items.push_back(parseValue());
        skipSpace();
        if (peek() == ',') {
          ++m_pos;
          continue;
        }
        expect('}');
        return v;
      }
    }
    // After a comma another value must follow, so a trailing comma as in [1,] reaches "unexpected
    // character".
    if (c == '[') {
      v.kind = Json::Kind::Array;
      ++m_pos;
      skipSpace();
      if (peek() == ']') {
        ++m_pos;
        return v;
      }
      while (true) {
        v.items.push_back(parseValue());
        skipSpace();
        if (peek() == ',') {
          ++m_pos;
          continue;
        }
        expect(']');
        return v;
      }
    }
    if (c == '"') {
      v.kind = Json::Kind::String;
      v.text = parseString();
      return v;
    }
    // Matching is by prefix only: "trueX" returns Bool here, and the leftover X fails later in the
    // caller or in document().
    if (literal("true")) {
      v.kind = Json::Kind::Bool;
      v.boolean = true;
      return v;
    }
    if (literal("false")) {
      v.kind = Json::Kind::Bool;
      return v;
    }
    if (literal("null")) return v;
    // Accepts an optional minus and at least one digit. Leading zeros pass, so "007" is kept as
    // the text "007" and does not compare equal to "7".
    if (c == '-' || (c >= '0' && c <= '9')) {
      v.kind = Json::Kind::Number;
      const std::size_t start = m_pos;
      if (peek() == '-') ++m_pos;
      if (!(peek() >= '0' && peek() <= '9')) fail("digit expected");
      while (peek() >= '0' && peek() <= '9') ++m_pos;
      if (peek() == '.' || peek() == 'e' || peek() == 'E') fail("only integers are expected in the dump");
      // The literal is kept as text, so values such as 2147483647 or -7 are compared exactly, with
      // no conversion that could overflow.
      v.text = std::string(m_text.substr(start, m_pos - start));
      return v;
    }
    // fail() throws, so control never leaves the end of this function.
    fail("unexpected character");
  }

  static void appendUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  // Reads exactly four hex digits in either case, for example "00e9" gives 0xE9. It fails if fewer
  // than four characters remain or if any of them is not hex.
  unsigned hex4() {
    if (m_pos + 4 > m_text.size()) fail("short \\u escape");
    unsigned value = 0;
    for (int i = 0; i < 4; ++i) {
      const char h = m_text[m_pos++];
      value <<= 4;
      if (h >= '0' && h <= '9')
        value |= static_cast<unsigned>(h - '0');
      else if (h >= 'a' && h <= 'f')
        value |= static_cast<unsigned>(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F')
        value |= static_cast<unsigned>(h - 'A' + 10);
      else
        fail("bad \\u escape");
    }
    return value;
  }

  // Returns the decoded bytes without the quotes. Bytes of 0x80 and above are copied unchanged, so
  // UTF-8 text passes through. Control characters below 0x20 must arrive escaped.
  std::string parseString() {
    expect('"');
    std::string out;
    while (true) {
      if (m_pos >= m_text.size()) fail("unterminated string");
      const char c = m_text[m_pos++];
      if (c == '"') return out;
      if (static_cast<unsigned char>(c) < 0x20) fail("raw control character in a string");
      if (c != '\\') {
        out += c;
        continue;
      }
      if (m_pos >= m_text.size()) fail("unterminated escape");
      const char e = m_text[m_pos++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          unsigned cp = hex4();
          if (cp >= 0xD800 && cp < 0xDC00) {
            if (!literal("\\u")) fail("lone high surrogate");
            const unsigned low = hex4();
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          }
          appendUtf8(out, cp);
          break;
        }
        default: fail("unknown escape");
      }
    }
  }

  std::string_view m_text;
  std::size_t m_pos = 0;
};

// Throws on any malformed or trailing text; the temporary reader is discarded after the call.
Json parseJson(std::string_view text) { return JsonReader(text).document(); }

// Gives the names used in kind-mismatch messages. The final return is reached only for a value
// outside the enum.
const char* kindName(Json::Kind k) {
  switch (k) {
    case Json::Kind::Null: return "null";
    case Json::Kind::Bool: return "bool";
    case Json::Kind::Number: return "number";
    case Json::Kind::String: return "string";
    case Json::Kind::Array: return "array";
    case Json::Kind::Object: return "object";
  }
  return "?";
}

// Compares two documents: the same kinds, the same values, and objects with exactly the same keys (each
// once). Every difference is reported with its path.
void expectSameJson(const Json& expected, const Json& actual, const std::string& path = "$") {
  // On a kind mismatch this path reports once and goes no deeper.
  if (expected.kind != actual.kind) {
    ADD_FAILURE() << path << ": expected a " << kindName(expected.kind) << ", got a " << kindName(actual.kind);
    return;
  }
  switch (expected.kind) {
    case Json::Kind::Null: return;
    case Json::Kind::Bool:
      EXPECT_EQ(expected.boolean, actual.boolean) << path;
      return;
    case Json::Kind::Number:
    case Json::Kind::String:
      EXPECT_EQ(expected.text, actual.text) << path;
      return;
    case Json::Kind::Array:
      // A length mismatch is reported once, and no element is compared, to avoid a cascade of
      // shifted differences.
      if (expected.items.size() != actual.items.size()) {
        ADD_FAILURE() << path << ": expected " << expected.items.size() << " elements, got " << actual.items.size();
        return;
      }
      for (std::size_t i = 0; i < expected.items.size(); ++i)
        expectSameJson(expected.items[i], actual.items[i], path + "[" + std::to_string(i) + "]");
      return;
    case Json::Kind::Object:
      // This first pass looks at actual keys only. A key that appears twice is reported at each
      // occurrence, each time with the count 2; any key the expected object lacks is reported as
      // unexpected. Key order never matters.
      for (std::size_t i = 0; i < actual.keys.size(); ++i) {
        int seen = 0;
        for (const auto& k : actual.keys) seen += k == actual.keys[i] ? 1 : 0;
        if (seen > 1) ADD_FAILURE() << path << ": key \"" << actual.keys[i] << "\" occurs " << seen << " times";
        bool known = false;
        for (const auto& k : expected.keys) known = known || k == actual.keys[i];
        if (!known) ADD_FAILURE() << path << ": unexpected key \"" << actual.keys[i] << "\"";
      }
      // The second pass takes each expected key, finds its first occurrence in actual, and
      // compares the values under a path such as $.mftpJobs[1].name.
      for (std::size_t i = 0; i < expected.keys.size(); ++i) {
        std::size_t j = 0;
        while (j < actual.keys.size() && actual.keys[j] != expected.keys[i]) ++j;
        if (j == actual.keys.size()) {
          ADD_FAILURE() << path << ": missing key \"" << expected.keys[i] << "\"";
          continue;
        }
        expectSameJson(expected.items[i], actual.items[j], path + "." + expected.keys[i]);
      }
      return;
  }
}

// The expected JSON is parsed first, so a malformed test document is blamed on the test rather
// than on the output. An ASSERT here returns only from this helper, and the caller's test goes on.
void expectDump(const std::string& expectedJson, const std::string& output) {
  Json expected, actual;
  ASSERT_NO_THROW(expected = parseJson(expectedJson)) << "expected JSON of the test";
  ASSERT_NO_THROW(actual = parseJson(output)) << output;
  expectSameJson(expected, actual);
}

// The record as the editor creates it, with empty lists.
std::string createdDump(bool editable) {
  return std::string("{\"editable\": ") + (editable ? "true" : "false") +
         R"(, "main": {"net": "00000000", "card": "000000000000", "socket": "", "timer": 0, "initTime": "",
            "language": "\u0000", "loopDelay": 0, "errorLogLimit": 0},
            "folders": [], "timerJobs": [], "importJobs": [], "mftpJobs": []})";
}

// A synchronizer section that was read, but without any [MAIN] key: the section's starting values.
constexpr const char* SectionDefaultsDump =
    R"({"editable": true, "main": {"net": "00000000", "card": "000000000000", "socket": "0000", "timer": 30000,
        "initTime": "01:30", "language": " ", "loopDelay": 150, "errorLogLimit": 150},
        "folders": [], "timerJobs": [], "importJobs": [], "mftpJobs": []})";

// ---------------------------------------------------------------------------------------------------------
// Command line

TEST(CliUsageTest, WrongCommandLinesFailWithAMessage) {
  TempDir dir;
  const std::string file = copyTo(dir, examplePath());
  // Covers no arguments, an unknown command, the command in upper case, a missing file, an extra
  // file, unknown options before and after the file, and a bare file. Each must exit non-zero and
  // not with the warnings code, must write its message to standard error, and must print nothing
  // on standard output.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"frobnicate", file},
      {"DUMP", file},
      {"dump"},
      {"format"},
      {"check"},
      {"dump", file, file},
      {"--bogus"},
      {"dump", file, "--bogus"},
      {"check", "-x", file},
      {file},
  };
  const std::string before = test::readBytes(file);
  for (const auto& args : cases) {
    std::string shown;
    // Bracketing each argument keeps empty and spaced arguments visible in the trace, for example
    // "[dump] [/tmp/x/orv.cfg] ".
    for (const auto& a : args) shown += "[" + a + "] ";
    SCOPED_TRACE(shown);
    const Result r = runCli(args);
    EXPECT_NE(r.code, 0);
    EXPECT_NE(r.code, cli::ExitWarnings) << "1 is kept for check's warnings";
    EXPECT_FALSE(r.err.empty());
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
  // None of the rejected command lines may have touched the file.
  EXPECT_EQ(test::readBytes(file), before);
  EXPECT_EQ(test::modeOf(file), test::keptMode(0644));
}

TEST(CliUsageTest, HelpAndVersion) {
  const Result help = runCli({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_TRUE(help.err.empty()) << help.err;
  // The help text must mention every command, the in-place option, the version option and the
  // environment variable that fixes the header time.
  for (const char* word : {"dump", "format", "check", "--in-place", "--version", "SOURCE_DATE_EPOCH"})
    EXPECT_NE(help.out.find(word), std::string::npos) << word;

  const Result version = runCli({"--version"});
  EXPECT_EQ(version.code, 0);
  EXPECT_TRUE(version.err.empty()) << version.err;
  ASSERT_FALSE(version.out.empty());
  EXPECT_NE(version.out.find("orvcfg-cli"), std::string::npos) << version.out;
  // The version line must name the tool, hold at least one digit and end with a newline.
  EXPECT_NE(version.out.find_first_of("0123456789"), std::string::npos) << version.out;
  EXPECT_EQ(version.out.back(), '\n');
}

// ---------------------------------------------------------------------------------------------------------
// dump

TEST(CliDumpTest, EveryKindOfItemWithCzechNames) {
  TempDir dir;
  // A mode other than 0644 makes it visible if dump resets the file's mode.
  const std::string file = copyTo(dir, test::dataFile("cli_dump_all_kinds.cfg"), 0640);
  const std::string before = test::readBytes(file);
  const Result r = runCli({"dump", file});
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(r.err.empty()) << r.err;
  expectDump(test::readBytes(test::dataFile("cli_dump_all_kinds.json")), r.out);
  // The lock was taken and released around each section, and nothing else changed.
  EXPECT_EQ(test::modeOf(file), test::keptMode(0640));
  EXPECT_EQ(test::readBytes(file), before);
}

TEST(CliDumpTest, StartingValuesLockAndEscapes) {
  const test::ShortLockWait wait;  // a lock that stays held: no need to wait the two seconds
  struct Case {
    const char* what;
    std::string content;
    unsigned mode;
    std::string expectedJson;
  };
  const std::string allKinds = test::readBytes(test::dataFile("cli_dump_all_kinds.cfg"));
  // When the owner lacks write permission, nothing is read and the record stays as created,
  // view-only, whatever other users may do. Keys in [MAIN] override only their own fields. For
  // example, KAVREN NET=ff comes out as "FF000000", LANGUAGE=x as "X", and TIMER=-1 is kept, while
  // every other field keeps the section's starting value.
  const std::vector<Case> cases = {
      {"read-only file: nothing read, view-only", allKinds, 0444, createdDump(false)},
      {"read-only with execute bits", allKinds, 0555, createdDump(false)},
      {"owner cannot write although others can", allKinds, 0466, createdDump(false)},
      {"empty file", "", 0644, createdDump(true)},
      {"no section at all", crlf({"just some text", "[MAIN]", "TIMER=5000"}), 0644, createdDump(true)},
      // Nothing is read, and the sections that are there for a tool that ends lines at LF make it view-only.
      {"LF line ends make one line and no section", "[SYNC_START]\n[MAIN]\nTIMER=5000\n[END]\n[SYNC_END]\n", 0644,
       createdDump(false)},
      {"synchronizer section without [MAIN]", crlf({"[SYNC_START]", "[SYNC_END]"}), 0644, SectionDefaultsDump},
      {"[MAIN] with a few keys keeps the others' starting values",
       crlf({"[SYNC_START]", "[MAIN]", "LANGUAGE=x", "TIMER=-1", "KAVREN NET=ff", "[END]", "[SYNC_END]"}), 0644,
       R"({"editable": true, "main": {"net": "FF000000", "card": "000000000000", "socket": "0000", "timer": -1,
           "initTime": "01:30", "language": "X", "loopDelay": 150, "errorLogLimit": 150},
           "folders": [], "timerJobs": [], "importJobs": [], "mftpJobs": []})"},
      {"names with control characters, quotes, backslashes and undefined code page bytes",
       crlf({"[MFTP_START]", "[PAGE]    @Tab\there \\ \"q\"", "PAGE=1", "INTERVAL=2", "[END]",
             "[PAGE]    @\x81" + cp("Šíp") + "\x98", "PAGE=-7", "INTERVAL=$7fffffff", "[END]", "[MFTP_END]"}),
       0644,
       R"({"editable": true, "main": {"net": "00000000", "card": "000000000000", "socket": "", "timer": 0,
           "initTime": "", "language": "\u0000", "loopDelay": 0, "errorLogLimit": 0},
           "folders": [], "timerJobs": [], "importJobs": [],
           "mftpJobs": [{"name": "Tab\there \\ \"q\"", "page": 1, "interval": 2},
                        {"name": "\u0081Šíp\u0098", "page": -7, "interval": 2147483647}]})"},
  };
  // Each case gets a fresh directory, so a lock or a mode from one case cannot affect the next.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string file = writeFile(dir, c.content, c.mode);
    const Result r = runCli({"dump", file});
    EXPECT_EQ(r.code, 0);
    expectDump(c.expectedJson, r.out);
    // A view-only editor never touches the attribute; an editable one leaves it as it found it.
    EXPECT_EQ(test::modeOf(file), test::keptMode(c.mode));
    EXPECT_EQ(test::readBytes(file), c.content);
  }
}

// A missing file exits with 2, prints nothing on standard output, names the path on standard
// error, and is not created by dump.
TEST(CliDumpTest, MissingFileIsAnError) {
  TempDir dir;
  const std::string file = dir.file("orv.cfg");
  const Result r = runCli({"dump", file});
  EXPECT_EQ(r.code, 2);
  EXPECT_TRUE(r.out.empty()) << r.out;
  EXPECT_NE(r.err.find(file), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(file));
}

// ---------------------------------------------------------------------------------------------------------
// format

constexpr const char* ExampleEpoch = "1765843200";  // 16.12.2025 00:00:00 UTC, the stamp of examples/orv.cfg
constexpr const char* SomeEpoch = "1704164645";     // 02.01.2024 03:04:05 UTC

// Parses the decimal epoch string and breaks it into UTC fields. gmtime_s and gmtime_r take their
// arguments in opposite orders, and both fill the caller's tm.
std::tm utcTime(const char* epoch) {
  const auto t = static_cast<std::time_t>(std::stoll(epoch));
  std::tm tm{};
#ifdef _WIN32
  ::gmtime_s(&tm, &t);
#else
  ::gmtime_r(&t, &tm);
#endif
  return tm;
}

// What the editor would save right after start-up: load, record to fields, the check before saving (which
// may pad fields), then the writer.
std::string editorSaveBytes(const std::string& source, const std::tm& time) {
  // Works on a copy in a directory of its own, so the source path is never passed to the loader.
  TempDir dir;
  const std::string copy = copyTo(dir, source);
  TCfgModel model;
  // These are EXPECTs, not ASSERTs: a failure is reported but the bytes are still returned, and
  // the caller's comparison then fails too.
  EXPECT_TRUE(LoadConfig(copy, model).editable());
  TSyncFields fields = LoadSyncControls(model.Main);
  // The test requires ValidateSyncFields to return no value, meaning the fields pass the check
  // before saving.
  EXPECT_FALSE(ValidateSyncFields(fields).has_value());
  // The time is passed in explicitly, so the header matches what format prints under
  // SOURCE_DATE_EPOCH.
  return formatConfig(model, fields, time);
}

TEST(CliFormatTest, CanonicalExampleComesOutByteForByte) {
  // Fixing both TZ and the epoch makes the header line equal to the example's own, so the whole
  // output can equal the file.
  ScopedEnv tz("TZ", "UTC");
  ScopedEnv epoch("SOURCE_DATE_EPOCH", ExampleEpoch);
  TempDir dir;
  const std::string file = copyTo(dir, examplePath());
  const Result r = runCli({"format", file});
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(r.err.empty()) << r.err;
  EXPECT_EQ(r.out, test::readBytes(examplePath()));
  EXPECT_EQ(test::modeOf(file), test::keptMode(0644));
}

TEST(CliFormatTest, PrintsWhatTheEditorWouldSave) {
  ScopedEnv tz("TZ", "UTC");
  ScopedEnv epoch("SOURCE_DATE_EPOCH", SomeEpoch);
  const std::string source = test::dataFile("cli_dump_all_kinds.cfg");
  TempDir dir;
  const std::string file = copyTo(dir, source);
  const Result r = runCli({"format", file});
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(r.err.empty()) << r.err;
  // The tool's output must match the library path of load, fields, check and writer, byte for
  // byte.
  EXPECT_EQ(r.out, editorSaveBytes(source, utcTime(SomeEpoch)));
  EXPECT_EQ(test::readBytes(file), test::readBytes(source)) << "format without --in-place writes nothing";

  // The header stamp is the sixth line (index 5), written as day.month.year hours:minutes:seconds.
  const auto lines = splitLines(r.out, "\r\n");
  ASSERT_GT(lines.size(), 6u);
  EXPECT_EQ(lines[5], "; Configuration created at 02.01.2024 03:04:05");
  // A few lines worked out by hand from the file, independent of the formatter.
  for (const std::string& line : {
           std::string("[FOLDER]    @") + cp("Zprávy \"ranní\""),
           std::string("WORKING DIR=") + cp("c:\\orv\\zprávy"),
           std::string("PAGES=100..199 MASK=*.pg"),
           std::string("PAGES=300 MASK="),
           std::string("[FOLDER]    @#2"),
           std::string("PAGES=420 MASK=doprava.pg"),
           std::string("KAVREN NET=0A0B0C0D"),
           std::string("KAVREN CARD=00C0DF1A2B3C"),
           std::string("KAVREN SOCKET=80A0"),
           std::string("TIMER=5000"),
           std::string("INIT TIME=07:45"),
           std::string("LANGUAGE=C"),
           std::string("ERROR LOG LIMIT=150"),
           std::string("*/15 * 1-5 * * D /srv/tmp     @") + cp("Úklid dočasných souborů"),
           std::string("0 2 * * * C /a /b    @#2"),
           std::string("X/5 6,12,18 * 1,15 * M /in /out    @") + cp("Přesun@noc"),
           std::string("SOURCE=/import/kultura"),
           std::string("PAGE=540"),
           std::string("INTERVAL=60"),
       }) {
    EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
  }
}

TEST(CliFormatTest, PadsTheTimeFieldsAsTheCheckBeforeSavingDoes) {
  ScopedEnv tz("TZ", "UTC");
  ScopedEnv epoch("SOURCE_DATE_EPOCH", SomeEpoch);
  TempDir dir;
  const std::string file =
      writeFile(dir, crlf({"[SYNC_START]", "[MAIN]", "INIT TIME=7:5", "KAVREN SOCKET=", "[END]", "[SYNC_END]"}));
  const Result r = runCli({"format", file});
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("\r\nINIT TIME=07:05\r\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\r\nKAVREN SOCKET=\r\n"), std::string::npos) << "an empty socket passes as 0";
}

TEST(CliFormatTest, HeaderTimeIsNowWithoutSourceDateEpoch) {
  ScopedEnv tz("TZ", "UTC");
  // A null value removes the variable, so the tool must fall back to the current time.
  ScopedEnv epoch("SOURCE_DATE_EPOCH", nullptr);
  TempDir dir;
  const std::string file = copyTo(dir, examplePath());
  // before and after bracket the run in whole seconds, so a stamp taken during the run lies
  // between them.
  const std::time_t before = std::time(nullptr);
  const Result r = runCli({"format", file});
  const std::time_t after = std::time(nullptr);
  ASSERT_EQ(r.code, 0) << r.err;
  const auto lines = splitLines(r.out, "\r\n");
  ASSERT_GT(lines.size(), 6u);
  const std::string prefix = "; Configuration created at ";
  ASSERT_EQ(lines[5].substr(0, prefix.size()), prefix);
  std::tm tm{};
  // %2d reads at most two digits, so "16.12.2025 00:00:00" fills all six fields. The month is
  // 1-based and the year is full, which is why they are adjusted below before conversion.
  ASSERT_EQ(std::sscanf(lines[5].c_str() + prefix.size(), "%2d.%2d.%4d %2d:%2d:%2d", &tm.tm_mday, &tm.tm_mon,
                        &tm.tm_year, &tm.tm_hour, &tm.tm_min, &tm.tm_sec),
            6)
      << lines[5];
  // The stamp must be exactly 19 characters: 2+1+2+1+4 for the date, 1 space, and 2+1+2+1+2 for
  // the time.
  EXPECT_EQ(lines[5].size(), prefix.size() + 19) << lines[5];
  tm.tm_mon -= 1;
  tm.tm_year -= 1900;
#ifdef _WIN32
  // _mkgmtime and timegm read the fields as UTC whatever TZ holds, which matches the UTC header.
  const std::time_t stamped = ::_mkgmtime(&tm);
#else
  const std::time_t stamped = ::timegm(&tm);
#endif
  EXPECT_GE(stamped, before);
  EXPECT_LE(stamped, after);
  // Everything but line 6 is the example itself.
  const auto example = splitLines(test::readBytes(examplePath()), "\r\n");
  // The output must have the same number of lines as the example.
  ASSERT_EQ(lines.size(), example.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i == 5) continue;
    EXPECT_EQ(lines[i], example[i]) << "line " << i + 1;
  }
}

TEST(CliFormatTest, InvalidMainSettingsExitThreeNamingTheField) {
  // No TZ is set here because a refused format prints no header.
  ScopedEnv epoch("SOURCE_DATE_EPOCH", SomeEpoch);
  struct Case {
    std::string line;
    std::vector<std::string> names;  // the page's field or the file's key, either names it
  };
  const std::vector<Case> cases = {
      {"KAVREN SOCKET=80g0", {"Socket", "KAVREN SOCKET"}},
      {"KAVREN SOCKET=80 60", {"Socket", "KAVREN SOCKET"}},
      {"INIT TIME=25:00", {"Ck1", "INIT TIME"}},
      {"INIT TIME=ab:00", {"Ck1", "INIT TIME"}},
      {"INIT TIME=12:60", {"Ck2", "INIT TIME"}},
      {"INIT TIME=-1:30", {"Ck1", "INIT TIME"}},
  };
  for (const auto& c : cases) {
    for (bool inPlace : {false, true}) {
      SCOPED_TRACE(c.line + (inPlace ? " --in-place" : ""));
      TempDir dir;
      // The valid socket and init time lines come first, so the only line that can cause the
      // refusal is the case's own.
      const std::string content = crlf({"[SYNC_START]", "[MAIN]", "KAVREN SOCKET=8060", "INIT TIME=01:30",
                                        c.line, "[END]", "[SYNC_END]"});
      const std::string file = writeFile(dir, content, 0640);
      std::vector<std::string> args = {"format", file};
      if (inPlace) args.push_back("--in-place");
      const Result r = runCli(args);
      // Exit code 3 means settings the check before saving refuses. Nothing is printed on standard
      // output, and the file keeps its bytes and mode both with and without --in-place.
      EXPECT_EQ(r.code, 3);
      EXPECT_TRUE(r.out.empty()) << r.out;
      bool named = false;
      // Either the page's field name or the file's key is enough.
      for (const auto& name : c.names) named = named || r.err.find(name) != std::string::npos;
      EXPECT_TRUE(named) << r.err;
      EXPECT_EQ(test::readBytes(file), content);
      EXPECT_EQ(test::modeOf(file), test::keptMode(0640));
    }
  }
}

TEST(CliFormatTest, InPlaceRewritesTheFileAndKeepsItsMode) {
  ScopedEnv tz("TZ", "UTC");
  ScopedEnv epoch("SOURCE_DATE_EPOCH", SomeEpoch);
  const std::string source = test::dataFile("cli_dump_all_kinds.cfg");
  // The expected bytes do not depend on the mode, so they are built once before the loop.
  const std::string expected = editorSaveBytes(source, utcTime(SomeEpoch));
  for (unsigned mode : {0640u, 0664u, 0600u}) {
    SCOPED_TRACE(mode);
    TempDir dir;
    const std::string file = copyTo(dir, source, mode);
    const Result r = runCli({"format", file, "--in-place"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_EQ(test::readBytes(file), expected);
    EXPECT_EQ(test::modeOf(file), test::keptMode(mode));
    // Nothing left behind beside it.
    std::size_t entries = 0;
    // The loop variable is unused; the loop only counts. Exactly one entry means no temporary or
    // backup file was left behind.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1u);
  }
}

TEST(CliFormatTest, LockedOrMissingFileExitsTwoAndIsLeftAlone) {
  const test::ShortLockWait wait;  // a lock that stays held: no need to wait the two seconds
  ScopedEnv epoch("SOURCE_DATE_EPOCH", SomeEpoch);
  const std::string content = test::readBytes(examplePath());
  // Unlike dump, which shows such a file as view-only and exits 0, format refuses a file its owner
  // cannot write: it exits with 2 whether or not --in-place is given.
  for (unsigned mode : {0444u, 0440u, 0555u}) {
    for (bool inPlace : {false, true}) {
      SCOPED_TRACE(std::to_string(mode) + (inPlace ? " --in-place" : ""));
      TempDir dir;
      const std::string file = writeFile(dir, content, mode);
      std::vector<std::string> args = {"format", file};
      if (inPlace) args.push_back("--in-place");
      const Result r = runCli(args);
      EXPECT_EQ(r.code, 2);
      // Only the first 200 characters are shown, so a failure that printed a whole file stays
      // readable.
      EXPECT_TRUE(r.out.empty()) << r.out.substr(0, 200);
      EXPECT_FALSE(r.err.empty());
      EXPECT_EQ(test::readBytes(file), content);
      EXPECT_EQ(test::modeOf(file), test::keptMode(mode));
    }
  }
  for (bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace ? "missing, --in-place" : "missing");
    TempDir dir;
    const std::string file = dir.file("orv.cfg");
    std::vector<std::string> args = {"format", file};
    if (inPlace) args.push_back("--in-place");
    const Result r = runCli(args);
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.out.empty());
    EXPECT_FALSE(r.err.empty());
    EXPECT_FALSE(std::filesystem::exists(file)) << "format must not create the file";
  }
}

// ---------------------------------------------------------------------------------------------------------
// check

struct Expected {
  std::size_t line;      // 0: any line
  std::string contains;  // compared without regard to ASCII case; "" for anything
};

// One check scenario. The content is written with mode 0644; warnings are always matched exactly,
// while notes are matched as at least or, with exactNotes, exactly.
struct CheckCase {
  const char* what;
  std::string content;
  int exitCode;
  std::vector<Expected> warnings;  // exactly these
  std::vector<Expected> notes;     // at least these
  bool exactNotes = false;         // ... or exactly these
};

// One parsed output line. line is 1-based and never 0.
struct Finding {
  std::size_t line;
  bool warning;
  std::string text;
};

// Parses "PATH:LINE: warning: TEXT" / "PATH:LINE: note: TEXT"; a line of any other shape fails the test.
std::vector<Finding> parseFindings(const std::string& out, const std::string& path) {
  // The prefix must equal the path exactly as it was passed to check. The output's final newline
  // adds no empty line, because splitLines drops a trailing empty piece.
  std::vector<Finding> findings;
  for (const std::string& line : splitLines(out, "\n")) {
    const std::string prefix = path + ":";
    if (line.compare(0, prefix.size(), prefix) != 0) {
      ADD_FAILURE() << "not a finding of " << path << ": " << line;
      continue;
    }
    std::size_t pos = prefix.size();
    std::size_t digits = 0;
    while (pos + digits < line.size() && std::isdigit(static_cast<unsigned char>(line[pos + digits]))) ++digits;
    const std::string rest = line.substr(pos + digits);
    Finding f{digits ? std::stoul(line.substr(pos, digits)) : 0, false, ""};
    if (digits == 0 || f.line == 0) {
      ADD_FAILURE() << "no line number: " << line;
      continue;
    }
    // rfind(x, 0) == 0 means "starts with x". 11 and 8 are the lengths of ": warning: " and ":
    // note: ".
    if (rest.rfind(": warning: ", 0) == 0) {
      f.warning = true;
      f.text = rest.substr(11);
    } else if (rest.rfind(": note: ", 0) == 0) {
      f.text = rest.substr(8);
    } else {
      ADD_FAILURE() << "neither warning nor note: " << line;
      continue;
    }
    EXPECT_FALSE(f.text.empty()) << line;
    findings.push_back(f);
  }
  return findings;
}

// Matches each expectation to a different finding; with `exact`, no finding may be left over.
void expectFindings(const std::vector<Finding>& all, bool warnings, const std::vector<Expected>& expected, bool exact,
                    const std::string& out) {
  std::vector<const Finding*> pool;
  for (const auto& f : all)
    if (f.warning == warnings) pool.push_back(&f);
  const char* kind = warnings ? "warning" : "note";
  for (const auto& e : expected) {
    auto it = std::find_if(pool.begin(), pool.end(), [&](const Finding* f) {
      return (e.line == 0 || f->line == e.line) && containsNoCase(f->text, e.contains);
    });
    if (it == pool.end()) {
      ADD_FAILURE() << "no " << kind << " at line " << e.line << " containing \"" << e.contains << "\" in:\n" << out;
      continue;
    }
    pool.erase(it);
  }
  // With exact set, every finding left in the pool is reported.
  if (exact)
    for (const Finding* f : pool) ADD_FAILURE() << "unexpected " << kind << " at line " << f->line << ": " << f->text;
}

TEST(CliCheckTest, FindingsWithTheirLines) {
  const std::vector<CheckCase> cases = {
      {"dropped watched folders, skipped page entries, replaced main values",
       crlf({/* 1 */ "[SYNC_START]",
             /* 2 */ cp("[FOLDER]    @Bez stránek"),
             /* 3 */ "WORKING DIR=/a",
             /* 4 */ "PAGES=1..5",
             /* 5 */ "PAGES=abc MASK=x",
             /* 6 */ "[END]",
             /* 7 */ cp("[FOLDER]    @Bez adresáře"),
             /* 8 */ "PAGES=100",
             /* 9 */ "[END]",
             /* 10 */ cp("[FOLDER]    @Dobrá"),
             /* 11 */ "WORKING DIR=/b",
             /* 12 */ "PAGES= MASK=x",
             /* 13 */ "PAGES=150",
             /* 14 */ "[END]",
             /* 15 */ "[MAIN]",
             /* 16 */ "TIMER=abc",
             /* 17 */ "LOOP DELAY=x",
             /* 18 */ "ERROR LOG LIMIT=9999999999",
             /* 19 */ "KAVREN NET=0A0B0G0D",
             /* 20 */ "KAVREN CARD=00:C0:DF:1A:2B:3C",
             /* 21 */ "[END]",
             /* 22 */ "[SYNC_END]"}),
       1,
       {{2, "Bez stránek"},
        {4, ""},
        {5, ""},
        {7, "Bez adresáře"},
        {12, ""},
        {16, "TIMER"},
        {17, "LOOP DELAY"},
        {18, "ERROR LOG LIMIT"},
        {19, "KAVREN NET"},
        {20, "KAVREN CARD"}},
       {{0, "IMPORT"}, {0, "TIMER"}, {0, "MFTP"}}},
      {"dropped timer jobs; valid ones, odd as they look, pass",
       crlf({/* 1 */ "[TIMER_START]",
             /* 2 */ "[TIMER]",
             /* 3 */ cp("0 2 * * * X /a /b    @Špatná akce"),
             /* 4 */ cp("0  2 * * * C /a /b    @Dvě mezery"),
             /* 5 */ cp("0 2 * * * M /tmp    @Bez cíle"),
             /* 6 */ cp("0 2 * * * C /a /b    @Dobrá"),
             /* 7 */ "75 2 * * * D /tmp",
             /* 8 */ "** 2 * * * C /a /b    @Hvezdy",
             /* 9 */ "0 2 * * *    @Bez akce",
             /* 10 */ "*/5 1-5 x/3 1,15 * copy /a /b",
             /* 11 */ "[END]",
             /* 12 */ "[TIMER_END]"}),
       1,
       {{3, "Špatná akce"}, {4, "Dvě mezery"}, {5, "Bez cíle"}, {8, "Hvezdy"}, {9, "Bez akce"}},
       {}},
      {"dropped import and MFTP jobs",
       crlf({/* 1 */ "[IMPORT_START]",
             /* 2 */ cp("[FOLDER]    @Bez cíle"),
             /* 3 */ "SOURCE=/a",
             /* 4 */ "[END]",
             /* 5 */ "[FOLDER]    @Bez zdroje",
             /* 6 */ "TARGET=/b",
             /* 7 */ "[END]",
             /* 8 */ "[IMPORT_END]",
             /* 9 */ "[MFTP_START]",
             /* 10 */ cp("[PAGE]    @Špatná stránka"),
             /* 11 */ "PAGE=abc",
             /* 12 */ "INTERVAL=60",
             /* 13 */ "[END]",
             /* 14 */ "[PAGE]    @Bez intervalu",
             /* 15 */ "PAGE=100",
             /* 16 */ "[END]",
             /* 17 */ cp("[PAGE]    @Mínus jedna"),
             /* 18 */ "PAGE=-1",
             /* 19 */ "INTERVAL=5",
             /* 20 */ "[END]",
             /* 21 */ cp("[PAGE]    @Dobrá"),
             /* 22 */ "PAGE=100",
             /* 23 */ "INTERVAL=5",
             /* 24 */ "[END]",
             /* 25 */ "[MFTP_END]"}),
       1,
       {{2, "Bez cíle"},
        {5, "Bez zdroje"},
        {10, "Špatná stránka"},
        {14, "Bez intervalu"},
        {17, "Mínus jedna"}},
       {}},
      {"a blank after the equals sign spoils a hex value; lower case does not",
       crlf({/* 1 */ "[SYNC_START]",
             /* 2 */ "[MAIN]",
             /* 3 */ "KAVREN NET= 0A0B0C0D",
             /* 4 */ "kavren card=00c0df1a2b3c",
             /* 5 */ "[END]",
             /* 6 */ "[SYNC_END]"}),
       1,
       {{3, "KAVREN NET"}},
       {}},
      {"a save drops ignored lines, so they are warnings; comments and empty lines are not listed",
       crlf({/* 1 */ "stray text before the sections",
             /* 2 */ "[SYNC_START]",
             /* 3 */ "outside any block",
             /* 4 */ "[MAIN]",
             /* 5 */ "UNKNOWN KEY=1",
             /* 6 */ "TIMER=5000 ; a comment",
             /* 7 */ "[END]",
             /* 8 */ "[SYNC_END]",
             /* 9 */ "; only a comment",
             /* 10 */ "   ",
             /* 11 */ "[SYNC_START]",
             /* 12 */ "[SYNC_END]",
             /* 13 */ "[TIMER_START]",
             /* 14 */ "[TIMER]",
             /* 15 */ "[END]",
             /* 16 */ "[TIMER_END]",
             /* 17 */ "[IMPORT_START]",
             /* 18 */ "[IMPORT_END]",
             /* 19 */ "[MFTP_START]",
             /* 20 */ "[MFTP_END]"}),
       1,
       {{1, "stray text"}, {3, "outside any block"}, {5, "UNKNOWN KEY"}, {11, "second [SYNC_START]"}, {12, "SYNC_END"}},
       {},
       true},
      {"missing sections are notes, one per section",
       crlf({"[TIMER_START]", "[TIMER]", "0 2 * * * C /a /b    @Job", "[END]", "[TIMER_END]"}),
       0,
       {},
       {{0, "SYNC"}, {0, "IMPORT"}, {0, "MFTP"}},
       true},
      {"a save drops hex pairs beyond the field, so they are warnings",
       crlf({/* 1 */ "[SYNC_START]",
             /* 2 */ "[MAIN]",
             /* 3 */ "KAVREN NET=0A0B0C0D0E",
             /* 4 */ "KAVREN CARD=00C0DF1A2B3C4D5E",
             /* 5 */ "[END]",
             /* 6 */ "[SYNC_END]"}),
       1,
       {{3, "KAVREN NET"}, {4, "KAVREN CARD"}},
       {}},
      {"lines are counted at CR; a lone LF stays inside its line",
       crlf({/* 1 */ "[TIMER_START]",
             /* 2 */ "[TIMER]",
             /* 3 */ "; one\nline",
             /* 4 */ "0 2 * * * X /a /b    @Zla",
             /* 5 */ "[END]",
             /* 6 */ "[TIMER_END]"}),
       1,
       {{4, "Zla"}},
       {}},
      // The bad job after it is never seen; the end of the section that stands there says what was cut off.
      {"nothing after a 0x1A byte is read",
       crlf({"[TIMER_START]", "[TIMER]", "0 2 * * * C /a /b    @Good"}) + "\x1A" +
           crlf({"0 2 * * * X /a /b    @Bad", "stray", "[END]", "[TIMER_END]"}),
       1,
       {{4, "[TIMER_END] is not read: it stands after a byte 0x1A"}},
       {{0, "SYNC"}, {0, "IMPORT"}, {0, "MFTP"}},
       true},
  };
  // Warnings are compared exactly and notes as the case asks. Check writes nothing to standard
  // error, and it must leave the file's bytes and mode unchanged.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string file = writeFile(dir, c.content, 0644);
    const Result r = runCli({"check", file});
    EXPECT_EQ(r.code, c.exitCode) << r.out;
    EXPECT_TRUE(r.err.empty()) << r.err;
    const auto findings = parseFindings(r.out, file);
    expectFindings(findings, true, c.warnings, true, r.out);
    expectFindings(findings, false, c.notes, c.exactNotes, r.out);
    EXPECT_EQ(test::readBytes(file), c.content);
    EXPECT_EQ(test::modeOf(file), test::keptMode(0644));
  }
}

// The tool's words for every kind of finding, line for line as it prints them (scripts and the Windows
// build compare them): the reader's findings and the notes on what a save changes, in the order of lines.
TEST(CliCheckTest, WordsEveryKindOfFindingExactly) {
  const struct {
    const char* what;
    std::string content;
    int exitCode;
    std::vector<std::string> lines;  // each after "FILE:"
  } cases[] = {
      {"missing sections",
       crlf({"[TIMER_START]", "[TIMER]", "[END]", "[TIMER_END]"}),
       0,
       {"1: note: no [SYNC_START] section: the main settings and watched folders stay as created",
        "1: note: no [IMPORT_START] section: there are no import jobs",
        "1: note: no [MFTP_START] section: there are no MFTP jobs"}},
      {"automatic names",
       crlf({"[SYNC_START]", "[FOLDER]", "WORKING DIR=/a", "PAGES=100", "[END]", "[SYNC_END]", "[IMPORT_START]",
             "[FOLDER]", "SOURCE=/a", "TARGET=/b", "[END]", "[IMPORT_END]", "[TIMER_START]", "[TIMER]",
             "0 2 * * * D /tmp", "[END]", "[TIMER_END]", "[MFTP_START]", "[PAGE]", "PAGE=100", "INTERVAL=5", "[END]",
             "[MFTP_END]"}),
       0,
       {"2: note: unnamed watched folder gets the automatic name #1",
        "8: note: unnamed import job gets the automatic name #1",
        "15: note: unnamed timer job gets the automatic name #1",
        "19: note: unnamed MFTP job gets the automatic name #1"}},
      {"watched folders and page entries",
       crlf({"[SYNC_START]", cp("[FOLDER] @Bez adresáře"), "PAGES=100", "[END]", "[FOLDER]", "WORKING DIR=/a",
             "PAGES=1..5", "[END]", "[SYNC_END]"}),
       1,
       {"1: note: no [IMPORT_START] section: there are no import jobs",
        "1: note: no [TIMER_START] section: there are no timer jobs",
        "1: note: no [MFTP_START] section: there are no MFTP jobs",
        "2: warning: watched folder \"Bez adresáře\" is dropped: it has no WORKING DIR=",
        "5: warning: watched folder (unnamed) is dropped: it has no accepted PAGES= entry",
        "7: warning: page entry \"1..5\" is skipped: it is neither a page number nor a range such as 100..199"}},
      {"import jobs",
       crlf({"[IMPORT_START]", "[FOLDER] @Bez zdroje", "TARGET=/b", "[END]", "[FOLDER] @Ztracena", "SOURCE=/a",
             "[END]", "[IMPORT_END]"}),
       1,
       {"1: note: no [SYNC_START] section: the main settings and watched folders stay as created",
        "1: note: no [TIMER_START] section: there are no timer jobs",
        "1: note: no [MFTP_START] section: there are no MFTP jobs",
        "2: warning: import job \"Bez zdroje\" is dropped: it has no SOURCE=",
        "5: warning: import job \"Ztracena\" is dropped: it has no TARGET="}},
      {"timer jobs",
       crlf({"[TIMER_START]", "[TIMER]", "** 2 * * * C /a /b @Pole", "0 2 * * * X /a /b @Akce", "0 2 * * * C @Zdroj",
             cp("0 2 * * * M /a    @Cíl"), "[END]", "[TIMER_END]"}),
       1,
       {"1: note: no [SYNC_START] section: the main settings and watched folders stay as created",
        "1: note: no [IMPORT_START] section: there are no import jobs",
        "1: note: no [MFTP_START] section: there are no MFTP jobs",
        "3: warning: timer job \"Pole\" is dropped: its minutes field \"**\" is not a valid schedule expression",
        "4: warning: timer job \"Akce\" is dropped: its action \"X\" is not C, D or M",
        "5: warning: timer job \"Zdroj\" is dropped: it has no source",
        "6: warning: timer job \"Cíl\" is dropped: it has no target, which only a delete job may omit"}},
      {"MFTP jobs",
       crlf({"[MFTP_START]", "[PAGE] @Text", "PAGE=abc", "INTERVAL=5", "[END]", cp("[PAGE] @Bez stránky"),
             "INTERVAL=5", "[END]", "[PAGE] @Bez intervalu", "PAGE=100", "[END]", "[MFTP_END]"}),
       1,
       {"1: note: no [SYNC_START] section: the main settings and watched folders stay as created",
        "1: note: no [IMPORT_START] section: there are no import jobs",
        "1: note: no [TIMER_START] section: there are no timer jobs",
        "2: warning: MFTP job \"Text\" is dropped: PAGE= value \"ABC\" is not an integer",
        "6: warning: MFTP job \"Bez stránky\" is dropped: it has no PAGE= (or it is -1)",
        "9: warning: MFTP job \"Bez intervalu\" is dropped: it has no INTERVAL= (or it is -1)"}},
      {"main settings",
       crlf({"[SYNC_START]", "[MAIN]", "TIMER=abc", "KAVREN NET=0A0B0C0D0E", "KAVREN CARD=00:C0:DF:1A:2B:3C",
             "LOOP DELAY=99999", "LANGUAGE=X", "INIT TIME=1:5", "[END]", "[SYNC_END]"}),
       1,
       {"1: note: no [IMPORT_START] section: there are no import jobs",
        "1: note: no [TIMER_START] section: there are no timer jobs",
        "1: note: no [MFTP_START] section: there are no MFTP jobs",
        "3: warning: TIMER= value \"ABC\" is not an integer; 30000 is used instead",
        "4: warning: KAVREN NET= value \"0A0B0C0D0E\" has 1 hex pair(s) beyond the field; they are ignored",
        "5: warning: KAVREN CARD= value \"00:C0:DF:1A:2B:3C\" holds a pair that is not two hexadecimal digits; all "
        "bytes are read as 00",
        "6: note: LOOP DELAY= value 99999 is outside 0 to 500; the editor saves 500",
        "7: note: LANGUAGE= code \"X\" is no page language; the editor shows none and keeps it",
        "8: note: INIT TIME= value \"1:5\" is saved as \"01:05\""}},
      {"a socket the check before saving refuses",
       crlf({"[SYNC_START]", "[MAIN]", "KAVREN SOCKET=80G0", "[END]", "[SYNC_END]"}),
       0,
       {"1: note: no [IMPORT_START] section: there are no import jobs",
        "1: note: no [TIMER_START] section: there are no timer jobs",
        "1: note: no [MFTP_START] section: there are no MFTP jobs",
        "3: note: KAVREN SOCKET= value \"80G0\" is not valid; the editor refuses to save until the field Socket is "
        "corrected"}},
      {"ignored lines and a second section",
       crlf({"OWNER=jan", "[SYNC_START]", "[SYNC_END]", "[SYNC_START]", "TIMER=1"}),
       1,
       {"1: note: no [IMPORT_START] section: there are no import jobs",
        "1: note: no [TIMER_START] section: there are no timer jobs",
        "1: note: no [MFTP_START] section: there are no MFTP jobs",
        "1: warning: line \"OWNER=JAN\" is ignored",
        "4: warning: a second [SYNC_START] section is never read; its lines are ignored",
        "5: warning: line \"TIMER=1\" is ignored"}},
      {"markers that LF alone hides",
       "[SYNC_START]\n[SYNC_END]\n",
       1,
       {"1: note: no [SYNC_START] section: the main settings and watched folders stay as created",
        "1: note: no [IMPORT_START] section: there are no import jobs",
        "1: note: no [TIMER_START] section: there are no timer jobs",
        "1: note: no [MFTP_START] section: there are no MFTP jobs",
        "1: warning: the section marker [SYNC_START] is not read: LF alone sets it apart from the lines around it, "
        "and the reader ends lines only at CR (CR LF); a save would drop what the file holds there, so the editor "
        "opens it view-only",
        "1: warning: the section marker [SYNC_END] is not read: LF alone sets it apart from the lines around it, and "
        "the reader ends lines only at CR (CR LF); a save would drop what the file holds there, so the editor opens "
        "it view-only",
        // A control character of the file reaches the terminal as its code, never as itself.
        "1: warning: line \"[SYNC_START]\\x0A[SYNC_END]\" is ignored"}},
      {"a marker after a byte 0x1A",
       crlf({"[SYNC_START]", "[SYNC_END]"}) + "\x1A" + crlf({"[TIMER_START]"}),
       1,
       {"1: note: no [IMPORT_START] section: there are no import jobs",
        "1: note: no [TIMER_START] section: there are no timer jobs",
        "1: note: no [MFTP_START] section: there are no MFTP jobs",
        "3: warning: the section marker [TIMER_START] is not read: it stands after a byte 0x1A, which ends the file "
        "for the reader; a save would drop what the file holds there, so the editor opens it view-only"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string file = writeFile(dir, c.content, 0644);
    const Result r = runCli({"check", file});
    std::string expected;
    for (const std::string& line : c.lines) expected += file + ":" + line + "\n";
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(r.code, c.exitCode);
    EXPECT_EQ(r.err, "");
  }
}

// The example file must produce no output at all and exit 0.
TEST(CliCheckTest, CanonicalFileIsClean) {
  TempDir dir;
  const std::string file = copyTo(dir, examplePath());
  const Result r = runCli({"check", file});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
}

// Names and lines of the file may hold control characters that the reader keeps (an ESC that would clear
// the terminal or retitle its window, a NUL): check shows them as \xHH, never raw.
TEST(CliCheckTest, ControlCharactersOfTheFileAreShownEscaped) {
  TempDir dir;
  using namespace std::string_literals;
  // The s suffix makes this a std::string that keeps the NUL byte; a plain literal would end at
  // it.
  const std::string content = "stray\0text \x1B]2J\x07 and \x7F.\r\n"s +
                              crlf({"[TIMER_START]", "[TIMER]", "0 2 * * * X /a /b    @Bad\x1B[2Jname", "[END]",
                                    "[TIMER_END]"});
  const std::string file = writeFile(dir, content, 0644);
  const Result r = runCli({"check", file});
  EXPECT_EQ(r.code, 1) << r.out;
  // Every output byte must be printable ASCII or the newline, so NUL, ESC, BEL and DEL must all
  // appear only as \xHH.
  for (const char c : r.out)
    EXPECT_TRUE((static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) || c == '\n') << static_cast<int>(c);
  EXPECT_NE(r.out.find("Bad\\x1B[2Jname"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("STRAY\\x00TEXT \\x1B]2J\\x07 AND \\x7F."), std::string::npos) << r.out;  // as read: upper case
}

TEST(CliCheckTest, LockedOrMissingFileExitsTwo) {
  const test::ShortLockWait wait;  // a lock that stays held: no need to wait the two seconds
  const std::string content = test::readBytes(test::dataFile("cli_dump_all_kinds.cfg"));
  // As with format, a file without owner write permission makes check exit with 2 and print
  // nothing on standard output.
  for (unsigned mode : {0444u, 0466u}) {
    SCOPED_TRACE(mode);
    TempDir dir;
    const std::string file = writeFile(dir, content, mode);
    const Result r = runCli({"check", file});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_FALSE(r.err.empty());
    EXPECT_EQ(test::modeOf(file), test::keptMode(mode));
    EXPECT_EQ(test::readBytes(file), content);
  }
  TempDir dir;
  // A file that does not exist also exits with 2.
  const Result r = runCli({"check", dir.file("orv.cfg")});
  EXPECT_EQ(r.code, 2);
  EXPECT_TRUE(r.out.empty());
  EXPECT_FALSE(r.err.empty());
}

// ---------------------------------------------------------------------------------------------------------
// The program itself

// On Windows a text-mode standard output would turn each LF into CR LF, so "orvcfg-cli format orv.cfg >
// new.cfg" would write CR CR LF line ends, and the JSON of dump would get CR LF.
TEST(CliProgramTest, FormatPrintsTheFileBytesUnchanged) {
  ScopedEnv tz("TZ", "UTC");
  ScopedEnv epoch("SOURCE_DATE_EPOCH", ExampleEpoch);
  TempDir dir;
  const std::string file = copyTo(dir, examplePath());
  // The built program runs with its output redirected to files, not through runCli.
  const Result r = runProgram({"format", file}, dir);
  EXPECT_EQ(r.code, 0) << r.err;
  // CR CR is what a text-mode standard output makes of CR LF.
  EXPECT_EQ(r.out.find("\r\r"), std::string::npos) << "CR CR LF line ends";
  // EXPECT_TRUE on == reports only the message; EXPECT_EQ would print both whole files on a
  // failure.
  EXPECT_TRUE(r.out == test::readBytes(examplePath())) << "not the example byte for byte";
  EXPECT_EQ(r.err, "");

  // The second file gets a name of its own in the same directory.
  const std::string tangled = copyTo(dir, test::dataFile("reader_tangled.cfg"), 0644, "tangled.cfg");
  const Result program = runProgram({"format", tangled}, dir);
  const Result inProcess = runCli({"format", tangled});
  EXPECT_EQ(program.code, inProcess.code) << program.err;
  // The program and the in-process call must give the same exit code and the same bytes.
  EXPECT_TRUE(program.out == inProcess.out) << "format differs from the in-process run";
}

TEST(CliProgramTest, DumpAndCheckPrintTheirLinesWithLf) {
  ScopedEnv tz("TZ", "UTC");
  TempDir dir;
  const std::string file = copyTo(dir, test::dataFile("reader_tangled.cfg"));
  for (const char* command : {"dump", "check"}) {
    SCOPED_TRACE(command);
    const Result program = runProgram({command, file}, dir);
    const Result inProcess = runCli({command, file});
    EXPECT_EQ(program.code, inProcess.code) << program.err;
    EXPECT_FALSE(program.out.empty());
    // No CR may appear anywhere, so every line ends in a bare LF.
    EXPECT_EQ(program.out.find('\r'), std::string::npos) << "CR in the output";
    EXPECT_EQ(program.out, inProcess.out);
  }
}

// Operators keep their configurations in folders with Czech names. The name must reach the core as it
// was typed, also on Windows, where the program's narrow arguments are only what the machine's ANSI code
// page can hold.
TEST(CliProgramTest, TakesAPathWithCzechLetters) {
  ScopedEnv tz("TZ", "UTC");
  ScopedEnv epoch("SOURCE_DATE_EPOCH", ExampleEpoch);
  TempDir dir;
  // Both the folder name and the file name hold letters outside ASCII.
  const std::string folder = dir.path().string() + "/" + test::fileName("Služby příliš");
  ASSERT_TRUE(std::filesystem::create_directory(test::diskPath(folder)));
  const std::string file = folder + "/" + test::fileName("žluťoučký kůň.cfg");
  std::filesystem::copy_file(examplePath(), test::diskPath(file));
  // Owner write permission is added because, as the earlier tests show, a file its owner cannot
  // write makes format exit with 2, while --in-place must succeed here.
  std::filesystem::permissions(test::diskPath(file), std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add);

  for (const char* command : {"dump", "check", "format"}) {
    SCOPED_TRACE(command);
    const Result program = runProgram({command, file}, dir);
    const Result inProcess = runCli({command, file});
    EXPECT_EQ(program.code, inProcess.code) << program.err;
    // Even the error text must be the same for both runs.
    EXPECT_EQ(program.err, inProcess.err);
    EXPECT_TRUE(program.out == inProcess.out) << command << " differs from the in-process run";
  }
  // The loop only compares the two runs with each other, so dump is run once more to require exit
  // code 0 on its own.
  const Result dump = runProgram({"dump", file}, dir);
  EXPECT_EQ(dump.code, 0) << dump.err;

  const Result inPlace = runProgram({"format", file, "--in-place"}, dir);
  EXPECT_EQ(inPlace.code, 0) << inPlace.err;
  std::ifstream in(test::diskPath(file), std::ios::binary);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Format with --in-place must leave exactly the example's bytes under the Czech path.
  EXPECT_TRUE(written == test::readBytes(examplePath())) << "not the example byte for byte";
  std::vector<std::filesystem::path> names;
  for (const auto& entry : std::filesystem::directory_iterator(test::diskPath(folder))) names.push_back(entry.path());
  ASSERT_EQ(names.size(), 1u) << "a temporary file or a file of another name stayed behind";
  EXPECT_EQ(names[0], test::diskPath(file));
}

}  // namespace
}  // namespace orv
