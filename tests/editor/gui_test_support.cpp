/*
 * Keeps the GUI tests' fixtures working together: a Workspace makes a temporary folder the current
 * directory, and its `file` paths feed the window made by `makeForm`, the copied data files and
 * `expectedSave`. `expectedSave` runs the core loader, checks and writer on the same bytes a test
 * gives the editor, so the test can compare the editor's saved file with it once `withoutTime` has
 * blanked the time line in both. The dialog helpers drive an item dialog to its end and read back
 * what the user would see: the refusal line and the background file checks.
 */
#include "gui_test_support.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "app/main_window.h"
#include "config/config_file.h"
#include "config/reader.h"
#include "config/sync_fields.h"
#include "config/writer.h"
#include "test_support.h"
#include "text/codepage1250.h"
#include "widgets/qt_text.h"

namespace orv::guitest {

const QString ErrorCaption = QStringLiteral("ORV konfigurace");
const QString CaptionWarning = QStringLiteral("Pozor");
const QString RemoveQuestion = QStringLiteral("Chystáte se odebrat nastavení. Souhlasíte?");
const QString InvalidValues = QStringLiteral(
    "Byly nalezeny neplatné hodnoty. Opravte je a pokuste se uložit konfiguraci znovu. Aktuální pozice v okně se "
    "bude nacházet na neplatné položce.");
const QString LockedNotice =
    QStringLiteral("Konfigurace je právě zamčena pro editaci. Pravděpodobně je právě upravována jiným procesem.");
const QString EmptyLogQuestion = QStringLiteral("Chystáte se vymazat obsah záznamu o chybách. Souhlasíte?");
const QString WriteFailed = QStringLiteral("Došlo k chybě při ukládání souboru. Pokuste se operaci zopakovat.");

// The bytes go to UTF-8 first because QString::fromStdString reads its argument as UTF-8.
QString shown(std::string_view cp1250) { return QString::fromStdString(cp1250ToUtf8(cp1250)); }

// ---------------------------------------------------------------------------------------------------------

Workspace::Workspace() : m_previous(QDir::currentPath()) {
  // If the folder could not be made, the current directory is left alone, and the destructor then
  // sets it back to the same path.
  if (m_dir.isValid()) QDir::setCurrent(m_dir.path());
}

Workspace::~Workspace() {
  // This runs first so the folder is no longer the current directory when m_dir removes it, which
  // happens after this body ends.
  QDir::setCurrent(m_previous);
  // A file a test made read-only must not keep its folder from being removed.
  std::error_code ec;
  // The error_code overloads keep the walk and the permission changes from throwing inside a
  // destructor. `add` puts back the owner's bits and leaves the others as they are.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(m_dir.path().toStdString(), ec))
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ec);
}

std::string Workspace::file(std::string_view name) const {
  return fileSystemPath(m_dir.path()) + "/" + test::fileName(name);
}

void Workspace::write(std::string_view name, std::string_view bytes) const { test::writeBytes(file(name), bytes); }

std::string Workspace::read(std::string_view name) const { return test::readBytes(file(name)); }

bool Workspace::exists(std::string_view name) const { return std::filesystem::exists(file(name)); }

void Workspace::copyData(std::string_view dataName, std::string_view name) const {
  write(name, test::readBytes(test::dataFile(dataName)));
}

void Workspace::setReadOnly(std::string_view name, bool readOnly) const {
  // Only the owner's write bit changes, so the other permission bits stay as the file had them.
  std::filesystem::permissions(file(name), std::filesystem::perms::owner_write,
                               readOnly ? std::filesystem::perm_options::remove : std::filesystem::perm_options::add);
}

bool Workspace::isReadOnly(std::string_view name) const {
  const auto perms = std::filesystem::status(file(name)).permissions();
  // Only the owner's write bit counts; group and other bits are ignored.
  return (perms & std::filesystem::perms::owner_write) == std::filesystem::perms::none;
}

// ---------------------------------------------------------------------------------------------------------

std::unique_ptr<MainWindow> makeForm(const std::string& executableDir, const std::vector<std::string>& arguments) {
  return std::make_unique<MainWindow>(executableDir, arguments);
}

bool showAndActivate(MainWindow& form) {
  form.show();
  // Waits up to 5 s for the activation step and returns false on a timeout without activating the
  // window.
  if (!QTest::qWaitFor([&] { return form.activationFinished(); }, 5000)) return false;
  // Focus moves need an active window; the offscreen platform activates a shown window on request.
  form.activateWindow();
  return QTest::qWaitForWindowActive(&form, 5000);
}

