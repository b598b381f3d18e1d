#include "prompts/choosers.h"

#include <QApplication>
#include <QLineEdit>

#include "prompts/ui_prompts.h"

namespace orv {

QString lowerAsciiPath(const QString& path) {
  QString lowered = path;
  for (QChar& c : lowered)
    if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + ('a' - 'A'));
  return lowered;
}

QString ChooseFolder(UiPrompts& prompts, QWidget* owner) {
  // The browser belongs to the dialog whose "Procházet" was pressed, which is the active window then.
  if (!owner) owner = QApplication::activeWindow();
  try {
    return lowerAsciiPath(prompts.browseForFolder(owner, QStringLiteral("Vyberte adresář:")));
  } catch (...) {
    // A chooser that fails is a chooser that chose nothing; the caller keeps its field.
    return {};
  }
}

void ChoosePageFile(UiPrompts& prompts, QWidget* owner, QLineEdit* field) {
  if (!owner) owner = field->window();
  QString chosen;
  try {
    chosen = prompts.openPageFile(owner, field->text());
  } catch (...) {
    return;  // reported nowhere; the field keeps its text
  }
  if (!chosen.isEmpty()) field->setText(lowerAsciiPath(chosen));
}

}  // namespace orv
