#include "text/texts.h"

#include <gtest/gtest.h>

#include <string_view>

#include "test_support.h"

namespace orv {
namespace {

using test::cp;

// The ids and the table stay in step: every text that the code names by its id is in the table.
TEST(Texts, EveryTextIdHasItsText) {
  const TextId ids[] = {TextId::SinglePageLabel, TextId::RangeLabel,   TextId::NewPageEntry, TextId::RemoveQuestion,
                        TextId::Caution,         TextId::InvalidValues, TextId::LockedNotice, TextId::IntervalStart,
                        TextId::SingleValue,     TextId::AnyTime,       TextId::Every,        TextId::WhenOccurs,
                        TextId::EmptyLogQuestion, TextId::WriteFailed};
  for (TextId id : ids) EXPECT_FALSE(text(id).empty()) << "text " << static_cast<int>(id);
  for (int position = 0; position < 9; ++position) EXPECT_FALSE(text(languageText(position)).empty()) << position;
  EXPECT_EQ(languageText(8), TextId::LastLanguage);
  for (int position = 0; position < 3; ++position) EXPECT_FALSE(text(actionTextId(position)).empty()) << position;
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

TEST(Texts, NumbersWithoutATextAreEmpty) {
  for (int n : {0, 17, 35, 46, -1, 1001, 1041, -1000}) EXPECT_EQ(text(n), "") << "text " << n;
}

}  // namespace
}  // namespace orv
