#include "text/texts.h"

#include <gtest/gtest.h>

#include <string_view>

#include "test_support.h"

namespace orv {
namespace {

using test::cp;

TEST(Texts, NumberedTextsInCodePage1250) {
  struct Case {
    int N;
    std::string_view Utf8;
  };
  const Case cases[] = {
      {1, "Stránka:"},
      {2, "Rozsah :"},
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
      {14, "Pozor"},
      {16, "Konfigurace je právě zamčena pro editaci. Pravděpodobně je právě upravována jiným procesem."},
      {36, "Zkopírovat"},
      {37, "Vymazat"},
      {38, "Přesunout"},
      {39, "Začátek"},
      {40, "Termín"},
      {41, "Kdykoliv"},
      {42, "Každých"},
      {43, "Když nastane"},
      {45, "Došlo k chybě při ukládání souboru. Pokuste se operaci zopakovat."},
  };
  for (const auto& c : cases) EXPECT_EQ(text(c.N), cp(c.Utf8)) << "text " << c.N;
}

TEST(Texts, BytesAreCodePage1250NotUtf8) {
  EXPECT_EQ(text(1), "Str\xE1nka:");
  EXPECT_EQ(text(11), "nevyu\x9Eito");
  EXPECT_EQ(text(39), "Za\xE8\xE1tek");
  EXPECT_EQ(text(40), "Term\xEDn");
}

TEST(Texts, PageAccessLabelsHaveTheSameLength) {
  // The writer cuts the label off by length and the pages column is sized from it.
  EXPECT_EQ(text(1).size(), 8u);
  EXPECT_EQ(text(2).size(), 8u);
  EXPECT_EQ(text(2)[6], ' ');
}

TEST(Texts, InvalidValueMessageIsThreeSentencesWithoutLineBreak) {
  const std::string message = text(15);
  EXPECT_EQ(message, cp("Byly nalezeny neplatné hodnoty. Opravte je a pokuste se uložit konfiguraci znovu. "
                        "Aktuální pozice v okně se bude nacházet na neplatné položce."));
  EXPECT_EQ(message.size(), 142u);
  EXPECT_EQ(message.find_first_of("\r\n"), std::string::npos);
}

TEST(Texts, Confirmations) {
  EXPECT_EQ(text(13), cp("Chystáte se odebrat nastavení. Souhlasíte?"));
  EXPECT_EQ(text(44), cp("Chystáte se vymazat obsah záznamu o chybách. Souhlasíte?"));
}

TEST(Texts, NumbersWithoutATextAreEmpty) {
  for (int n : {0, 17, 35, 46, -1, 1001, 1041, -1000}) EXPECT_EQ(text(n), "") << "text " << n;
}

}  // namespace
}  // namespace orv
