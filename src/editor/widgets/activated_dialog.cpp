/*
 * Runs checkOnActivation after the base handler, on each show and on each activation change that
 * leaves this dialog active.
 */
#include "widgets/activated_dialog.h"

#include <QEvent>

namespace orv {

void ActivatedDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  checkOnActivation();
}

void ActivatedDialog::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) checkOnActivation();
}

}  // namespace orv