QByteArray expectedSave(const Workspace& ws, const std::string& original,
                        const std::function<void(TSyncFields&)>& edit) {
  TCfgModel model;
  // An empty `original` leaves the model as it is when there is no file.
  if (!original.empty()) {
    ws.write("expected-source.cfg", original);
    LoadConfig(ws.file("expected-source.cfg"), model);
    // The source file is removed, so the workspace keeps only what the test put there.
    std::filesystem::remove(ws.file("expected-source.cfg"));
  }
  TSyncFields fields = LoadSyncControls(model.Main);
  if (edit) edit(fields);
  // A non-zero result means the checks refused a field. The returned text can't match a real save,
  // so the comparison fails.
  if (ValidateSyncFields(fields)) return "fields do not pass the checks";
  // A zeroed time is enough, because `withoutTime` blanks the header line that holds it.
  return withoutTime(formatConfig(model, fields, std::tm{}));
}

void addDialogEndings() {
  QTest::addColumn<QString>("how");
  QTest::addColumn<bool>("acceptable");
  QTest::addColumn<int>("result");
  QTest::newRow("Zavřít clicked") << "Zavřít" << true << int(QDialog::Accepted);
  QTest::newRow("Enter in a field") << "Enter" << true << int(QDialog::Accepted);
  QTest::newRow("Storno clicked") << "Storno" << true << int(QDialog::Rejected);
  QTest::newRow("Esc") << "Esc" << true << int(QDialog::Rejected);
  QTest::newRow("close box") << "close box" << true << int(QDialog::Rejected);
  // Enter presses the default button only while it is enabled; Esc and the close box always cancel.
  QTest::newRow("Enter while Zavřít is disabled") << "Enter" << false << -1;
  QTest::newRow("Esc while Zavřít is disabled") << "Esc" << false << int(QDialog::Rejected);
  QTest::newRow("close box while Zavřít is disabled") << "close box" << false << int(QDialog::Rejected);
}

void endDialog(QDialog* dialog, const QString& how, QWidget* field) {
  if (how == QStringLiteral("Zavřít") || how == QStringLiteral("Storno")) {
    // Button7 is "Zavřít" and Button6 is "Storno" in both item dialogs' controls.
    click(child<QPushButton>(*dialog, how == QStringLiteral("Zavřít") ? "Button7" : "Button6"));
  } else if (how == QStringLiteral("Enter") || how == QStringLiteral("Esc")) {
    // The focus moves first so that the key reaches the field, as the user's key would.
    field->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(field, how == QStringLiteral("Enter") ? Qt::Key_Return : Qt::Key_Escape);
  } else if (how == QStringLiteral("close box")) {
    (void)closeAsWindowManager(dialog);
  } else {
    // An unknown `how` is recorded as a failure of the current test.
    QTest::qFail("no such way of ending a dialog", __FILE__, __LINE__);
  }
}

QString shownRefusal(const QWidget* dialog) {
  const auto* line = dialog->findChild<QLabel*>(QStringLiteral("RefusalLine"));
  if (!line) return QStringLiteral("<no refusal line>");
  const QString text = line->text();
  if (text.isEmpty()) return text;
  // The text counts as cut off when the line is hidden, or when its wrapped height at the current
  // width is more than the line's height.
  const bool fits = line->isVisible() && line->heightForWidth(line->width()) <= line->height();
  return fits ? text : text + QStringLiteral(" [cut off]");
}

FileQueries immediateFileQueries() {
  FileQueries queries = FileQueries::system();
  // With no delay, each text change is checked at once.
  queries.DelayMs = 0;
  return queries;
}

bool fileChecksAnswered(QWidget* dialog) {
  const auto* checks = dialog->findChild<FileChecks*>();
  // A dialog without FileChecks counts as answered at once.
  return !checks || QTest::qWaitFor([checks] { return !checks->pending(); }, 5000);
}

QByteArray withoutTime(const std::string& bytes) {
  QByteArray out = QByteArray::fromStdString(bytes);
  qsizetype start = 0;
  for (int line = 1; line < 6 && start >= 0; ++line) {
    start = out.indexOf("\r\n", start);
    if (start >= 0) start += 2;
  }
  // With fewer than five line breaks, the bytes come back unchanged.
  if (start < 0) return out;
  const qsizetype end = out.indexOf("\r\n", start);
  return out.replace(start, (end < 0 ? out.size() : end) - start, "<time of writing>");
}

}  // namespace orv::guitest
