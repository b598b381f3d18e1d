#include "sync/watched_folder_dialog.h"

#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "config/value_text.h"
#include "prompts/choosers.h"
#include "prompts/ui_prompts.h"
#include "storage/file_queries.h"
#include "widgets/qt_text.h"
#include "widgets/save_refusal.h"
#include "widgets/spin_edit.h"
#include "widgets/widget_parts.h"

namespace orv {

namespace {

constexpr int SinglePageLabel = 1;  // "Stránka:"
constexpr int RangeLabel = 2;       // "Rozsah :"
constexpr int NewEntryText = 12;    // "Nová položka"
constexpr int RemoveQuestion = 13;
constexpr QSize DesignClientSize(446, 408);

// Blanks and control characters, as everywhere in the editor's texts.
QString trimBlanksQ(const QString& s) {
  qsizetype begin = 0;
  qsizetype end = s.size();
  while (begin < end && s[begin].unicode() <= 32) ++begin;
  while (end > begin && s[end - 1].unicode() <= 32) --end;
  return s.mid(begin, end - begin);
}

// The number in a few characters of a line, read as the file's integers are read.
std::optional<int> numberIn(const QString& chars) { return StrToInt(toCp(chars)); }

// A page-file path for the file system: the field shows Unicode, the file system takes its own bytes.

QLabel* boldLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  return label;
}

// A widget hidden by the entry editor keeps its room, so the dialog never changes its layout.
void keepRoomWhenHidden(QWidget* widget) {
  QSizePolicy policy = widget->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  widget->setSizePolicy(policy);
}

}  // namespace

void FocusChosenOption::focusInEvent(QFocusEvent* event) {
  // Tab enters a group of options at the chosen one, so that walking through the dialog changes nothing.
  const bool tabbing = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
  if (tabbing && !isChecked() && autoExclusive() && parentWidget()) {
    for (auto* sibling : parentWidget()->findChildren<FocusChosenOption*>(Qt::FindDirectChildrenOnly)) {
      if (sibling != this && sibling->isChecked() && sibling->autoExclusive() && sibling->isVisible() &&
          sibling->isEnabled()) {
        sibling->setFocus(event->reason());
        return;
      }
    }
  }
  QRadioButton::focusInEvent(event);
  if (!isChecked()) click();
}

TAddSyncCfgItemForm::TAddSyncCfgItemForm(UiPrompts* prompts, QWidget* parent) : EditorDialog(parent), m_prompts(prompts) {
  if (!m_prompts) {
    m_ownPrompts = std::make_unique<UiPrompts>();
    m_prompts = m_ownPrompts.get();
  }
  buildForm();
}

TAddSyncCfgItemForm::~TAddSyncCfgItemForm() = default;

