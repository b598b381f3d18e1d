/*
 * Edits one watched folder: its name, its folder path, and its list of page entries, each a set of
 * pages with a mask. load fills the form from a TSyncCfgItem and item builds one back. An empty
 * Entry in the list stands for a row just added and not yet filled, and item leaves such rows out.
 * Selecting a row shows the entry editor, loaded from that row, and updateEntry writes the editor
 * back into the row. updateAcceptButton runs on every edit and on each answer of the file checks,
 * deciding which buttons can be pressed; checkOnActivation tells the first showing from later
 * returns.
 */
#include "sync/watched_folder_dialog.h"

#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "config/page_entry_line.h"
#include "prompts/choosers.h"
#include "prompts/ui_prompts.h"
#include "text/ascii_text.h"
#include "widgets/qt_text.h"
#include "widgets/save_refusal.h"
#include "widgets/spin_edit.h"
#include "widgets/widget_parts.h"

namespace orv {

namespace {
// The client size the form is laid out for, handed to fixSizeAndCentre at the end of buildForm.
constexpr QSize DesignClientSize(446, 408);
}  // namespace

void FocusChosenOption::focusInEvent(QFocusEvent* event) {
  // Tab enters a group of options at the chosen one, so that walking through the dialog changes nothing.
  const bool tabbing = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
  // Only a Tab or Backtab arrival at an unchosen, auto-exclusive option is redirected, and only to
  // a sibling that is chosen, visible and enabled. With "Rozsah" chosen, Tab lands first on
  // "Jednotlivá stránka" and passes the focus to "Rozsah", so nothing is toggled.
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
  // Any other arrival, by the mouse, an arrow key or setFocus from code, chooses the option it
  // lands on, and through toggled this refreshes the entry editor.
  if (!isChecked()) click();
}

WatchedFolderDialog::WatchedFolderDialog(UiPrompts& prompts, QWidget* parent, FileQueries queries)
    : ActivatedDialog(parent), m_prompts(prompts), m_fileChecks(new FileChecks(std::move(queries), this)) {
  // A filled entry shows its line as pageEntryLine writes it, and an empty one shows the
  // placeholder text. The model works on m_entries itself, which item and hasFilledEntries read.
  m_entryModel = new VectorListModel<Entry>(
      &m_entries, {QStringLiteral("Rozsah přístupových práv")}, false,
      [](const Entry& entry, int) { return entry ? pageEntryLine(*entry) : text(TextId::NewPageEntry); }, this);
  buildForm();
}

WatchedFolderDialog::~WatchedFolderDialog() = default;

void WatchedFolderDialog::buildForm() {
  setObjectName(QStringLiteral("AddSyncCfgItemForm"));
  setWindowTitle(QStringLiteral("Položka konfigurace synchronizeru"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

  // Name.
  m_nameEdit = named<QLineEdit>("SettingName", this);
  auto* nameLabel = named<QLabel>("NameLabel", QStringLiteral("&Název"), this);
  // The accelerator is shown but leads nowhere: the label is its own buddy, and a label takes no focus.
  nameLabel->setBuddy(nameLabel);
  nameField(m_nameEdit, nameLabel->text());

  // Folder.
  m_folderEdit = named<QLineEdit>("FolderName", this);
  auto* folderLabel = named<QLabel>("FolderLabel", QStringLiteral("&Adresář"), this);
  folderLabel->setBuddy(m_folderEdit);
  auto* browseFolderButton = named<QPushButton>("Button1", QStringLiteral("Procházet"), this);

  // Entries.
  QLabel* listTitle = boldLabel(QStringLiteral("Rozsah přístupových práv"), this);
  listTitle->setObjectName(QStringLiteral("ListTitle"));
  listTitle->setAlignment(Qt::AlignCenter);
  m_entryView = named<QListView>("PagesList", this);
  m_entryView->setModel(m_entryModel);
  nameField(m_entryView, listTitle->text());
  m_entryView->setSelectionMode(QAbstractItemView::SingleSelection);
  m_entryView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // A fixed-pitch font keeps the columns of the lines aligned, since each line places the mask
  // after a pages column of set width.
  QFont fixed = designFixedFont();
  fixed.setStyleHint(QFont::TypeWriter);
  fixed.setFixedPitch(true);
  m_entryView->setFont(fixed);
  m_addEntryButton = named<QPushButton>("AddPagesBtn", QStringLiteral("Přidat"), this);
  m_removeEntryButton = named<QPushButton>("DelPagesBtn", QStringLiteral("Odebrat"), this);

  // The entry editor.
  auto* editor = named<QFrame>("Panel2", this);
  editor->setFrameShape(QFrame::StyledPanel);
  m_entryEditor = editor;
  m_singlePageOption = named<FocusChosenOption>("OnePage", QStringLiteral("Jednotlivá stránka"), editor);
  m_rangeOption = named<FocusChosenOption>("RangePages", QStringLiteral("Rozsah"), editor);
  auto* pagesLabel = named<QLabel>("PagesLabel", QStringLiteral("&Stránky"), editor);
  pagesLabel->setBuddy(m_singlePageOption);

  const int digitWidth = QFontMetrics(font()).horizontalAdvance(QStringLiteral("0"));
  m_pageSpin = named<SpinEdit>("OnePageValue", editor);
  // The single page is bounded to the teletext pages and to three digits; the from and to spins
  // get no bounds here.
  m_pageSpin->setBounds(FirstTeletextPage, LastTeletextPage);
  m_pageSpin->setMaxLength(3);
  m_pageSpin->setValue(FirstTeletextPage);
  m_pageSpin->setMinimumWidth(digitWidth * 5 + 40);
  nameField(m_pageSpin, m_singlePageOption->text());
  m_fromLabel = boldLabel(QStringLiteral("Od"), editor);
  m_fromLabel->setObjectName(QStringLiteral("FromLabel"));
  m_fromSpin = named<SpinEdit>("FromPage", editor);
  m_fromSpin->setValue(0);
  m_fromSpin->setMinimumWidth(digitWidth * 7 + 40);
  m_toLabel = boldLabel(QStringLiteral("Do"), editor);
  m_toLabel->setObjectName(QStringLiteral("ToLabel"));
  m_toSpin = named<SpinEdit>("ToPage", editor);
  m_toSpin->setValue(0);
  m_toSpin->setMinimumWidth(digitWidth * 7 + 40);
  m_fromLabel->setBuddy(m_fromSpin);
  m_toLabel->setBuddy(m_toSpin);
  for (QWidget* w : std::initializer_list<QWidget*>{m_pageSpin, m_fromLabel, m_fromSpin, m_toLabel, m_toSpin})
    keepRoomWhenHidden(w);

  m_maskEdit = named<QLineEdit>("MaskName", editor);
  auto* maskLabel = named<QLabel>("MaskLabel", QStringLiteral("&Maska"), editor);
  maskLabel->setBuddy(m_maskEdit);
  auto* browseMaskButton = named<QPushButton>("Button2", QStringLiteral("Procházet"), editor);
  auto* separator = new QFrame(editor);
  separator->setFrameShape(QFrame::HLine);
  separator->setFrameShadow(QFrame::Sunken);
  m_updateEntryButton = named<QPushButton>("UpDateBtn", QStringLiteral("Upravit přístupová práva"), editor);

  const CloseButtons closeButtons = makeCloseButtons(this);
  m_acceptButton = closeButtons.Accept;
  // The refusal line sits in the row of the close buttons and says why a button is disabled.
  m_refusal = new RefusalLine(this);
  m_refusal->placeIn(closeButtons.Row);

  // Layout, top to bottom.
  auto* folderRow = new QHBoxLayout;
  folderRow->addWidget(m_folderEdit, 1);
  folderRow->addWidget(browseFolderButton);

  auto* listButtons = new QVBoxLayout;
  listButtons->addWidget(m_addEntryButton);
  listButtons->addWidget(m_removeEntryButton);
  listButtons->addStretch();
  auto* listRow = new QHBoxLayout;
  listRow->addWidget(m_entryView, 1);
  listRow->addLayout(listButtons);

  auto* options = new QHBoxLayout;
  options->addWidget(pagesLabel);
  options->addSpacing(8);
  options->addWidget(m_singlePageOption);
  options->addWidget(m_rangeOption);
  options->addStretch();
  auto* values = new QHBoxLayout;
  values->addWidget(m_pageSpin);
  values->addSpacing(16);
  values->addWidget(m_fromLabel);
  values->addWidget(m_fromSpin);
  values->addWidget(m_toLabel);
  values->addWidget(m_toSpin);
  values->addStretch();
  auto* maskRow = new QHBoxLayout;
  maskRow->addWidget(m_maskEdit, 1);
  maskRow->addWidget(browseMaskButton);
  auto* updateRow = new QHBoxLayout;
  updateRow->addStretch();
  updateRow->addWidget(m_updateEntryButton);
  auto* editorLayout = new QVBoxLayout(editor);
  editorLayout->addLayout(options);
  editorLayout->addLayout(values);
  editorLayout->addWidget(maskLabel);
  editorLayout->addLayout(maskRow);
  editorLayout->addWidget(separator);
  editorLayout->addLayout(updateRow);
  keepRoomWhenHidden(editor);

  auto* form = new QVBoxLayout(this);
  form->addWidget(nameLabel);
  form->addWidget(m_nameEdit);
  form->addWidget(folderLabel);
  form->addLayout(folderRow);
  form->addSpacing(4);
  form->addWidget(listTitle);
  form->addLayout(listRow, 1);
  form->addWidget(editor);
  form->addLayout(closeButtons.Row);

  // Tab order: name, folder, list, editor, "Zavřít", "Storno".
  chainTabOrder({m_nameEdit, m_folderEdit, browseFolderButton, m_entryView, m_addEntryButton, m_removeEntryButton,
                 m_singlePageOption, m_rangeOption, m_pageSpin, m_fromSpin, m_toSpin, m_updateEntryButton, m_maskEdit,
                 browseMaskButton, closeButtons.Accept, closeButtons.Cancel});

  connect(browseFolderButton, &QPushButton::clicked, this, &WatchedFolderDialog::browseFolder);
  connect(browseMaskButton, &QPushButton::clicked, this, &WatchedFolderDialog::browseMask);
  connect(m_addEntryButton, &QPushButton::clicked, this, &WatchedFolderDialog::addEntry);
  connect(m_removeEntryButton, &QPushButton::clicked, this, &WatchedFolderDialog::removeEntry);
  connect(m_updateEntryButton, &QPushButton::clicked, this, &WatchedFolderDialog::updateEntry);
  // The option chosen by any means: a click, the keyboard, its accessibility action, or from code.
  for (FocusChosenOption* option : {m_singlePageOption, m_rangeOption}) {
    // Only the option that turns on refreshes, so a switch between the two refreshes once, not
    // twice.
    connect(option, &QRadioButton::toggled, this, [this](bool on) {
      if (on) refreshEntryEditor();
    });
  }
  // A change to either path starts a new file check and updates the buttons at once; the result
  // comes back later through answered.
  connect(m_folderEdit, &QLineEdit::textChanged, this, &WatchedFolderDialog::pathsChanged);
  connect(m_maskEdit, &QLineEdit::textChanged, this, &WatchedFolderDialog::pathsChanged);
  // The name and the pages are checked for what the file can carry as they are typed.
  connect(m_nameEdit, &QLineEdit::textChanged, this, &WatchedFolderDialog::updateAcceptButton);
  for (SpinEdit* spin : {m_pageSpin, m_fromSpin, m_toSpin})
    connect(spin, &SpinEdit::changed, this, &WatchedFolderDialog::updateAcceptButton);
  // An entry chosen by the mouse (also the one already selected) or by the keyboard; the entries that the
  // dialog selects itself are selected with the selection's signals blocked.
  connect(m_entryView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &WatchedFolderDialog::entrySelected);
  connect(m_entryView, &QAbstractItemView::clicked, this, &WatchedFolderDialog::entrySelected);
  connect(closeButtons.Box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  // Each answer of the file checks re-evaluates the buttons, since passed() may have changed.
  connect(m_fileChecks, &FileChecks::answered, this, &WatchedFolderDialog::updateAcceptButton);

  editor->hide();
  fixSizeAndCentre(this, DesignClientSize);
  // The first check runs on the empty paths, so the buttons start in a state that matches the
  // form.
  pathsChanged();
}

// ---------------------------------------------------------------------------------------------------------

void WatchedFolderDialog::load(const TSyncCfgItem& folder) {
  m_nameEdit->setText(fromCp(folder.Name));
  m_folderEdit->setText(fromCp(folder.WorkingDir));
  m_entryModel->resetItems(std::vector<Entry>(folder.PageEntries.begin(), folder.PageEntries.end()));
  // Before the first showing, the refresh is left to checkOnActivation; after it, the editor has
  // to follow the new entries at once.
  if (m_shown) refreshEntryEditor();
}

TSyncCfgItem WatchedFolderDialog::item() const {
  // Only filled entries are written, so a row added and never updated is left out.
  TSyncCfgItem folder{toCp(m_nameEdit->text()), toCp(m_folderEdit->text()), {}};
  for (const Entry& entry : m_entries)
    if (entry) folder.PageEntries.push_back(keptEntry(*entry));
  return folder;
}

int WatchedFolderDialog::selectedEntry() const {
  const QModelIndexList rows = m_entryView->selectionModel()->selectedRows();
  // The selection allows a single row, so there is at most one; -1 means none.
  return rows.isEmpty() ? -1 : rows.first().row();
}

void WatchedFolderDialog::selectEntry(int row) {
  {
    // Blocking the selection model keeps entrySelected from running, so the caller decides when
    // the editor is refreshed.
    const QSignalBlocker blocker(m_entryView->selectionModel());
    if (row < 0)
      m_entryView->selectionModel()->clear();
    else
      m_entryView->selectionModel()->setCurrentIndex(m_entryModel->index(row, 0), QItemSelectionModel::ClearAndSelect);
  }
  // The view follows the selection through the signals that were blocked.
  m_entryView->viewport()->update();
}

// Placeholders do not count, so a folder that has only new rows cannot be accepted.
bool WatchedFolderDialog::hasFilledEntries() const {
  for (const Entry& entry : m_entries)
    if (entry) return true;
  return false;
}

std::string WatchedFolderDialog::selectedLine() const { return m_entryModel->cellBytes(selectedEntry(), 0); }

std::string WatchedFolderDialog::selectedPages() const {
  const Entry& entry = m_entryModel->item(selectedEntry());
  // For a placeholder row this is the placeholder text itself, which refreshEntryEditor hands to
  // pageOnLine.
  return entry ? entry->Pages : text(TextId::NewPageEntry);
}

// ---------------------------------------------------------------------------------------------------------

void WatchedFolderDialog::pathsChanged() {
  // Both paths go to the checks as they are typed, with the folder as the only member of its list.
  m_fileChecks->ask({{m_folderEdit->text()}, m_maskEdit->text()});
  updateAcceptButton();
}

void WatchedFolderDialog::updateAcceptButton() {
  // What the file cannot carry keeps "Zavřít" disabled, and the entry editor's own values keep "Upravit
  // přístupová práva" disabled; the line beside the buttons says why.
  QString refusal = saveRefusal(QStringLiteral("Název"), StoredValue::ItemName, m_nameEdit->text());
  // The name is checked before the folder and only the first refusal is shown; an entry refusal is
  // shown only when both pass.
  if (refusal.isEmpty())
    refusal = saveRefusal(QStringLiteral("Adresář"), StoredValue::FolderPath, m_folderEdit->text());
  const QString entry = entryRefusal();
  // The mask counts even with no row selected, so a mask the file cannot carry keeps "Zavřít"
  // disabled even while the editor is hidden.
  const bool maskRefused = !saveRefusal(QString(), StoredValue::Mask, m_maskEdit->text()).isEmpty();
  m_refusal->setMessage(refusal.isEmpty() ? entry : refusal);
  // "Zavřít" also needs a folder path, at least one filled entry and passed file checks; these put
  // no text on the refusal line.
  const bool acceptable = !m_folderEdit->text().isEmpty() && hasFilledEntries() && m_fileChecks->passed();
  m_acceptButton->setEnabled(acceptable && refusal.isEmpty() && !maskRefused);
  m_updateEntryButton->setEnabled(entry.isEmpty());
}

std::string WatchedFolderDialog::editedPages() const {
  // The text follows the chosen option, not the spins that happen to be visible.
  if (m_singlePageOption->isChecked()) return singlePageText(m_pageSpin->value());
  return pageRangeText(m_fromSpin->value(), m_toSpin->value());
}

QString WatchedFolderDialog::entryRefusal() const {
  // With no row selected the editor is hidden, and nothing in it is judged.
  if (selectedEntry() < 0) return {};
  QString refusal = saveRefusal(QStringLiteral("Maska"), StoredValue::Mask, m_maskEdit->text());
  if (!refusal.isEmpty()) return refusal;
  const std::string pages = editedPages();
  const std::size_t labelLength = text(TextId::RangeLabel).size() + 1;
  // The pages text is checked without its first labelLength characters, which are the label and
  // one more character.
  refusal = saveRefusal(QStringLiteral("Stránky"), StoredValue::PageText, fromCp(pages.substr(labelLength)));
  // The list keeps the pages in a column of 20 characters; a longer text would run into the mask.
  if (refusal.isEmpty() && pages.size() >= pagesColumnWidth())
    refusal = QStringLiteral("Stránky: rozsah smí mít nejvýše %1 znaků.").arg(pagesColumnWidth() - 1 - labelLength);
  return refusal;
}

void WatchedFolderDialog::refreshEntryEditor() {
  const bool selected = selectedEntry() >= 0;
  m_entryEditor->setVisible(selected);
  m_entryEditor->setEnabled(selected);
  m_removeEntryButton->setEnabled(selected);

  if (selected) {
    const Entry& entry = m_entryModel->item(selectedEntry());
    // The mask is loaded with its blanks trimmed; a placeholder row leaves it empty.
    m_maskEdit->setText(entry ? fromCp(trimBlanks(entry->Mask)) : QString());
    // The values are read again from the stored row. Switching the option calls this through
    // toggled, so it replaces whatever was typed in the spins with the row's own values.
    if (m_rangeOption->isChecked()) {
      const PageRange range = rangeOnLine(selectedLine());
      m_fromSpin->setValue(range.From);
      m_toSpin->setValue(range.To);
    } else {
      m_pageSpin->setValue(pageOnLine(selectedPages()));
    }
  }

  m_pageSpin->setVisible(m_singlePageOption->isChecked());
  for (QWidget* w : std::initializer_list<QWidget*>{m_fromLabel, m_fromSpin, m_toLabel, m_toSpin})
    w->setVisible(m_rangeOption->isChecked());

  updateAcceptButton();
}

// ---------------------------------------------------------------------------------------------------------

void WatchedFolderDialog::checkOnActivation() {
  // The first time the dialog shows, the editor starts hidden with nothing selected; coming back to the
  // dialog (from a chooser, a message box or another program) checks the file system again, and the entry
  // editor keeps what the user is typing.
  if (!std::exchange(m_shown, true))
    refreshEntryEditor();
  else
    m_fileChecks->askAgain();
}

void WatchedFolderDialog::browseFolder() {
  // A cancelled chooser leaves the path as it was; a chosen path reaches pathsChanged through
  // textChanged.
  const QString folder = chooseFolder(m_prompts, this);
  if (!folder.isEmpty()) m_folderEdit->setText(folder);
}

// choosePageFile is handed the mask edit itself; any text it sets reaches pathsChanged through
// textChanged.
void WatchedFolderDialog::browseMask() { choosePageFile(m_prompts, this, m_maskEdit); }

void WatchedFolderDialog::entrySelected() {
  // Choosing the option that matches the row may toggle it and refresh once; the refresh below
  // covers an option that was already right. A row whose line shows a range chooses "Rozsah".
  if (selectedEntry() >= 0) (lineShowsRange(selectedLine()) ? m_rangeOption : m_singlePageOption)->setChecked(true);
  refreshEntryEditor();
}

void WatchedFolderDialog::addEntry() {
  // The new row holds an empty entry, shown with the placeholder text until updateEntry fills it.
  const int row = m_entryModel->appendItem(std::nullopt);
  // The row is selected silently, so entrySelected does not pick an option from the placeholder
  // line.
  selectEntry(row);
  m_entryView->scrollTo(m_entryModel->index(row, 0));
  refreshEntryEditor();
  // The option that receives the focus becomes the chosen one; it is chosen here as well, so that the
  // editor is right even while the window has no focus to give.
  m_singlePageOption->setFocus(Qt::OtherFocusReason);
  m_singlePageOption->setChecked(true);
}

void WatchedFolderDialog::removeEntry() {
  const int row = selectedEntry();
  // Nothing happens without a selection, or when the answer is anything but Yes.
  if (row < 0 || !m_prompts.confirm(this, qtext(TextId::RemoveQuestion))) return;
  {
    // Signals are blocked during the removal so that the rows shifting under the selection do not
    // run entrySelected on a neighbour.
    const QSignalBlocker blocker(m_entryView->selectionModel());
    m_entryModel->removeItem(row);
  }
  // Clearing the selection afterwards hides the editor and disables "Odebrat" through the refresh.
  selectEntry(-1);
  refreshEntryEditor();
}

void WatchedFolderDialog::updateEntry() {
  const int row = selectedEntry();
  if (row < 0) return;
  // Committing first makes digits still being typed count in the check.
  for (SpinEdit* spin : {m_pageSpin, m_fromSpin, m_toSpin}) spin->commit();
  // An entry that the file could not carry never reaches the list.
  if (!entryRefusal().isEmpty()) return;
  // The row becomes a filled entry, so item keeps it and it counts towards enabling "Zavřít".
  m_entryModel->replaceItem(row, TSyncPages{editedPages(), toCp(m_maskEdit->text())});
  // The editor is reloaded from the stored row, and the buttons are re-evaluated.
  refreshEntryEditor();
}

}  // namespace orv
