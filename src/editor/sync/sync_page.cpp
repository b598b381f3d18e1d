/*
 * Builds the synchronizer settings page and moves its values in and out of TSyncFields. The
 * constructor builds the network group, the time and language group and the watched folders, then
 * chains the Tab order, which needs all of them made. loadFields turns the stored CP1250 texts and
 * numbers into widget values, and fields reads them back the same way. checkFields runs
 * checkSyncField over the line edits in field order. The "Síťová nastavení" box enables or
 * disables the network widgets through applyNetworkProtection, and a full pair field hands the
 * focus on once setInputReady(true) has been called.
 */
#include "sync/sync_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include "sync/watched_folders.h"
#include "widgets/field_validator.h"
#include "widgets/qt_text.h"
#include "widgets/widget_parts.h"

namespace orv {

namespace {

// With keyboard tracking off, typed digits change the value only when the edit is finished. A
// value typed out of range is then corrected to the nearer bound instead of being refused.
QSpinBox* makeSpin(const char* name, const SpinRange& range, int initial, QWidget* parent) {
  auto* spin = new RangeSpinBox(parent);
  spin->setObjectName(QString::fromLatin1(name));
  spin->setRange(range.Min, range.Max);
  spin->setSingleStep(range.Step);
  spin->setValue(initial);
  spin->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
  spin->setKeyboardTracking(false);
  wheelOnlyWithFocus(spin);
  return spin;
}

}  // namespace

SyncPage::SyncPage(FolderListModel* folders, UiPrompts& prompts, QWidget* parent, FileQueries queries)
    : QWidget(parent) {
  setObjectName(QStringLiteral("SyncPage"));
  buildNetworkGroup();
  buildTimeGroup();
  m_watchedFolders = new WatchedFolders(folders, prompts, this, std::move(queries));
  // The watched folders' signal is forwarded as the page's own refreshButtons.
  connect(m_watchedFolders, &WatchedFolders::refreshButtons, this, &SyncPage::refreshButtons);

  auto* networkColumn = new QVBoxLayout;
  networkColumn->setSpacing(0);
  networkColumn->addWidget(m_networkProtection);
  networkColumn->addWidget(m_networkGroup);
  auto* top = new QHBoxLayout;
  top->addLayout(networkColumn, 1);
  top->addWidget(m_timeGroup, 1);
  auto* page = new QVBoxLayout(this);
  page->addLayout(top);
  page->addWidget(m_watchedFolders, 1);

  // The order in which Tab walks the page, and in which a full field hands the focus on; the watched
  // folders, made last, follow in their own order.
  chainTabOrder({m_networkProtection, m_cardEdits[0], m_cardEdits[1], m_cardEdits[2], m_cardEdits[3], m_cardEdits[4],
                 m_cardEdits[5], m_networkEdits[0], m_networkEdits[1], m_networkEdits[2], m_networkEdits[3],
                 m_socketEdit, m_scanIntervalSpin, m_hourEdit, m_minuteEdit, m_languageList, m_loopDelaySpin});
}

QLineEdit* SyncPage::makeField(const char* name, int maxLength, bool upperCase) {
  // The validator is a child of the edit, so it is destroyed with it.
  auto* edit = named<QLineEdit>(name, this);
  edit->setValidator(new FieldValidator(edit, maxLength, upperCase));
  return edit;
}

void SyncPage::buildNetworkGroup() {
  m_networkProtection = named<QCheckBox>("CheckBox1", QStringLiteral("Síťová nastavení"), this);
  // The box is ticked before the toggled connection exists, so nothing runs now: the network
  // fields stay enabled until applyNetworkProtection is called.
  m_networkProtection->setChecked(true);
  connect(m_networkProtection, &QCheckBox::toggled, this, &SyncPage::applyNetworkProtection);

  m_networkGroup = named<QGroupBox>("GroupBox1", this);
  auto* grid = new QGridLayout(m_networkGroup);
  const QFontMetrics fm(font());
  // Each pair field is as wide as two wide letters plus 12 pixels.
  const int pairWidth = fm.horizontalAdvance(QStringLiteral("WW")) + 12;

  static const char* const CardNames[] = {"Pc1", "Pc2", "Pc3", "Pc4", "Pc5", "Pc6"};
  static const char* const NetworkNames[] = {"Pn1", "Pn2", "Pn3", "Pn4"};
  auto* cardRow = new QHBoxLayout;
  // The six card pairs and the four network pairs start as "00" and the socket as "0000", until
  // loadFields replaces them.
  for (std::size_t i = 0; i < m_cardEdits.size(); ++i) {
    m_cardEdits[i] = makeField(CardNames[i], 2, true);
    m_cardEdits[i]->setFixedWidth(pairWidth);
    m_cardEdits[i]->setText(QStringLiteral("00"));
    cardRow->addWidget(m_cardEdits[i]);
  }
  cardRow->addStretch();
  auto* networkRow = new QHBoxLayout;
  for (std::size_t i = 0; i < m_networkEdits.size(); ++i) {
    m_networkEdits[i] = makeField(NetworkNames[i], 2, true);
    m_networkEdits[i]->setFixedWidth(pairWidth);
    m_networkEdits[i]->setText(QStringLiteral("00"));
    networkRow->addWidget(m_networkEdits[i]);
  }
  networkRow->addStretch();
  m_socketEdit = makeField("Socket", 0, true);
  m_socketEdit->setText(QStringLiteral("0000"));
  m_socketEdit->setFixedWidth(fm.horizontalAdvance(QStringLiteral("WWWWWW")) + 12);

  // These three labels are kept so that applyNetworkProtection can grey them out together with the
  // fields they name.
  m_networkLabels = {buddyLabel(QStringLiteral("&Síťová karta Kavren"), m_cardEdits[0], m_networkGroup),
                     buddyLabel(QStringLiteral("Číslo sítě &Kavren"), m_networkEdits[0], m_networkGroup),
                     buddyLabel(QStringLiteral("IP&X soket"), m_socketEdit, m_networkGroup)};
  // One label stands for all the pairs of a number; each pair is read out with its place.
  for (std::size_t i = 0; i < m_cardEdits.size(); ++i)
    nameField(m_cardEdits[i], QStringLiteral("%1, pár %2").arg(m_networkLabels[0]->text()).arg(i + 1));
  for (std::size_t i = 0; i < m_networkEdits.size(); ++i)
    nameField(m_networkEdits[i], QStringLiteral("%1, pár %2").arg(m_networkLabels[1]->text()).arg(i + 1));
  grid->addWidget(m_networkLabels[0], 0, 0);
  grid->addLayout(cardRow, 1, 0);
  grid->addWidget(m_networkLabels[1], 2, 0);
  grid->addLayout(networkRow, 3, 0);
  grid->addWidget(m_networkLabels[2], 4, 0);
  grid->addWidget(m_socketEdit, 5, 0, Qt::AlignLeft);

  // Only the first five card pairs and the first three network pairs are connected. Typing into
  // the last pair of either number, into the socket or into the minutes never moves the focus.
  for (QLineEdit* field : {m_cardEdits[0], m_cardEdits[1], m_cardEdits[2], m_cardEdits[3], m_cardEdits[4],
                           m_networkEdits[0], m_networkEdits[1], m_networkEdits[2]})
    connect(field, &QLineEdit::textEdited, this, [this, field] { moveOnWhenFull(field); });
}

void SyncPage::buildTimeGroup() {
  m_timeGroup = named<QGroupBox>("GroupBox2", QStringLiteral(" Čas, jazyk "), this);
  auto* form = new QGridLayout(m_timeGroup);

  // These are the starting values until loadFields runs: scan interval 10000, loop delay 0, time
  // 01:30.
  m_scanIntervalSpin = makeSpin("TimerValue", TimerValueRange, 10000, m_timeGroup);
  m_loopDelaySpin = makeSpin("DelayLoopSpin", DelayLoopRange, 0, m_timeGroup);
  m_hourEdit = makeField("Ck1", 2, false);
  m_minuteEdit = makeField("Ck2", 2, false);
  m_hourEdit->setText(QStringLiteral("01"));
  m_minuteEdit->setText(QStringLiteral("30"));
  const int timeWidth = QFontMetrics(font()).horizontalAdvance(QStringLiteral("000")) + 12;
  m_hourEdit->setFixedWidth(timeWidth);
  m_minuteEdit->setFixedWidth(timeWidth);
  // Of the two time fields only the hour moves on when full, to the minutes, which come next in
  // the Tab order.
  connect(m_hourEdit, &QLineEdit::textEdited, this, [this] { moveOnWhenFull(m_hourEdit); });
  m_languageList = named<QComboBox>("LangVer", m_timeGroup);
  m_languageList->setEditable(false);
  wheelOnlyWithFocus(m_languageList);

  auto* time = new QHBoxLayout;
  time->addWidget(m_hourEdit);
  time->addWidget(new QLabel(QStringLiteral(":"), m_timeGroup));
  time->addWidget(m_minuteEdit);
  time->addStretch();

  form->addWidget(buddyLabel(QStringLiteral("&Interval prozkoumávání"), m_scanIntervalSpin, m_timeGroup), 0, 0);
  form->addWidget(m_scanIntervalSpin, 1, 0);
  QLabel* timeLabel = buddyLabel(QStringLiteral("Č&as rekonfigurace"), m_hourEdit, m_timeGroup);
  nameField(m_hourEdit, timeLabel->text() + QStringLiteral(", hodiny"));
  nameField(m_minuteEdit, timeLabel->text() + QStringLiteral(", minuty"));
  form->addWidget(timeLabel, 2, 0);
  form->addLayout(time, 3, 0);
  form->addWidget(buddyLabel(QStringLiteral("&Jazyková verze stránky"), m_languageList, m_timeGroup), 4, 0);
  form->addWidget(m_languageList, 5, 0);
  form->addWidget(buddyLabel(QStringLiteral("&Zpoždění cyklu"), m_loopDelaySpin, m_timeGroup), 6, 0);
  form->addWidget(m_loopDelaySpin, 7, 0);
}

void SyncPage::loadFields(const TSyncFields& fields) {
  for (std::size_t i = 0; i < m_cardEdits.size(); ++i) FieldValidator::setFieldText(m_cardEdits[i], fromCp(fields.Pc[i]));
  for (std::size_t i = 0; i < m_networkEdits.size(); ++i)
    FieldValidator::setFieldText(m_networkEdits[i], fromCp(fields.Pn[i]));
  FieldValidator::setFieldText(m_socketEdit, fromCp(fields.Socket));
  // A text that is not a number reads as 0, and setValue then keeps the value within the spin
  // box's range.
  m_scanIntervalSpin->setValue(QString::fromStdString(fields.TimerValue).toInt());
  FieldValidator::setFieldText(m_hourEdit, fromCp(fields.Ck1));
  FieldValidator::setFieldText(m_minuteEdit, fromCp(fields.Ck2));
  // The language list is rebuilt from LanguageCodes on every load, so repeated loads do not add
  // the names twice, and LangVer is applied only after the items exist.
  m_languageList->clear();
  m_loopDelaySpin->setValue(QString::fromStdString(fields.DelayLoopSpin).toInt());
  for (int i = 0; i < static_cast<int>(LanguageCodes.size()); ++i) m_languageList->addItem(qtext(languageText(i)));
  m_languageList->setCurrentIndex(fields.LangVer);
}

TSyncFields SyncPage::fields() const {
  TSyncFields fields;
  for (std::size_t i = 0; i < m_cardEdits.size(); ++i) fields.Pc[i] = toCp(m_cardEdits[i]->text());
  for (std::size_t i = 0; i < m_networkEdits.size(); ++i) fields.Pn[i] = toCp(m_networkEdits[i]->text());
  fields.Socket = toCp(m_socketEdit->text());
  fields.TimerValue = std::to_string(m_scanIntervalSpin->value());
  fields.Ck1 = toCp(m_hourEdit->text());
  fields.Ck2 = toCp(m_minuteEdit->text());
  fields.LangVer = m_languageList->currentIndex();
  fields.DelayLoopSpin = std::to_string(m_loopDelaySpin->value());
  return fields;
}

QLineEdit* SyncPage::fieldEdit(SyncField field) const {
  // The four Pn fields come first in SyncField, so their value indexes m_networkEdits directly,
  // while Pc fields are counted from Pc1: Pc3 gives m_cardEdits[2]. Anything after Socket falls to
  // the time fields: Ck1 to the hour and the rest to the minutes.
  const int i = static_cast<int>(field);
  if (field <= SyncField::Pn4) return m_networkEdits[static_cast<std::size_t>(i)];
  if (field <= SyncField::Pc6) return m_cardEdits[static_cast<std::size_t>(i - static_cast<int>(SyncField::Pc1))];
  if (field == SyncField::Socket) return m_socketEdit;
  return field == SyncField::Ck1 ? m_hourEdit : m_minuteEdit;
}

bool SyncPage::checkFields() {
  for (int i = 0; i < SyncFieldCount; ++i) {
    const auto field = static_cast<SyncField>(i);
    QLineEdit* edit = fieldEdit(field);
    // A protected network field is disabled and takes no focus; unprotectNetworkSettings makes it
    // focusable.
    edit->setFocus();
    std::string text = toCp(edit->text());
    // checkSyncField gets the text as a modifiable string and may rewrite it, which is how the
    // leading zeros reach the field below.
    const bool passed = checkSyncField(field, text);
    // The leading zeros go into the field; setText is no typing, so the focus stays here.
    const QString shown = fromCp(text);
    if (shown != edit->text()) edit->setText(shown);
    // A failing field ends the loop, so the later fields are neither focused nor padded.
    if (!passed) return false;
  }
  return true;
}

void SyncPage::moveOnWhenFull(QLineEdit* field) {
  // Only what the user types moves on; text that the editor puts into a field never does.
  if (!m_inputReady || field->text().size() != 2) return;
  // The walk follows the focus chain that chainTabOrder set. It skips widgets that take no Tab
  // focus or are disabled or hidden, such as the network pairs while they are protected, and it
  // stops if it comes back round to the field. Typing the second digit into the first card pair
  // moves the focus to the second pair.
  for (QWidget* next = field->nextInFocusChain(); next && next != field; next = next->nextInFocusChain()) {
    if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && next->isVisible()) {
      next->setFocus(Qt::TabFocusReason);
      return;
    }
  }
}

void SyncPage::applyNetworkProtection() {
  // Ticked protects the network settings from editing.
  const bool enabled = !m_networkProtection->isChecked();
  m_networkGroup->setEnabled(enabled);
  for (QLineEdit* edit : m_cardEdits) edit->setEnabled(enabled);
  for (QLineEdit* edit : m_networkEdits) edit->setEnabled(enabled);
  m_socketEdit->setEnabled(enabled);
  for (QLabel* label : m_networkLabels) label->setEnabled(enabled);
}

void SyncPage::unprotectNetworkSettings() {
  m_networkProtection->setChecked(false);
  // setChecked emits toggled only when the state changes, so the direct call also applies the
  // state when the box was already unticked.
  applyNetworkProtection();
}

void SyncPage::setViewOnly() {
  m_networkGroup->setEnabled(false);
  m_timeGroup->setEnabled(false);
  m_watchedFolders->setEnabled(false);
}

// Both calls are handed straight to the watched folders that the page made.
void SyncPage::updateFolderButtons() { m_watchedFolders->updateButtons(); }

void SyncPage::fitFolderColumns() { m_watchedFolders->fitColumns(); }

}  // namespace orv