void TAddSyncCfgItemForm::buildForm() {
  setObjectName(QStringLiteral("AddSyncCfgItemForm"));
  setWindowTitle(QStringLiteral("Položka konfigurace synchronizeru"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

  // Name.
  SettingName = new QLineEdit(this);
  SettingName->setObjectName(QStringLiteral("SettingName"));
  auto* nameLabel = new QLabel(QStringLiteral("&Název"), this);
  nameLabel->setObjectName(QStringLiteral("NameLabel"));
  // The accelerator is shown but leads nowhere: the label is its own buddy, and a label takes no focus.
  nameLabel->setBuddy(nameLabel);
  nameField(SettingName, nameLabel->text());

  // Folder.
  FolderName = new QLineEdit(this);
  FolderName->setObjectName(QStringLiteral("FolderName"));
  auto* folderLabel = new QLabel(QStringLiteral("&Adresář"), this);
  folderLabel->setObjectName(QStringLiteral("FolderLabel"));
  folderLabel->setBuddy(FolderName);
  Button1 = new QPushButton(QStringLiteral("Procházet"), this);
  Button1->setObjectName(QStringLiteral("Button1"));

  // Entries.
  auto* listTitle = boldLabel(QStringLiteral("Rozsah přístupových práv"), this);
  listTitle->setObjectName(QStringLiteral("ListTitle"));
  listTitle->setAlignment(Qt::AlignCenter);
  PagesList = new QListWidget(this);
  PagesList->setObjectName(QStringLiteral("PagesList"));
  nameField(PagesList, listTitle->text());
  PagesList->setSelectionMode(QAbstractItemView::SingleSelection);
  PagesList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  QFont fixed = designFixedFont();
  fixed.setStyleHint(QFont::TypeWriter);
  fixed.setFixedPitch(true);
  PagesList->setFont(fixed);
  AddPagesBtn = new QPushButton(QStringLiteral("Přidat"), this);
  AddPagesBtn->setObjectName(QStringLiteral("AddPagesBtn"));
  DelPagesBtn = new QPushButton(QStringLiteral("Odebrat"), this);
  DelPagesBtn->setObjectName(QStringLiteral("DelPagesBtn"));

  // The entry editor.
  Panel2 = new QFrame(this);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  Panel2->setFrameShape(QFrame::StyledPanel);
  OnePage = new FocusChosenOption(QStringLiteral("Jednotlivá stránka"), Panel2);
  OnePage->setObjectName(QStringLiteral("OnePage"));
  RangePages = new FocusChosenOption(QStringLiteral("Rozsah"), Panel2);
  RangePages->setObjectName(QStringLiteral("RangePages"));
  auto* pagesLabel = new QLabel(QStringLiteral("&Stránky"), Panel2);
  pagesLabel->setObjectName(QStringLiteral("PagesLabel"));
  pagesLabel->setBuddy(OnePage);

  const int digitWidth = QFontMetrics(font()).horizontalAdvance(QStringLiteral("0"));
  OnePageValue = new SpinEdit(Panel2);
  OnePageValue->setObjectName(QStringLiteral("OnePageValue"));
  OnePageValue->setBounds(100, 899);
  OnePageValue->setMaxLength(3);
  OnePageValue->setValue(100);
  OnePageValue->setMinimumWidth(digitWidth * 5 + 40);
  nameField(OnePageValue, OnePage->text());
  FromLabel = boldLabel(QStringLiteral("Od"), Panel2);
  FromLabel->setObjectName(QStringLiteral("FromLabel"));
  FromPage = new SpinEdit(Panel2);
  FromPage->setObjectName(QStringLiteral("FromPage"));
  FromPage->setValue(0);
  FromPage->setMinimumWidth(digitWidth * 7 + 40);
  ToLabel = boldLabel(QStringLiteral("Do"), Panel2);
  ToLabel->setObjectName(QStringLiteral("ToLabel"));
  ToPage = new SpinEdit(Panel2);
  ToPage->setObjectName(QStringLiteral("ToPage"));
  ToPage->setValue(0);
  ToPage->setMinimumWidth(digitWidth * 7 + 40);
  FromLabel->setBuddy(FromPage);
  ToLabel->setBuddy(ToPage);
  for (QWidget* w : std::initializer_list<QWidget*>{OnePageValue, FromLabel, FromPage, ToLabel, ToPage})
    keepRoomWhenHidden(w);

  MaskName = new QLineEdit(Panel2);
  MaskName->setObjectName(QStringLiteral("MaskName"));
  auto* maskLabel = new QLabel(QStringLiteral("&Maska"), Panel2);
  maskLabel->setObjectName(QStringLiteral("MaskLabel"));
  maskLabel->setBuddy(MaskName);
  Button2 = new QPushButton(QStringLiteral("Procházet"), Panel2);
  Button2->setObjectName(QStringLiteral("Button2"));
  auto* separator = new QFrame(Panel2);
  separator->setFrameShape(QFrame::HLine);
  separator->setFrameShadow(QFrame::Sunken);
  UpDateBtn = new QPushButton(QStringLiteral("Upravit přístupová práva"), Panel2);
  UpDateBtn->setObjectName(QStringLiteral("UpDateBtn"));

  const CloseButtons closeButtons = makeCloseButtons(this);
  Button7 = closeButtons.Accept;
  Button6 = closeButtons.Cancel;
  Refusal = new RefusalLine(this);
  Refusal->placeIn(closeButtons.Row);

  // Layout, top to bottom.
  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(FolderName, 1);
  folderRow->addWidget(Button1);

  auto* listButtons = new QVBoxLayout;
  listButtons->addWidget(AddPagesBtn);
  listButtons->addWidget(DelPagesBtn);
  listButtons->addStretch();
  auto* listRow = new QHBoxLayout;
  listRow->addWidget(PagesList, 1);
  listRow->addLayout(listButtons);

  auto* options = new QHBoxLayout;
  options->addWidget(pagesLabel);
  options->addSpacing(8);
  options->addWidget(OnePage);
  options->addWidget(RangePages);
  options->addStretch();
  auto* values = new QHBoxLayout;
  values->addWidget(OnePageValue);
  values->addSpacing(16);
  values->addWidget(FromLabel);
  values->addWidget(FromPage);
  values->addWidget(ToLabel);
  values->addWidget(ToPage);
  values->addStretch();
  auto* maskRow = new QHBoxLayout;
  maskRow->addWidget(MaskName, 1);
  maskRow->addWidget(Button2);
  auto* updateRow = new QHBoxLayout;
  updateRow->addStretch();
  updateRow->addWidget(UpDateBtn);
  auto* editor = new QVBoxLayout(Panel2);
  editor->addLayout(options);
  editor->addLayout(values);
  editor->addWidget(maskLabel);
  editor->addLayout(maskRow);
  editor->addWidget(separator);
  editor->addLayout(updateRow);
  keepRoomWhenHidden(Panel2);

  auto* form = new QVBoxLayout(this);
  form->addWidget(nameLabel);
  form->addWidget(SettingName);
  form->addWidget(folderLabel);
  form->addLayout(folderRow);
  form->addSpacing(4);
  form->addWidget(listTitle);
  form->addLayout(listRow, 1);
  form->addWidget(Panel2);
  form->addLayout(closeButtons.Row);

  // Tab order: name, folder, list, editor, "Zavřít", "Storno".
  chainTabOrder({SettingName, FolderName, Button1, PagesList, AddPagesBtn, DelPagesBtn, OnePage, RangePages,
                 OnePageValue, FromPage, ToPage, UpDateBtn, MaskName, Button2, Button7, Button6});

  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(AddPagesBtn, &QPushButton::clicked, this, [this] { AddPagesBtnClick(); });
  connect(DelPagesBtn, &QPushButton::clicked, this, [this] { DelPagesBtnClick(); });
  connect(UpDateBtn, &QPushButton::clicked, this, [this] { UpDateBtnClick(); });
  // The option chosen by any means: a click, the keyboard, its accessibility action, or from code.
  for (FocusChosenOption* option : {OnePage, RangePages}) {
    connect(option, &QRadioButton::toggled, this, [this](bool on) {
      if (on) OnePageClick();
    });
  }
  connect(FolderName, &QLineEdit::textChanged, this, [this] { FolderNameChange(); });
  connect(MaskName, &QLineEdit::textChanged, this, [this] { FolderNameChange(); });
  // The name and the pages are checked for what the file can carry as they are typed.
  connect(SettingName, &QLineEdit::textChanged, this, [this] { UpdateSyncAccept(); });
  for (SpinEdit* spin : {OnePageValue, FromPage, ToPage})
    connect(spin, &SpinEdit::Change, this, [this] { UpdateSyncAccept(); });
  // A line chosen by the mouse (also the line already selected) or by the keyboard; lines that the
  // dialog selects itself do not count.
  connect(PagesList, &QListWidget::itemSelectionChanged, this, [this] {
    if (!m_selectingFromCode) PagesListClick();
  });
  connect(PagesList, &QAbstractItemView::clicked, this, [this] { PagesListClick(); });
  connect(Button7, &QPushButton::clicked, this, &QDialog::accept);

  // Fixed border, room for every caption with the platform's fonts, at least the design size.
  Panel2->hide();
  setFixedSize(sizeHint().expandedTo(DesignClientSize));
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

// ---------------------------------------------------------------------------------------------------------

int TAddSyncCfgItemForm::pagesColumnWidth() { return static_cast<int>(qtext(RangeLabel).size()) + 12; }

QString TAddSyncCfgItemForm::entryLine(const QString& labelledPages, const QString& mask) {
  return labelledPages.leftJustified(pagesColumnWidth(), QLatin1Char(' ')) + mask;
}

QString TAddSyncCfgItemForm::linePages(const QString& line) { return trimBlanksQ(line.left(pagesColumnWidth())); }

QString TAddSyncCfgItemForm::lineMask(const QString& line) { return trimBlanksQ(line.mid(pagesColumnWidth())); }

QStringList TAddSyncCfgItemForm::entryLines() const {
  QStringList lines;
  for (int i = 0; i < PagesList->count(); ++i) lines << PagesList->item(i)->text();
  return lines;
}

void TAddSyncCfgItemForm::setEntryLines(const QStringList& lines) {
  m_selectingFromCode = true;
  PagesList->clear();
  PagesList->addItems(lines);
  m_selectingFromCode = false;
  if (isVisible()) RefreshEntryEditor();
}

namespace {
constexpr int PagesRole = Qt::UserRole;
constexpr int MaskRole = Qt::UserRole + 1;
}  // namespace

void TAddSyncCfgItemForm::setEntries(const QList<Entry>& entries) {
  QStringList lines;
  for (const Entry& entry : entries) lines << entryLine(entry.Pages, entry.Mask);
  setEntryLines(lines);
  for (int i = 0; i < PagesList->count(); ++i) {
    PagesList->item(i)->setData(PagesRole, entries[i].Pages);
    PagesList->item(i)->setData(MaskRole, entries[i].Mask);
  }
}

TAddSyncCfgItemForm::Entry TAddSyncCfgItemForm::entryAt(int row) const {
  const QListWidgetItem* item = PagesList->item(row);
  // Lines the dialog filled itself carry their parts; other lines are read by their columns.
  if (item->data(PagesRole).isValid()) return {item->data(PagesRole).toString(), item->data(MaskRole).toString()};
  return {linePages(item->text()), lineMask(item->text())};
}

QList<TAddSyncCfgItemForm::Entry> TAddSyncCfgItemForm::entries() const {
  QList<Entry> result;
  const QString placeholder = qtext(NewEntryText);
  for (int i = 0; i < PagesList->count(); ++i)
    if (PagesList->item(i)->text() != placeholder) result << entryAt(i);
  return result;
}

int TAddSyncCfgItemForm::selectedLine() const {
  const QList<QListWidgetItem*> selected = PagesList->selectedItems();
  return selected.isEmpty() ? -1 : PagesList->row(selected.first());
}

void TAddSyncCfgItemForm::selectLine(int row) {
  m_selectingFromCode = true;
  if (row < 0) {
    PagesList->clearSelection();
    PagesList->setCurrentRow(-1);
  } else {
    PagesList->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
  }
  m_selectingFromCode = false;
}

// ---------------------------------------------------------------------------------------------------------

bool TAddSyncCfgItemForm::HasPageEntries() const {
  const QString placeholder = qtext(NewEntryText);
  for (int i = 0; i < PagesList->count(); ++i)
    if (PagesList->item(i)->text() != placeholder) return true;
  return false;
}

void TAddSyncCfgItemForm::UpdateSyncAccept() {
  const QString folder = FolderName->text();
  const QString mask = MaskName->text();
  const bool acceptable = !folder.isEmpty() && folderExists(fileSystemPath(folder)) && HasPageEntries() &&
                          (mask.isEmpty() || maskFindsFile(fileSystemPath(mask)));
  // What the file cannot carry keeps "Zavřít" disabled, and the entry editor's own values keep "Upravit
  // přístupová práva" disabled; the line beside the buttons says why.
  QString refusal = saveRefusal(QStringLiteral("Název"), StoredValue::ItemName, SettingName->text());
  if (refusal.isEmpty()) refusal = saveRefusal(QStringLiteral("Adresář"), StoredValue::FolderPath, folder);
  const QString entry = entryRefusal();
  const bool maskRefused = !saveRefusal(QString(), StoredValue::Mask, mask).isEmpty();
  Refusal->setMessage(refusal.isEmpty() ? entry : refusal);
  Button7->setEnabled(acceptable && refusal.isEmpty() && !maskRefused);
  UpDateBtn->setEnabled(entry.isEmpty());
}

QString TAddSyncCfgItemForm::labelledPages() const {
  if (OnePage->isChecked()) return qtext(SinglePageLabel) + QLatin1Char(' ') + QString::number(OnePageValue->value());
  return qtext(RangeLabel) + QLatin1Char(' ') + QString::number(FromPage->value()) + QStringLiteral("..") +
         QString::number(ToPage->value());
}

QString TAddSyncCfgItemForm::entryRefusal() const {
  if (selectedLine() < 0) return {};
  QString refusal = saveRefusal(QStringLiteral("Maska"), StoredValue::Mask, MaskName->text());
  if (!refusal.isEmpty()) return refusal;
  const QString labelled = labelledPages();
  const qsizetype labelLength = qtext(RangeLabel).size() + 1;
  refusal = saveRefusal(QStringLiteral("Stránky"), StoredValue::PageText, labelled.mid(labelLength));
  // The list keeps the pages in a column of 20 characters; a longer text would run into the mask.
  if (refusal.isEmpty() && labelled.size() >= pagesColumnWidth())
    refusal = QStringLiteral("Stránky: rozsah smí mít nejvýše %1 znaků.").arg(pagesColumnWidth() - 1 - labelLength);
  return refusal;
}

void TAddSyncCfgItemForm::RefreshEntryEditor() {
  const int row = selectedLine();
  const bool selected = row >= 0;
  Panel2->setVisible(selected);
  Panel2->setEnabled(selected);
  DelPagesBtn->setEnabled(selected);

  if (selected) {
    const QString line = PagesList->item(row)->text();
    const Entry entry = entryAt(row);
    MaskName->setText(entry.Mask);
    if (RangePages->isChecked()) {
      const qsizetype dots = line.indexOf(QStringLiteral(".."));
      std::optional<int> from;
      std::optional<int> to;
      if (dots >= 3) {
        from = numberIn(line.mid(dots - 3, 3));
        to = numberIn(line.mid(dots + 2, 3));
      }
      if (from && to) {
        FromPage->setValue(*from);
        ToPage->setValue(*to);
      } else {
        FromPage->setValue(100);
        ToPage->setValue(899);
      }
    } else {
      OnePageValue->setValue(numberIn(entry.Pages.right(3)).value_or(100));
    }
  }

  const bool single = OnePage->isChecked();
  const bool range = RangePages->isChecked();
  OnePageValue->setVisible(single);
  for (QWidget* w : std::initializer_list<QWidget*>{FromLabel, FromPage, ToLabel, ToPage}) w->setVisible(range);

  UpdateSyncAccept();
}

// ---------------------------------------------------------------------------------------------------------

void TAddSyncCfgItemForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!m_activated) {
    m_activated = true;
    FormActivate();
  }
}

void TAddSyncCfgItemForm::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // Coming back to the dialog (from a chooser, a message box or another program) checks the file system
  // again; the entry editor keeps what the user is typing.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_activated) UpdateSyncAccept();
}

