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
};

}  // namespace orv
