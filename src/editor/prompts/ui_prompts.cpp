#include "prompts/ui_prompts.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "widgets/qt_text.h"

namespace orv {

namespace {
void showBox(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& message) {
  QMessageBox box(icon, caption, message, QMessageBox::Ok, parent);
  box.setObjectName(QStringLiteral("MessageBox"));
  box.exec();
}

// A question under "Pozor" with No as the default button; true only for Yes.
bool askYes(QWidget* parent, const QString& message, QMessageBox::StandardButtons buttons,
            QMessageBox::StandardButton escape, QMessageBox::Icon icon = QMessageBox::Question,
            Qt::TextFormat format = Qt::AutoText) {
  QMessageBox box(icon, qtext(TextId::Caution), message, buttons, parent);
  box.setObjectName(QStringLiteral("MessageBox"));
  box.setTextFormat(format);
  box.setDefaultButton(QMessageBox::No);
  box.setEscapeButton(escape);
  return box.exec() == QMessageBox::Yes;
}
}  // namespace

bool UiPrompts::confirm(QWidget* parent, const QString& message) {
  return askYes(parent, message, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel);
}

bool UiPrompts::ask(QWidget* parent, const QString& message) {
  return askYes(parent, message, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
}

bool UiPrompts::warnAndAsk(QWidget* parent, const QString& message) {
  return askYes(parent, message, QMessageBox::Yes | QMessageBox::No, QMessageBox::No, QMessageBox::Warning,
                Qt::PlainText);
}

void UiPrompts::error(QWidget* parent, const QString& message) {
  showBox(parent, QMessageBox::Critical, ApplicationTitle, message);
}

void UiPrompts::warning(QWidget* parent, const QString& message) {
  showBox(parent, QMessageBox::Warning, qtext(TextId::Caution), message);
}

QString UiPrompts::browseForFolder(QWidget* owner, const QString& title) {
  QFileDialog dialog(owner, title);
  dialog.setObjectName(QStringLiteral("BrowseForFolder"));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  // A chooser only chooses: without this, Delete in the dialog removes the selected file or folder.
  dialog.setOption(QFileDialog::ReadOnly);
  // No folder is preselected: the browser starts at the top of the file system.
  dialog.setDirectory(QDir::rootPath());
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  // Only folders of the file system count.
  const QFileInfo chosen(dialog.selectedFiles().first());
  if (!chosen.isDir()) return {};
  return QDir::toNativeSeparators(chosen.absoluteFilePath());
}

QString UiPrompts::openPageFile(QWidget* owner, const QString& initialName) {
  // The dialog must leave the process where it was, whatever the platform's dialog does.
  const QString currentDir = QDir::currentPath();
  QFileDialog dialog(owner, QStringLiteral("Teletextová stránka"));
  dialog.setObjectName(QStringLiteral("OpenDialog1"));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::AnyFile);  // a typed name of a missing file is accepted too
  const QString pages = QStringLiteral("Teletextové stránky (*.pg)");
  dialog.setNameFilters({pages, QStringLiteral("Všechny soubory (*.*)")});
  dialog.selectNameFilter(pages);
  dialog.setDefaultSuffix(QStringLiteral("pg"));
  // A chooser only chooses: without this, Delete in the dialog removes the selected file.
  dialog.setOption(QFileDialog::ReadOnly);
  if (!initialName.isEmpty()) {
    const QFileInfo initial(initialName);
    if (initial.isDir()) {
      dialog.setDirectory(initial.absoluteFilePath());
    } else {
      if (initial.absoluteDir().exists()) dialog.setDirectory(initial.absolutePath());
      dialog.selectFile(initial.fileName());
    }
  }
  const bool accepted = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  const QString chosen = accepted ? QDir::toNativeSeparators(dialog.selectedFiles().first()) : QString();
  if (QDir::currentPath() != currentDir) QDir::setCurrent(currentDir);
  return chosen;
}

}  // namespace orv
