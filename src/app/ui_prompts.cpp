/*
 * Builds the editor's message boxes and file choosers on Qt dialogs. Each dialog runs modally with
 * exec, so a call returns only once the user closes it. All boxes carry the same object name and
 * differ in icon, caption and buttons.
 */
#include "app/ui_prompts.h"

#include <QFileDialog>
#include <QFileInfo>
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
  // With No as default, Enter does not confirm, and Escape picks Cancel; No and Cancel both give
  // false.
  box.setDefaultButton(QMessageBox::No);
  box.setEscapeButton(QMessageBox::Cancel);
  return box.exec() == QMessageBox::Yes;
}

void UiPrompts::error(QWidget* parent, const QString& message) {
  // Errors take the application title as caption instead of the shared caption text.
  showBox(parent, QMessageBox::Critical, ApplicationTitle, message);
}

void UiPrompts::warning(QWidget* parent, const QString& message) {
  showBox(parent, QMessageBox::Warning, qtext(CaptionText), message);
}

QString UiPrompts::browseForFolder(QWidget* owner, const QString& title) {
  return QFileDialog::getExistingDirectory(owner, title, QString(), QFileDialog::ShowDirsOnly);
}

QString UiPrompts::openPageFile(QWidget* owner, const QString& initialName) {
  QFileDialog dialog(owner, QStringLiteral("Teletextová stránka"));
  dialog.setObjectName(QStringLiteral("OpenDialog1"));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::AnyFile);  // a typed name of a missing file is accepted too
  dialog.setNameFilters({QStringLiteral("Teletextové stránky (*.pg)"), QStringLiteral("Všechny soubory (*.*)")});
  dialog.selectNameFilter(QStringLiteral("Teletextové stránky (*.pg)"));
  // A typed name without an extension gets .pg appended.
  dialog.setDefaultSuffix(QStringLiteral("pg"));
  if (!initialName.isEmpty()) {
    const QFileInfo initial(initialName);
    // A folder becomes the start directory. A file opens in its own folder, when that folder
    // exists, with its name preselected.
    if (initial.isDir()) {
      dialog.setDirectory(initial.absoluteFilePath());
    } else {
      if (initial.absoluteDir().exists()) dialog.setDirectory(initial.absolutePath());
      dialog.selectFile(initial.fileName());
    }
  }
  // Cancelling, or accepting with nothing selected, yields an empty string.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().first();
}

}  // namespace orv
