#pragma once

#include "config/model.h"
#include "widgets/activated_dialog.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orv {

class RefusalLine;
class SpinEdit;

// "Nastavení MFTP": one MFTP job, new or changed. "Zavřít" is offered as soon as the job has a name that
// the file can carry; the page and the interval cannot leave their ranges, so they need no check.
class TAddMftpCfgItemForm : public ActivatedDialog {
  Q_OBJECT
public:
  static constexpr int DefaultPage = 100;    // a row's page text that is no number
  static constexpr int DefaultInterval = 5;  // a row's interval text that is no number

  explicit TAddMftpCfgItemForm(QWidget* owner = nullptr);

  // The fields from the texts of a row of the MFTP list: the name as it stands, the page and the interval
  // read as decimal whole numbers and brought into their ranges; a text that is no number gives the
  // defaults above.
  void LoadMftpDialog(const QString& name, const QString& pageText, const QString& intervalText);
  // The fields as a job, the name exactly as typed.
  TMftpCfgItem job() const;

  void UpdateMftpAccept();
  void SettingNameChange() { UpdateMftpAccept(); }
  void FormActivate() override { UpdateMftpAccept(); }

  QFrame* Panel1 = nullptr;
  QFrame* Panel2 = nullptr;
  QLabel* Label1 = nullptr;  // "&Název", not bound
  QLabel* Label2 = nullptr;  // "&Stránka"
  QLabel* Label3 = nullptr;  // "&Interval", not bound
  QLineEdit* SettingName = nullptr;
  SpinEdit* PageNo = nullptr;
  SpinEdit* Delay = nullptr;
  QPushButton* Button7 = nullptr;  // "Zavřít"
  QPushButton* Button6 = nullptr;  // "Storno"
  RefusalLine* Refusal = nullptr;  // why "Zavřít" is disabled: a name the file cannot carry
};

}  // namespace orv
