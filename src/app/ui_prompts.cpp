#include "app/ui_prompts.h"

#include <QMessageBox>

#include "app/qt_text.h"

namespace orv {

namespace {
constexpr int CaptionText = 14;  // "Pozor"

void showBox(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& message) {
  QMessageBox box(icon, caption, message, QMessageBox::Ok, parent);
  box.setObjectName(QStringLiteral("MessageBox"));
  box.exec();
}
}  // namespace

bool UiPrompts::confirm(QWidget* parent, const QString& message) {
  QMessageBox box(QMessageBox::Question, qtext(CaptionText), message,
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
  box.setObjectName(QStringLiteral("MessageBox"));
  box.setDefaultButton(QMessageBox::No);
  box.setEscapeButton(QMessageBox::Cancel);
  return box.exec() == QMessageBox::Yes;
}

void UiPrompts::error(QWidget* parent, const QString& message) {
  showBox(parent, QMessageBox::Critical, ApplicationTitle, message);
}

void UiPrompts::warning(QWidget* parent, const QString& message) {
  showBox(parent, QMessageBox::Warning, qtext(CaptionText), message);
}

}  // namespace orv
