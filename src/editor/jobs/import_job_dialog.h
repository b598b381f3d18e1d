#pragma once

#include "config/model.h"
#include "widgets/activated_dialog.h"
#include "widgets/file_checks.h"

class QLineEdit;
class QPushButton;

namespace orv {

class RefusalLine;
class UiPrompts;

// "Položka konfigurace importu": one import job, new or changed. "Zavřít" is offered only while the name
// is set, both folders exist and the mask is empty or finds a file, so that the service never gets a job
// it cannot run, and while every value is one the file can carry (the line beside the buttons says why
// not). The folders and the mask are checked in the background (FileChecks).
class ImportJobDialog : public ActivatedDialog {
  Q_OBJECT
public:
  // `prompts` answers the "Procházet" choosers; it must outlive the dialog.
  explicit ImportJobDialog(UiPrompts& prompts, QWidget* parent = nullptr,
                           FileQueries queries = FileQueries::system());

  // The four fields, texts as they stand.
  void load(const TImpCfgItem& job);
  // The fields as a job, texts exactly as typed: no trimming and no change of case.
  TImpCfgItem item() const;

private:
  void checkOnActivation() override;
  // The texts changed: what the file can carry is checked at once, the folders and the mask in the
  // background.
  void fieldsChanged();
  void updateAcceptButton();
  void browseSource();
  void browseTarget();
  void browseMask();

  UiPrompts& m_prompts;
  FileChecks* m_fileChecks = nullptr;
  QLineEdit* m_nameEdit = nullptr;
  QLineEdit* m_sourceEdit = nullptr;
  QLineEdit* m_targetEdit = nullptr;
  QLineEdit* m_maskEdit = nullptr;
  QPushButton* m_acceptButton = nullptr;
  RefusalLine* m_refusal = nullptr;
};

}  // namespace orv
