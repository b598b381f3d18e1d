#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

// What the reader noticed while it read a file, with 1-based line numbers, for `orvcfg-cli check`.
// Warnings are things the editor loses or replaces; notes lose nothing the editor holds.
// Texts are code page 1250 bytes, because they may quote the file.
struct Finding {
  enum class Kind { Warning, Note };
  std::size_t Line = 0;
  Kind Severity = Kind::Note;
  std::string Text;
};

class ReadFindings {
public:
  void warn(std::size_t line, std::string text) { add(line, Finding::Kind::Warning, std::move(text)); }
  void note(std::size_t line, std::string text) { add(line, Finding::Kind::Note, std::move(text)); }

  // Lines that some section pass made use of (markers, block headers, keys, job lines).
  void markUsed(std::size_t line) {
    if (line == 0) return;
    if (m_used.size() < line) m_used.resize(line, false);
    m_used[line - 1] = true;
  }
  bool used(std::size_t line) const { return line > 0 && line <= m_used.size() && m_used[line - 1]; }

  // The line of the last occurrence of a main-settings key, 0 when the key was not read.
  void setKeyLine(std::string_view key, std::size_t line) { m_keyLines[std::string(key)] = line; }
  std::size_t keyLine(std::string_view key) const {
    const auto it = m_keyLines.find(std::string(key));
    return it == m_keyLines.end() ? 0 : it->second;
  }

  const std::vector<Finding>& all() const { return m_items; }
  std::size_t warningCount() const;
  // Orders the findings by line, keeping the order in which they were found on one line.
  void sortByLine();

private:
  void add(std::size_t line, Finding::Kind kind, std::string text) { m_items.push_back({line, kind, std::move(text)}); }
  std::vector<Finding> m_items;
  std::vector<bool> m_used;
  std::map<std::string, std::size_t> m_keyLines;
};

}  // namespace orv
