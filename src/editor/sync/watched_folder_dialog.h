#pragma once

#include <QRadioButton>
#include <QStringList>
#include <memory>

#include "widgets/editor_dialog.h"

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace orv {

class RefusalLine;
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
class TAddSyncCfgItemForm : public EditorDialog {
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

  // The lines as the list shows them.
  QStringList entryLines() const;
  void setEntryLines(const QStringList& lines);

  // One entry of the list: its labelled pages text and its mask.
  struct Entry {
    QString Pages;
    QString Mask;
  };
  // What the dialog hands back, placeholders left out, and how a page loads it. An entry keeps its two
  // parts beside its line, so that a labelled pages text of 20 characters or more, which a file may hold,
  // comes back whole instead of running into the mask column.
  QList<Entry> entries() const;
  void setEntries(const QList<Entry>& entries);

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

  // The labelled pages text that "Upravit přístupová práva" makes from the entry editor.
  QString labelledPages() const;
  // Why the entry editor's mask or pages cannot be stored, or "".
  QString entryRefusal() const;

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
  RefusalLine* Refusal = nullptr;

protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  void buildForm();
  int selectedLine() const;
  void selectLine(int row);
  Entry entryAt(int row) const;

  UiPrompts* m_prompts;
  std::unique_ptr<UiPrompts> m_ownPrompts;
  bool m_activated = false;
  bool m_selectingFromCode = false;
};

}  // namespace orv
