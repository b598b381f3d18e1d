#include "sync/sync_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "widgets/field_validator.h"
#include "widgets/list_models.h"
#include "widgets/list_view.h"
#include "widgets/qt_text.h"
#include "widgets/widget_parts.h"

namespace orv {

namespace {

constexpr int FirstLanguageText = 3;  // texts 3 to 11, in the order of the language codes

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

QLabel* buddyLabel(const QString& text, QWidget* buddy, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setBuddy(buddy);
  return label;
}

}  // namespace

TSyncPage::TSyncPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("SyncPage"));
  buildNetworkGroup();
  buildTimeGroup();
  buildFoldersGroup();

  auto* networkColumn = new QVBoxLayout;
  networkColumn->setSpacing(0);
  networkColumn->addWidget(CheckBox1);
  networkColumn->addWidget(GroupBox1);
  auto* top = new QHBoxLayout;
  top->addLayout(networkColumn, 1);
  top->addWidget(GroupBox2, 1);
  auto* page = new QVBoxLayout(this);
  page->addLayout(top);
  page->addWidget(GroupBox3, 1);

  // The order in which Tab walks the page, and in which a full field hands the focus on.
  QWidget* order[] = {CheckBox1, Pc[0], Pc[1], Pc[2], Pc[3], Pc[4], Pc[5], Pn[0], Pn[1], Pn[2], Pn[3], Socket,
                      TimerValue, Ck1, Ck2, LangVer, DelayLoopSpin, PageView, AddPagesBtn, ModifyPagesBtn,
                      DelPagesBtn, PagesList};
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

QLineEdit* TSyncPage::makeField(const char* name, int maxLength, bool upperCase) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setValidator(new FieldValidator(edit, maxLength, upperCase));
  return edit;
}