void TAddSyncCfgItemForm::FormActivate() { RefreshEntryEditor(); }

void TAddSyncCfgItemForm::Button1Click() {
  const QString folder = ChooseFolder(*m_prompts, this);
  if (!folder.isEmpty()) FolderName->setText(folder);
}

void TAddSyncCfgItemForm::Button2Click() { ChoosePageFile(*m_prompts, this, MaskName); }

void TAddSyncCfgItemForm::PagesListClick() {
  const int row = selectedLine();
  if (row >= 0) {
    const bool range = PagesList->item(row)->text().contains(QStringLiteral(".."));
    (range ? RangePages : OnePage)->setChecked(true);
  }
  RefreshEntryEditor();
}

void TAddSyncCfgItemForm::OnePageClick() { RefreshEntryEditor(); }

void TAddSyncCfgItemForm::AddPagesBtnClick() {
  PagesList->addItem(qtext(NewEntryText));
  selectLine(PagesList->count() - 1);
  PagesList->scrollToItem(PagesList->item(PagesList->count() - 1));
  RefreshEntryEditor();
  // The option that receives the focus becomes the chosen one; it is chosen here as well, so that the
  // editor is right even while the window has no focus to give.
  OnePage->setFocus(Qt::OtherFocusReason);
  if (!OnePage->isChecked()) {
    OnePage->setChecked(true);
    OnePageClick();
  }
}

void TAddSyncCfgItemForm::DelPagesBtnClick() {
  const int row = selectedLine();
  if (row < 0) return;
  if (!m_prompts->confirm(this, qtext(RemoveQuestion))) return;
  m_selectingFromCode = true;
  delete PagesList->takeItem(row);
  m_selectingFromCode = false;
  selectLine(-1);
  RefreshEntryEditor();
}

void TAddSyncCfgItemForm::UpDateBtnClick() {
  const int row = selectedLine();
  if (row < 0) return;
  for (SpinEdit* spin : {OnePageValue, FromPage, ToPage}) spin->commit();
  // An entry that the file could not carry never reaches the list.
  if (!entryRefusal().isEmpty()) return;
  const QString labelled = labelledPages();
  QListWidgetItem* item = PagesList->item(row);
  item->setText(entryLine(labelled, MaskName->text()));
  item->setData(PagesRole, labelled);
  item->setData(MaskRole, lineMask(item->text()));
  RefreshEntryEditor();
}

void TAddSyncCfgItemForm::FolderNameChange() { UpdateSyncAccept(); }

}  // namespace orv
