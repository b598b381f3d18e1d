#pragma once

// The editor's own fixtures for its GUI tests: the texts its message boxes show, a temporary folder to run
// in, the main window on it, and the choosers answered from queues. Driving the widgets is widget_driver.h,
// included here so that a window's test needs this header alone.

#include <QByteArray>
#include <QDir>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "prompts/ui_prompts.h"
#include "widget_driver.h"

class QAbstractItemView;
class QWidget;

#include "widgets/file_checks.h"

namespace orv {
class MainWindow;
struct TSyncFields;
}  // namespace orv

namespace orv::guitest {

// Texts the user reads in the message boxes, spelled out here (not taken from the text table) so that a
// wrong table entry shows up in the window's tests too.
extern const QString ErrorCaption;      // "ORV konfigurace"
extern const QString CaptionWarning;    // text 14 "Pozor"
extern const QString RemoveQuestion;    // text 13
extern const QString InvalidValues;     // text 15
extern const QString LockedNotice;      // text 16
extern const QString EmptyLogQuestion;  // text 44
extern const QString WriteFailed;       // text 45

// Code page 1250 bytes to the text a view shows (the other way: orv::test::cp).
QString shown(std::string_view cp1250);

// Every way the user can answer the question before a removal; only "Yes" removes.
struct RemovalAnswer {
  const char* Name;
  QMessageBox::StandardButton Button;
};
inline constexpr RemovalAnswer RemovalAnswers[] = {
    {"Yes", QMessageBox::Yes}, {"No", QMessageBox::No}, {"Cancel", QMessageBox::Cancel}, {"Esc", QMessageBox::Escape}};

// The choosers answered from queues, without a platform dialog: the test seam of the editor's prompts.
// The message boxes stay the real ones (answered with a BoxAnswerer). An empty queue answers "", which
// is what a cancelled chooser gives.
class QueuedPrompts : public UiPrompts {
public:
  struct Call {
    QWidget* Owner = nullptr;
    QString Argument;  // the folder chooser's title, or the page-file chooser's initial name
  };

  QString browseForFolder(QWidget* owner, const QString& title) override {
    folderCalls.append({owner, title});
    return folderAnswers.isEmpty() ? QString() : folderAnswers.takeFirst();
  }
  QString openPageFile(QWidget* owner, const QString& initialName) override {
    fileCalls.append({owner, initialName});
    return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
  }

  QStringList folderAnswers;
  QStringList fileAnswers;
  QList<Call> folderCalls;
  QList<Call> fileCalls;
};

// The current directory for a while; the one before comes back at the end, also when a check failed.
class CurrentDirGuard {
public:
  explicit CurrentDirGuard(const QString& to) : m_previous(QDir::currentPath()) { m_moved = QDir::setCurrent(to); }
  ~CurrentDirGuard() { QDir::setCurrent(m_previous); }
  CurrentDirGuard(const CurrentDirGuard&) = delete;
  CurrentDirGuard& operator=(const CurrentDirGuard&) = delete;
  bool moved() const { return m_moved; }

private:
  QString m_previous;
  bool m_moved = false;
};

// A temporary folder that is the current directory while the workspace lives (the status files are looked
// for there); the previous current directory comes back at the end.
class Workspace {
public:
  Workspace();
  ~Workspace();
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  bool isValid() const { return m_dir.isValid(); }
  QString path() const { return m_dir.path(); }
  std::string file(std::string_view name) const;  // full path of a name in UTF-8, as the core takes it
  // The folder as the executable's folder for the window: with its trailing separator.
  std::string executableDir() const { return file(""); }

  void write(std::string_view name, std::string_view bytes) const;
  std::string read(std::string_view name) const;
  bool exists(std::string_view name) const;
  // Copies tests/data/`dataName` in as `name`.
  void copyData(std::string_view dataName, std::string_view name = "orv.cfg") const;
  // The edit lock is the owner's write bit.
  void setReadOnly(std::string_view name, bool readOnly) const;
  bool isReadOnly(std::string_view name) const;

private:
  QTemporaryDir m_dir;
  QString m_previous;
};

// The main window on the given folder as its executable's folder and the given command line.
std::unique_ptr<MainWindow> makeForm(const std::string& executableDir, const std::vector<std::string>& arguments = {});
// Shows the window and waits until its activation step has run.
[[nodiscard]] bool showAndActivate(MainWindow& form);

// The item dialogs' file-system queries, asked as soon as a text changes rather than a moment later, so that
// a test that types key by key waits for each answer only as long as the file system takes.
FileQueries immediateFileQueries();
// Waits until the background file checks of `dialog` have answered about the texts now in its fields
// (at once for a dialog without them); false after 5 s.
[[nodiscard]] bool fileChecksAnswered(QWidget* dialog);

// The ways an item dialog can end, as a table of cases: "Zavřít" clicked, Enter in a field, "Storno"
// clicked, Esc and the close box, with the dialog filled so that "Zavřít" is enabled, and Enter, Esc and the
// close box while it is disabled. Columns: how (for endDialog), acceptable (bool: the dialog is to be filled
// so that "Zavřít" is enabled) and result (int: what the dialog ends with, -1 when it stays open).
void addDialogEndings();
// Ends `dialog` as the row's `how` says; the keys go to `field`, which has the focus first.
void endDialog(QDialog* dialog, const QString& how, QWidget* field);

// The line beside a dialog's buttons that says why a value is refused, as the user reads it: its text, ""
// while it is empty, and its text with " [cut off]" when the line is too small to show all of it.
QString shownRefusal(const QWidget* dialog);

// The file that the writer makes of `original` (a file's bytes, or "" for no file) as the editor loads it,
// with the page's field texts changed by `edit` and brought into shape by the checks before saving (which
// must all pass), header line 6 blanked out as withoutTime does. It leaves nothing in the workspace.
QByteArray expectedSave(const Workspace& ws, const std::string& original,
                        const std::function<void(TSyncFields&)>& edit = {});

// The whole file with header line 6 (the time of writing) blanked out, for comparing two writes.
QByteArray withoutTime(const std::string& bytes);

}  // namespace orv::guitest
