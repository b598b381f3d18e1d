#pragma once

#include <QDialog>

namespace orv {

// The base of the editor's dialogs. QDialog's own destructor hides the dialog after the derived dialog is
// gone: a spin field that had the focus then commits its value, and the fields' signals would reach
// handlers of a dialog that no longer exists. So the dialog's fields are cut off from it first.
class EditorDialog : public QDialog {
public:
  using QDialog::QDialog;
  ~EditorDialog() override {
    for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
  }
};

}  // namespace orv
