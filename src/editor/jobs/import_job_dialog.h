#pragma once

#include <QLabel>

#include "config/model.h"
#include "widgets/activated_dialog.h"

class QFrame;
class QLineEdit;
class QPushButton;

namespace orv {

class RefusalLine;
class UiPrompts;

// A caption whose "&" letter is underlined like any accelerator but bound to no field, so pressing it
// moves nothing. Some captions of the job dialogs have always been like that, and operators' habits rely
// on the keys they do bind. (A QLabel without a buddy would print the "&" itself.) For assistive technology
// the caption still names `field`, the field it stands beside, and reads without the "&".
class UnboundAccelLabel : public QLabel {
  Q_OBJECT
public:
  UnboundAccelLabel(const QString& text, QWidget* field, QWidget* parent);

protected:
  void paintEvent(QPaintEvent* event) override;
};

// "Položka konfigurace importu": one import job, new or changed. "Zavřít" is offered only while the name
// is set, both folders exist and the mask is empty or finds a file, so that the service never gets a job
// it cannot run, and while every value is one the file can carry (the line beside the buttons says why
// not).
class TAddImpCfgItemForm : public ActivatedDialog {
  Q_OBJECT
public:
  // `prompts` answers the "Procházet" choosers; it must outlive the dialog.
  explicit TAddImpCfgItemForm(UiPrompts& prompts, QWidget* owner = nullptr);

  // The four fields from a row of the import list, texts as they stand.
  void LoadImportDialog(const TImpCfgItem& job);
  // The fields as a job, texts exactly as typed: no trimming and no change of case.
  TImpCfgItem job() const;

  void UpdateImportAccept();
  void SettingNameChange() { UpdateImportAccept(); }
  void FormActivate() override { UpdateImportAccept(); }
  void Button1Click();
  void Button2Click();
  void Button3Click();

  QFrame* Panel1 = nullptr;
  QFrame* Panel2 = nullptr;
  QLabel* Label1 = nullptr;  // "&Název", not bound
  QLabel* Label2 = nullptr;  // "&Zdroj"
  QLabel* Label3 = nullptr;  // "&Cíl"
  QLabel* Label4 = nullptr;  // "&Maska"
  QLineEdit* SettingName = nullptr;
  QLineEdit* SourceName = nullptr;
  QLineEdit* TargetName = nullptr;
  QLineEdit* MaskName = nullptr;
  QPushButton* Button1 = nullptr;  // "Procházet" for the source
  QPushButton* Button2 = nullptr;  // "Procházet" for the target
  QPushButton* Button3 = nullptr;  // "Procházet" for the mask
  QPushButton* Button7 = nullptr;  // "Zavřít"
  QPushButton* Button6 = nullptr;  // "Storno"
  RefusalLine* Refusal = nullptr;  // why "Zavřít" is disabled: a value the file cannot carry

private:
  UiPrompts& m_prompts;
};

}  // namespace orv
