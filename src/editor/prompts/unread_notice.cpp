/*
 * Turns load findings into the Czech text of the question asked before editing a file that a save
 * would shorten. unreadDataQuestion heads the text with the file's path, adds one unreadLine per
 * listed finding and a count of the rest, and ends with the question. unreadLine numbers each
 * line, and what picks the wording for the finding's kind, using itemText and dropReason for
 * dropped items. Values taken from the file are converted from CP1250 and cut by quote, so one
 * long line cannot stretch the box.
 */
#include "prompts/unread_notice.h"

#include <QStringList>
#include <algorithm>

#include "config/file_format.h"
#include "widgets/qt_text.h"

namespace orv {

namespace {

// Lines of the file may be long; the box quotes their beginning, which is enough to find them.
constexpr qsizetype QuoteLength = 60;

// A line of 75 characters comes out as its first 60 and an ellipsis, inside Czech quotation marks;
// shorter text is quoted whole.
QString quote(std::string_view cp1250) {
  QString text = fromCp(cp1250);
  if (text.size() > QuoteLength) text = text.left(QuoteLength) + QStringLiteral("…");
  return QStringLiteral("„%1“").arg(text);
}

// An item with an empty name is called by its kind and "bez názvu" instead of by a quoted empty
// name.
QString itemText(const Finding& f) {
  QString kind;
  switch (f.Item) {
    case ItemKind::WatchedFolder:
      kind = QStringLiteral("sledovaný adresář");
      break;
    case ItemKind::TimerJob:
      kind = QStringLiteral("úloha časovače");
      break;
    case ItemKind::ImportJob:
      kind = QStringLiteral("úloha importu");
      break;
    case ItemKind::MftpJob:
      kind = QStringLiteral("úloha MFTP");
      break;
  }
  return f.Name.empty() ? kind + QStringLiteral(" bez názvu") : kind + QLatin1Char(' ') + quote(f.Name);
}

// The schedule fields as the timer job dialog names them.
QString scheduleFieldName(int field) {
  static const char* const names[] = {"Minuty", "Hodiny", "Dny týdne", "Dny", "Měsíce"};
  // A field outside 0 to 4 gets an empty name instead of a read past the table.
  return field >= 0 && field < 5 ? QString::fromUtf8(names[field]) : QString();
}

QString dropReason(const Finding& f) {
  // For timer jobs a missing source or target is told in words; other items name the missing key.
  const bool timer = f.Item == ItemKind::TimerJob;
  switch (f.Reason) {
    case DropReason::NoWorkingDir:
      return QStringLiteral("nemá WORKING DIR=");
    case DropReason::NoAcceptedPages:
      return QStringLiteral("nemá žádný platný řádek PAGES=");
    case DropReason::NoSource:
      return timer ? QStringLiteral("nemá zdroj") : QStringLiteral("nemá SOURCE=");
    case DropReason::NoTarget:
      return timer ? QStringLiteral("nemá cíl, bez cíle smí být jen mazání") : QStringLiteral("nemá TARGET=");
    case DropReason::BadScheduleField:
      return QStringLiteral("pole %1 %2 není platný výraz").arg(scheduleFieldName(f.Field), quote(f.Value));
    case DropReason::BadAction:
      return QStringLiteral("akce %1 není C, D ani M").arg(quote(f.Value));
    case DropReason::NotAnInteger:
      return QStringLiteral("%1 %2 není celé číslo").arg(fromCp(f.Key), quote(f.Value));
    case DropReason::NoPage:
      return QStringLiteral("nemá PAGE= (nebo je -1)");
    case DropReason::NoInterval:
      return QStringLiteral("nemá INTERVAL= (nebo je -1)");
  }
  return {};
}

QString what(const Finding& f) {
  switch (f.Kind) {
    case FindingKind::ItemDropped:
      return QStringLiteral("%1 (%2)").arg(itemText(f), dropReason(f));
    case FindingKind::PageEntrySkipped:
      return QStringLiteral("záznam %1 (stránky nejsou číslo ani rozsah jako 100..199)").arg(quote(f.LineText));
    case FindingKind::NotAnInteger:
      return QStringLiteral("hodnota %1 (není celé číslo, uloží se %2)")
          .arg(quote(f.LineText), QString::number(f.Replacement));
    case FindingKind::BadHexPair:
      return QStringLiteral("hodnota %1 (nejsou to dvojice šestnáctkových číslic, uloží se nuly)")
          .arg(quote(f.LineText));
    case FindingKind::HexPairsBeyondField:
      // The byte count follows the key: KavrenNet is told 4 bytes, and any other key is told 6.
      return QStringLiteral("konec hodnoty %1 (pole má jen %2)")
          .arg(quote(f.LineText), f.Key == key::KavrenNet ? QStringLiteral("4 bajty") : QStringLiteral("6 bajtů"));
    case FindingKind::LineIgnored:
      return QStringLiteral("%1 (editor tento řádek nezná)").arg(quote(f.LineText));
    case FindingKind::SecondSection:
      return QStringLiteral("druhá sekce %1 (editor čte jen první)").arg(quote(f.LineText));
    case FindingKind::UnseenMarker:
      return QStringLiteral("sekce %1 (%2)")
          .arg(quote(f.Value), f.Cause == UnseenCause::LfLineEnd
                                   ? QStringLiteral("řádek končí jen znakem LF")
                                   : QStringLiteral("stojí za znakem konce souboru 0x1A"));
    case FindingKind::SectionMissing:
    // Both kinds yield an empty description; unreadLine calls what only for kinds that
    // isLostOnSave accepts.
    case FindingKind::AutomaticName:
      break;
  }
  return {};
}

// "… a 3 další", "… a 5 dalších": Czech counts 2 to 4 in the nominative.
QString moreLine(std::size_t more) {
  // 3 gives "… a 3 další", while 1, 5 and every count above 4 give "dalších".
  const bool few = more >= 2 && more <= 4;
  return QStringLiteral("… a %1 %2")
      .arg(QString::number(more), few ? QStringLiteral("další") : QStringLiteral("dalších"));
}

}  // namespace

QString unreadLine(const Finding& finding) {
  // A finding that isLostOnSave does not accept gives an empty string; the rest read "řádek 14: …"
  // with the finding's line number.
  if (!isLostOnSave(finding.Kind)) return {};
  return QStringLiteral("řádek %1: %2").arg(QString::number(finding.Line), what(finding));
}

QString unreadDataQuestion(const std::string& path, const std::vector<Finding>& lost, std::size_t notListed) {
  const std::size_t total = lost.size() + notListed;
  // With nothing lost and nothing counted there is no question to ask.
  if (total == 0) return {};
  // A list longer than the box can hold is cut so that the last line, which says how many more there are,
  // stands for a few of them, never for one.
  const std::size_t limit = static_cast<std::size_t>(UnreadLinesShown);
  // With UnreadLinesShown at 12, 13 lost findings list 10 lines and then "… a 3 další", while 12
  // all fit. shown never exceeds lost.size(), so the findings counted only in notListed always go
  // into the last line.
  const std::size_t shown = std::min(lost.size(), total <= limit ? total : limit - 2);
  QStringList lines;
  lines << QStringLiteral("Soubor %1 obsahuje údaje, které editor nepřečetl. Uložením se ze souboru odstraní:")
               .arg(shownPath(path));
  for (std::size_t i = 0; i < shown; ++i) lines << unreadLine(lost[i]);
  if (shown < total) lines << moreLine(total - shown);
  lines << QString() << QStringLiteral("Chcete soubor přesto upravovat?");
  return lines.join(QLatin1Char('\n'));
}

}  // namespace orv
