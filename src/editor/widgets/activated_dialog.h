#pragma once

#include "widgets/editor_dialog.h"

namespace orv {

// A dialog whose checkOnActivation() runs when it comes up and again each time it becomes the active
// window: what it checks (folders and files that must exist) may have changed while the user was in another
// window. Platforms that never activate a window (the offscreen one) still get the check when it shows.
class ActivatedDialog : public EditorDialog {
  Q_OBJECT
public:
  using EditorDialog::EditorDialog;

protected:
  virtual void checkOnActivation() = 0;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
};

}  // namespace orv
