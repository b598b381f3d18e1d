#include "widgets/save_refusal.h"

#include <QHBoxLayout>
#include <QPalette>

#include "config/file_format.h"
#include "widgets/qt_text.h"

namespace orv {

namespace {

bool isTimerPath(StoredValue kind) { return kind == StoredValue::TimerSource || kind == StoredValue::TimerTarget; }

}  // namespace

QString saveRefusal(const QString& field, StoredValue kind, const QString& text) {
  if (text.isEmpty()) return {};
  if (const QString lost = characterOutsideCodePage1250(text); !lost.isEmpty())
    return QStringLiteral("%1 nesmí obsahovat znak „%2“.").arg(field, lost);
  const std::string bytes = toCp(text);
  const SaveSurvival verdict = survivesSave(kind, bytes);
  switch (verdict.Break) {
    case SaveBreak::None:
      return {};
    case SaveBreak::LineEnd:
      return (bytes[verdict.Position] == '\r' ? QStringLiteral("%1 nesmí obsahovat znak konce řádku.")
                                              : QStringLiteral("%1 nesmí obsahovat znak konce souboru."))
          .arg(field);
    case SaveBreak::Semicolon:
    case SaveBreak::Blank:
    case SaveBreak::At:
      // A timer job's paths are cut at all three, so the line names all three.
      return (isTimerPath(kind) ? QStringLiteral("%1 nesmí obsahovat mezeru, středník ani zavináč.")
                                : QStringLiteral("%1 nesmí obsahovat středník."))
          .arg(field);
    case SaveBreak::Empty:
      if (kind == StoredValue::ItemName) return {};
      return QStringLiteral("%1 nesmí obsahovat jen mezery.").arg(field);
    case SaveBreak::TooLong:
      if (kind == StoredValue::ItemName)
        return QStringLiteral("%1 smí mít nejvýše %2 znaků.").arg(field).arg(NameTailLimit - 1);
      return QStringLiteral("%1: text za zavináčem je příliš dlouhý.").arg(field);
    case SaveBreak::BlankBeforeAt:
      return QStringLiteral("%1: před zavináčem nesmí stát mezera.").arg(field);
    case SaveBreak::MaskKey:
      return QStringLiteral("%1 nesmí obsahovat „MASK=“.").arg(field);
    case SaveBreak::LowerCase:
      return QStringLiteral("%1 nesmí obsahovat malá písmena.").arg(field);
    case SaveBreak::RangeEnd:
      // The end is read right after a three-character start; after a longer start, the start is at fault.
      if (text.trimmed().indexOf(QStringLiteral("..")) == 3)
        return QStringLiteral("%1: za „..“ musí stát číslo.").arg(field);
      [[fallthrough]];
    case SaveBreak::RangeStart:
      return QStringLiteral("%1: rozsah musí začínat trojmístným číslem.").arg(field);
    case SaveBreak::NotAPage:
      return QStringLiteral("%1: stránka musí být číslo.").arg(field);
    case SaveBreak::Changed:
      break;
  }
  return QStringLiteral("%1 nelze uložit beze změny.").arg(field);
}

RefusalLine::RefusalLine(QWidget* parent) : QLabel(parent) {
  setObjectName(QStringLiteral("RefusalLine"));
  setTextFormat(Qt::PlainText);
  setWordWrap(true);
  setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // It takes the width the buttons leave and never widens the fixed dialogs; two lines of room.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  setFixedHeight(2 * fontMetrics().lineSpacing() + 2);
  // Qt's palette has no role for errors: the usual red, lighter on a dark palette so that it stays legible.
  QPalette colours = palette();
  const bool dark = colours.color(QPalette::Window).lightness() < 128;
  colours.setColor(QPalette::WindowText, dark ? QColor(255, 120, 120) : QColor(192, 0, 0));
  setPalette(colours);
}

void RefusalLine::placeIn(QHBoxLayout* buttonRow) { buttonRow->insertWidget(0, this, 1); }

void RefusalLine::setMessage(const QString& message) {
  if (text() != message) setText(message);
}

}  // namespace orv
