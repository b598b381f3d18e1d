#pragma once

#include "config/model.h"
#include "widgets/activated_dialog.h"

class QLineEdit;
class QPushButton;

namespace orv {

class RefusalLine;
class SpinEdit;

// "Nastavení MFTP": one MFTP job, new or changed. "Zavřít" is offered as soon as the job has a name that
// the file can carry; the page and the interval cannot leave their ranges, so they need no check.
class MftpJobDialog : public ActivatedDialog {
  Q_OBJECT
public:
  explicit MftpJobDialog(QWidget* parent = nullptr);

  // The name as it stands, the page and the interval brought into their ranges.
  void load(const TMftpCfgItem& job);
  // The job as the fields hold it, the name exactly as typed.
  TMftpCfgItem item() const;

private:
  void checkOnActivation() override { updateAcceptButton(); }
  void updateAcceptButton();

  QLineEdit* m_nameEdit = nullptr;
  SpinEdit* m_pageSpin = nullptr;
  SpinEdit* m_intervalSpin = nullptr;
  QPushButton* m_acceptButton = nullptr;
  RefusalLine* m_refusal = nullptr;
};

}  // namespace orv
