#pragma once

#include <QDialog>
#include <QRadioButton>
#include <QStringList>
#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace orv {

class SpinEdit;
class UiPrompts;

// An option that becomes the chosen one as soon as it receives the focus (by Tab, the arrows, its
// label's accelerator or from code), as the operators know it from the service's platform.
class FocusChosenOption : public QRadioButton {
  Q_OBJECT
public:
  using QRadioButton::QRadioButton;

protected:
  void focusInEvent(QFocusEvent* event) override;
};

// "Položka konfigurace synchronizeru": one watched folder with its name, its path and its page-access
// entries. The entries live as the lines of PagesList in fixed columns: the labelled pages text padded
// with blanks to 20 characters, then the mask; a line just added and not yet filled is text 12. The entry
// editor below the list is a scratch area that reaches a line only through "Upravit přístupová práva".
class TAddSyncCfgItemForm : public QDialog {
  Q_OBJECT
public:
  // `prompts` answers the confirmation and the choosers; it must outlive the dialog.
  explicit TAddSyncCfgItemForm(UiPrompts* prompts, QWidget* parent = nullptr);
  ~TAddSyncCfgItemForm() override;

  // Width of the pages column of a line: the length of text 2 plus 12.
  static int pagesColumnWidth();
  // A filled line: `labelledPages` padded with blanks to the column width (never cut), then `mask`.
  static QString entryLine(const QString& labelledPages, const QString& mask);
  // A line read back: its first 20 characters and the rest, each with blanks and control characters
  // trimmed from both ends.
  static QString linePages(const QString& line);
  static QString lineMask(const QString& line);

  // What the dialog hands back, and how a page loads it.
  QStringList entryLines() const;
  void setEntryLines(const QStringList& lines);

  bool HasPageEntries() const;
  void UpdateSyncAccept();
  void RefreshEntryEditor();

  void FormActivate();
  void Button1Click();
  void Button2Click();
  void PagesListClick();
  void OnePageClick();
  void AddPagesBtnClick();
  void DelPagesBtnClick();
  void UpDateBtnClick();
  void FolderNameChange();

  QLineEdit* SettingName = nullptr;
  QLineEdit* FolderName = nullptr;
  QPushButton* Button1 = nullptr;  // "Procházet" by the folder
  QListWidget* PagesList = nullptr;
  QPushButton* AddPagesBtn = nullptr;
  QPushButton* DelPagesBtn = nullptr;
  QFrame* Panel2 = nullptr;  // the entry editor
  FocusChosenOption* OnePage = nullptr;
  FocusChosenOption* RangePages = nullptr;
  SpinEdit* OnePageValue = nullptr;
  QLabel* FromLabel = nullptr;  // "Od"
  SpinEdit* FromPage = nullptr;
  QLabel* ToLabel = nullptr;  // "Do"
  SpinEdit* ToPage = nullptr;
  QLineEdit* MaskName = nullptr;
  QPushButton* Button2 = nullptr;  // "Procházet" by the mask
  QPushButton* UpDateBtn = nullptr;
  QPushButton* Button7 = nullptr;  // "Zavřít"
  QPushButton* Button6 = nullptr;  // "Storno"

protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  void buildForm();
  int selectedLine() const;
  void selectLine(int row);

  UiPrompts* m_prompts;
  std::unique_ptr<UiPrompts> m_ownPrompts;
  bool m_activated = false;
  bool m_selectingFromCode = false;
};

}  // namespace orv