void TSyncPage::buildNetworkGroup() {
  CheckBox1 = new QCheckBox(QStringLiteral("Síťová nastavení"), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  CheckBox1->setChecked(true);
  connect(CheckBox1, &QCheckBox::toggled, this, [this] { CheckBox1Click(); });

  GroupBox1 = new QGroupBox(this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  auto* grid = new QGridLayout(GroupBox1);
  const QFontMetrics fm(font());
  const int pairWidth = fm.horizontalAdvance(QStringLiteral("WW")) + 12;

  static const char* const PcNames[] = {"Pc1", "Pc2", "Pc3", "Pc4", "Pc5", "Pc6"};
  static const char* const PnNames[] = {"Pn1", "Pn2", "Pn3", "Pn4"};
  auto* cardRow = new QHBoxLayout;
  for (std::size_t i = 0; i < Pc.size(); ++i) {
    Pc[i] = makeField(PcNames[i], 2, true);
    Pc[i]->setFixedWidth(pairWidth);
    Pc[i]->setText(QStringLiteral("00"));
    cardRow->addWidget(Pc[i]);
  }
  cardRow->addStretch();
  auto* netRow = new QHBoxLayout;
  for (std::size_t i = 0; i < Pn.size(); ++i) {
    Pn[i] = makeField(PnNames[i], 2, true);
    Pn[i]->setFixedWidth(pairWidth);
    Pn[i]->setText(QStringLiteral("00"));
    netRow->addWidget(Pn[i]);
  }
  netRow->addStretch();
  Socket = makeField("Socket", 0, true);
  Socket->setText(QStringLiteral("0000"));
  Socket->setFixedWidth(fm.horizontalAdvance(QStringLiteral("WWWWWW")) + 12);

  NetworkLabels = {buddyLabel(QStringLiteral("&Síťová karta Kavren"), Pc[0], GroupBox1),
                   buddyLabel(QStringLiteral("Číslo sítě &Kavren"), Pn[0], GroupBox1),
                   buddyLabel(QStringLiteral("IP&X soket"), Socket, GroupBox1)};
  // One label stands for all the pairs of a number; each pair is read out with its place.
  for (std::size_t i = 0; i < Pc.size(); ++i)
    nameField(Pc[i], QStringLiteral("%1, pár %2").arg(NetworkLabels[0]->text()).arg(i + 1));
  for (std::size_t i = 0; i < Pn.size(); ++i)
    nameField(Pn[i], QStringLiteral("%1, pár %2").arg(NetworkLabels[1]->text()).arg(i + 1));
  grid->addWidget(NetworkLabels[0], 0, 0);
  grid->addLayout(cardRow, 1, 0);
  grid->addWidget(NetworkLabels[1], 2, 0);
  grid->addLayout(netRow, 3, 0);
  grid->addWidget(NetworkLabels[2], 4, 0);
  grid->addWidget(Socket, 5, 0, Qt::AlignLeft);

  for (QLineEdit* field : {Pc[0], Pc[1], Pc[2], Pc[3], Pc[4], Pn[0], Pn[1], Pn[2]})
    connect(field, &QLineEdit::textEdited, this, [this, field] { Pc1Change(field); });
}

void TSyncPage::buildTimeGroup() {
  GroupBox2 = new QGroupBox(QStringLiteral(" Čas, jazyk "), this);
  GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
  auto* form = new QGridLayout(GroupBox2);

  TimerValue = makeSpin("TimerValue", TimerValueRange, 10000, GroupBox2);
  DelayLoopSpin = makeSpin("DelayLoopSpin", DelayLoopRange, 0, GroupBox2);
  Ck1 = makeField("Ck1", 2, false);
  Ck2 = makeField("Ck2", 2, false);
  Ck1->setText(QStringLiteral("01"));
  Ck2->setText(QStringLiteral("30"));
  const int timeWidth = QFontMetrics(font()).horizontalAdvance(QStringLiteral("000")) + 12;
  Ck1->setFixedWidth(timeWidth);
  Ck2->setFixedWidth(timeWidth);
  connect(Ck1, &QLineEdit::textEdited, this, [this] { Pc1Change(Ck1); });
  LangVer = new QComboBox(GroupBox2);
  LangVer->setObjectName(QStringLiteral("LangVer"));
  LangVer->setEditable(false);
  wheelOnlyWithFocus(LangVer);

  auto* time = new QHBoxLayout;
  time->addWidget(Ck1);
  time->addWidget(new QLabel(QStringLiteral(":"), GroupBox2));
  time->addWidget(Ck2);
  time->addStretch();

  form->addWidget(buddyLabel(QStringLiteral("&Interval prozkoumávání"), TimerValue, GroupBox2), 0, 0);
  form->addWidget(TimerValue, 1, 0);
  QLabel* timeLabel = buddyLabel(QStringLiteral("Č&as rekonfigurace"), Ck1, GroupBox2);
  nameField(Ck1, timeLabel->text() + QStringLiteral(", hodiny"));
  nameField(Ck2, timeLabel->text() + QStringLiteral(", minuty"));
  form->addWidget(timeLabel, 2, 0);
  form->addLayout(time, 3, 0);
  form->addWidget(buddyLabel(QStringLiteral("&Jazyková verze stránky"), LangVer, GroupBox2), 4, 0);
  form->addWidget(LangVer, 5, 0);
  form->addWidget(buddyLabel(QStringLiteral("&Zpoždění cyklu"), DelayLoopSpin, GroupBox2), 6, 0);
  form->addWidget(DelayLoopSpin, 7, 0);
}

void TSyncPage::buildFoldersGroup() {
  GroupBox3 = new QGroupBox(QStringLiteral(" Sledované adresáře "), this);
  GroupBox3->setObjectName(QStringLiteral("GroupBox3"));

  PageView = new ReportListView(true, GroupBox3);
  PageView->setObjectName(QStringLiteral("PageView"));
  nameField(PageView, GroupBox3->title().trimmed());
  AddPagesBtn = new QPushButton(QStringLiteral("Přidat"), GroupBox3);
  AddPagesBtn->setObjectName(QStringLiteral("AddPagesBtn"));
  ModifyPagesBtn = new QPushButton(QStringLiteral("Upravit"), GroupBox3);
  ModifyPagesBtn->setObjectName(QStringLiteral("ModifyPagesBtn"));
  DelPagesBtn = new QPushButton(QStringLiteral("Odebrat"), GroupBox3);
  DelPagesBtn->setObjectName(QStringLiteral("DelPagesBtn"));

  PagesList = new ReportListView(false, GroupBox3);
  PagesList->setObjectName(QStringLiteral("PagesList"));
  PagesList->setFont(designFixedFont());
  // This list alone hides its selection while it has no focus.
  QPalette palette = PagesList->palette();
  palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Inactive, QPalette::Base));
  palette.setColor(QPalette::Inactive, QPalette::HighlightedText, palette.color(QPalette::Inactive, QPalette::Text));
  PagesList->setPalette(palette);
  m_pagesModel = makePagesListModel(&m_shownEntries, this);
  PagesList->setModel(m_pagesModel);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(AddPagesBtn);
  buttons->addWidget(ModifyPagesBtn);
  buttons->addWidget(DelPagesBtn);
  auto* left = new QVBoxLayout;
  left->addWidget(PageView, 1);
  left->addLayout(buttons);
  auto* right = new QVBoxLayout;
  auto* pagesTitle = new QLabel(QStringLiteral(" Stránky "), GroupBox3);
  nameField(PagesList, pagesTitle->text().trimmed());
  right->addWidget(pagesTitle);
  right->addWidget(PagesList, 1);
  auto* group = new QHBoxLayout(GroupBox3);
  group->addLayout(left, 3);
  group->addLayout(right, 2);
}

