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
  // An error: caption "ORV konfigurace", error icon, OK.
  virtual void error(QWidget* parent, const QString& message);
  // A warning: caption "Pozor", warning icon, OK.
  virtual void warning(QWidget* parent, const QString& message);

  // The platform's folder chooser with `title`, folders only; the chosen path, or "" when cancelled.
  virtual QString browseForFolder(QWidget* owner, const QString& title);
  // The platform's open-file dialog for teletext pages, starting from `initialName`; the chosen file's
  // full path, or "" when cancelled.
  virtual QString openPageFile(QWidget* owner, const QString& initialName);
};

}  // namespace orv
