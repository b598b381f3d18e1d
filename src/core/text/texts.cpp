#include "text/texts.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "text/codepage1250.h"

namespace orv {

namespace {

// Kept as readable UTF-8 in the source and converted to code page 1250 once, on first use.
struct TextEntry {
  int Id;
  std::string_view Utf8;
};

// Identifiers are InterfaceLanguage * 1000 + n; only language 0 exists. The list is sorted by identifier.
constexpr std::array<TextEntry, 26> Texts = {{
    {1, "Stránka:"},
    {2, "Rozsah :"},  // same length as text 1, so labels and numbers line up
    {3, "polština, angličtina"},
    {4, "němčina"},
    {5, "švédština, finština"},
    {6, "italština"},
    {7, "francouzština"},
    {8, "srbochorvatština,španělština,portugalština"},
    {9, "čeština"},
    {10, "rumunština"},
    {11, "nevyužito"},
    {12, "Nová položka"},
    {13, "Chystáte se odebrat nastavení. Souhlasíte?"},
    {14, "Pozor"},
    {15,
     "Byly nalezeny neplatné hodnoty. Opravte je a pokuste se uložit konfiguraci znovu. "
     "Aktuální pozice v okně se bude nacházet na neplatné položce."},
    {16, "Konfigurace je právě zamčena pro editaci. Pravděpodobně je právě upravována jiným procesem."},
    {36, "Zkopírovat"},
    {37, "Vymazat"},
    {38, "Přesunout"},
    {39, "Začátek"},
    {40, "Termín"},
    {41, "Kdykoliv"},
    {42, "Každých"},
    {43, "Když nastane"},
    {44, "Chystáte se vymazat obsah záznamu o chybách. Souhlasíte?"},
    {45, "Došlo k chybě při ukládání souboru. Pokuste se operaci zopakovat."},
}};

// A lookup copies into a buffer of 1024 bytes, terminator included.
constexpr std::size_t MaxTextLength = 1023;

const std::vector<std::pair<int, std::string>>& convertedTexts() {
  static const std::vector<std::pair<int, std::string>> table = [] {
    std::vector<std::pair<int, std::string>> converted;
    converted.reserve(Texts.size());
    for (const TextEntry& entry : Texts) {
      std::string bytes = utf8ToCp1250(entry.Utf8);
      if (bytes.size() > MaxTextLength) bytes.resize(MaxTextLength);
      converted.emplace_back(entry.Id, std::move(bytes));
    }
    return converted;
  }();
  return table;
}

}  // namespace

std::string text(int n) {
  const long long id = static_cast<long long>(InterfaceLanguage) * 1000 + n;
  const auto& table = convertedTexts();
  auto it =
      std::lower_bound(table.begin(), table.end(), id,
                       [](const std::pair<int, std::string>& entry, long long value) { return entry.first < value; });
  if (it == table.end() || it->first != id) return {};
  return it->second;
}

}  // namespace orv