void TSyncPage::LoadSyncControls(const TSyncFields& fields) {
  for (std::size_t i = 0; i < Pc.size(); ++i) FieldValidator::setFieldText(Pc[i], fromCp(fields.Pc[i]));
  for (std::size_t i = 0; i < Pn.size(); ++i) FieldValidator::setFieldText(Pn[i], fromCp(fields.Pn[i]));
  FieldValidator::setFieldText(Socket, fromCp(fields.Socket));
  TimerValue->setValue(QString::fromStdString(fields.TimerValue).toInt());
  FieldValidator::setFieldText(Ck1, fromCp(fields.Ck1));
  FieldValidator::setFieldText(Ck2, fromCp(fields.Ck2));
  LangVer->clear();
  DelayLoopSpin->setValue(QString::fromStdString(fields.DelayLoopSpin).toInt());
  for (int i = 0; i < static_cast<int>(LanguageCodes.size()); ++i) LangVer->addItem(qtext(FirstLanguageText + i));
  LangVer->setCurrentIndex(fields.LangVer);
}

TSyncFields TSyncPage::fieldTexts() const {
  TSyncFields fields;
  for (std::size_t i = 0; i < Pc.size(); ++i) fields.Pc[i] = toCp(Pc[i]->text());
  for (std::size_t i = 0; i < Pn.size(); ++i) fields.Pn[i] = toCp(Pn[i]->text());
  fields.Socket = toCp(Socket->text());
  fields.TimerValue = std::to_string(TimerValue->value());
  fields.Ck1 = toCp(Ck1->text());
  fields.Ck2 = toCp(Ck2->text());
  fields.LangVer = LangVer->currentIndex();
  fields.DelayLoopSpin = std::to_string(DelayLoopSpin->value());
  return fields;
}

QLineEdit* TSyncPage::fieldEdit(SyncField field) const {
  const int i = static_cast<int>(field);
  if (field <= SyncField::Pn4) return Pn[static_cast<std::size_t>(i)];
  if (field <= SyncField::Pc6) return Pc[static_cast<std::size_t>(i - static_cast<int>(SyncField::Pc1))];
  if (field == SyncField::Socket) return Socket;
  return field == SyncField::Ck1 ? Ck1 : Ck2;
}

void TSyncPage::Pc1Change(QLineEdit* field) {
  // Only what the user types moves on; text that the editor puts into a field never does.
  if (!m_inputReady || field->text().size() != 2) return;
  for (QWidget* next = field->nextInFocusChain(); next && next != field; next = next->nextInFocusChain()) {
    if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && next->isVisible()) {
      next->setFocus(Qt::TabFocusReason);
      return;
    }
  }
}

void TSyncPage::CheckBox1Click() {
  // Ticked protects the network settings from editing.
  const bool enabled = !CheckBox1->isChecked();
  GroupBox1->setEnabled(enabled);
  for (QWidget* w : std::initializer_list<QWidget*>{Pc[0], Pc[1], Pc[2], Pc[3], Pc[4], Pc[5], Pn[0], Pn[1], Pn[2],
                                                     Pn[3], Socket, NetworkLabels[0], NetworkLabels[1],
                                                     NetworkLabels[2]})
    w->setEnabled(enabled);
}

void TSyncPage::showEntries(const std::vector<TSyncPages>& entries) { m_pagesModel->resetItems(entries); }

}  // namespace orv
