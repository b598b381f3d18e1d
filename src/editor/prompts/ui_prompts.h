#pragma once

#include <QString>

class QWidget;

namespace orv {

// The message boxes of the editor, in one place, so that every box has the caption, icon, buttons and
// default button that belong to its kind.
class UiPrompts {
public:
  virtual ~UiPrompts() = default;
  // A confirmation: caption "Pozor", question icon, Yes/No/Cancel with No as default; true only for Yes.
  virtual bool confirm(QWidget* parent, const QString& message);
  // A question with no way around it: caption "Pozor", question icon, Yes/No with No as default (Esc says
  // No); true only for Yes.
  virtual bool ask(QWidget* parent, const QString& message);
  // A warning that asks: caption "Pozor", warning icon, Yes/No with No as default (Esc says No); true only
  // for Yes. The message is shown as plain text, since it may quote the file.
  virtual bool warnAndAsk(QWidget* parent, const QString& message);
  // An error: caption "ORV konfigurace", error icon, OK.
  virtual void error(QWidget* parent, const QString& message);
  // A warning: caption "Pozor", warning icon, OK.
  virtual void warning(QWidget* parent, const QString& message);

  // The choosers are virtual so that tests can answer them without a platform dialog. Both are read-only:
  // nothing can be deleted, renamed or made in them.
  // The platform's folder chooser with `title`, modal over `owner`, file-system folders only, starting at
  // the top of the file system; the chosen folder's path with native separators, or "" when cancelled.
  virtual QString browseForFolder(QWidget* owner, const QString& title);
  // The platform's open-file dialog "Teletextová stránka" for teletext pages, modal over `owner`, starting
  // from `initialName`: filters "*.pg" (selected) and "*.*", default suffix "pg", a typed name of a
  // missing file accepted. The chosen file's full path with native separators, or "" when cancelled. The
  // current directory is the same afterwards.
  virtual QString openPageFile(QWidget* owner, const QString& initialName);
};

}  // namespace orv
