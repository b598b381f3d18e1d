#pragma once

#include <QDialog>

namespace orv {

// A dialog whose FormActivate runs when it comes up and again each time it becomes the active window:
// what it checks (folders and files that must exist) may have changed while the user was in another
// window. Platforms that never activate a window (the offscreen one) still get the check when it shows.
class ActivatedDialog : public QDialog {
  Q_OBJECT
public:
  using QDialog::QDialog;
  virtual void FormActivate() = 0;

protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
};

}  // namespace orv
