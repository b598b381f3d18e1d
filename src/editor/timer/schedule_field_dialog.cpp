#include "timer/schedule_field_dialog.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>
#include <optional>

#include "config/value_text.h"
#include "timer/schedule.h"
#include "widgets/qt_text.h"
#include "widgets/spin_edit.h"
#include "widgets/widget_parts.h"

namespace orv {

namespace {

constexpr int StartText = 39;  // "Začátek"
constexpr int TermText = 40;   // "Termín"
// The design's client area; the platform's fonts may need more, never less.
constexpr QSize DesignClientSize(460, 166);
constexpr int DesignSpinWidth = 61;
constexpr QSize DesignListSize(121, 77);

std::string decimal(int value) { return std::to_string(value); }

SpinEdit* makeSpin(const char* name, QWidget* parent) {
  auto* spin = new SpinEdit(parent);
  spin->setObjectName(QString::fromLatin1(name));
  // Wide enough for the numbers of any field, whatever the platform's arrows take.
  QSpinBox probe;
  probe.setFont(parent->font());
  probe.setRange(-9999, 99999);
  spin->setFixedWidth(std::max(DesignSpinWidth, probe.sizeHint().width()));
  return spin;
}

}  // namespace

TTimerCommandForm::TTimerCommandForm(QWidget* parent) : EditorDialog(parent) {
  setObjectName(QStringLiteral("TimerCommandForm"));
  setWindowTitle(QStringLiteral("Nastavení času"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setModal(true);
  useDesignFont(this);
  buildForm();

  for (QRadioButton* mode : {UnNecessaryBtn, ConcreteBtn, RepeatelyBtn, ManyValuesBtn}) {
    // Checking a mode from code counts as its click too, but only when it was not checked before.
    connect(mode, &QRadioButton::toggled, this, [this](bool on) {
      if (on) UnNecessaryBtnClick();
    });
  }
  for (QRadioButton* kind : {IntervalBtn, ValueBtn}) {
    connect(kind, &QRadioButton::toggled, this, [this](bool on) {
      if (on) IntervalBtnClick();
    });
  }
  connect(ConcreteSpin, &SpinEdit::Change, this, &TTimerCommandForm::ConcreteSpinChange);
  connect(RepeatSpin, &SpinEdit::Change, this, &TTimerCommandForm::RepeatSpinChange);
  // The end is kept at or above the start once a value is committed, not while the user types it: the
  // end 15 typed after the start 10 passes through 1.
  connect(StartValue, &SpinEdit::Committed, this, &TTimerCommandForm::StartValueChange);
  connect(EndValue, &SpinEdit::Committed, this, &TTimerCommandForm::StartValueChange);
  connect(PutInBtn, &QPushButton::clicked, this, &TTimerCommandForm::PutInBtnClick);
  connect(PutOutBtn, &QPushButton::clicked, this, &TTimerCommandForm::PutOutBtnClick);
  connect(ListValues, &QListWidget::itemSelectionChanged, this, &TTimerCommandForm::ListValuesClick);
  connect(Button7, &QPushButton::clicked, this, &TTimerCommandForm::Button7Click);

  // Created in mode one value, with the mode areas shown accordingly.
  ConcreteBtn->setChecked(true);
  ResetEditor();
}

void TTimerCommandForm::buildForm() {
  RadioButtons = named<QGroupBox>("RadioButtons", QStringLiteral(" Typ příkazu "), this);
  UnNecessaryBtn = named<QRadioButton>("UnNecessaryBtn", QStringLiteral("Kdykoliv"), RadioButtons);
  ConcreteBtn = named<QRadioButton>("ConcreteBtn", QStringLiteral("Jeden termín"), RadioButtons);
  RepeatelyBtn = named<QRadioButton>("RepeatelyBtn", QStringLiteral("Opakovaně"), RadioButtons);
  ManyValuesBtn = named<QRadioButton>("ManyValuesBtn", QStringLiteral("Více termínů"), RadioButtons);
  auto* modes = new QVBoxLayout(RadioButtons);
  for (QRadioButton* mode : {UnNecessaryBtn, ConcreteBtn, RepeatelyBtn, ManyValuesBtn}) modes->addWidget(mode);
  modes->addStretch();

  // The four mode areas lie on top of each other beside the mode group; only the current one is shown.
  auto* modeArea = new QWidget(this);
  auto* stack = new QGridLayout(modeArea);
  stack->setContentsMargins(0, 0, 0, 0);

  UnNecessary = named<QLabel>("UnNecessary", QStringLiteral("Není co nastavovat"), modeArea);
  UnNecessary->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  UnNecessary->setAlignment(Qt::AlignCenter);
  QFont bold = UnNecessary->font();
  bold.setBold(true);
  UnNecessary->setFont(bold);

  ConcreteValue = named<QGroupBox>("ConcreteValue", QStringLiteral(" Konkrétní hodnota "), modeArea);
  Hodnota = named<QLabel>("Hodnota", QStringLiteral("Hodnota"), ConcreteValue);
  ConcreteSpin = makeSpin("ConcreteSpin", ConcreteValue);
  auto* concrete = new QHBoxLayout(ConcreteValue);
  concrete->addWidget(Hodnota);
  concrete->addWidget(ConcreteSpin);
  concrete->addStretch();

  Repeately = named<QGroupBox>("Repeately", QStringLiteral(" Opakovaně "), modeArea);
  Label1 = named<QLabel>("Label1", QStringLiteral("Opakovat vždy po"), Repeately);
  RepeatSpin = makeSpin("RepeatSpin", Repeately);
  auto* repeat = new QHBoxLayout(Repeately);
  repeat->addWidget(Label1);
  repeat->addWidget(RepeatSpin);
  repeat->addStretch();

  ManyValues = named<QGroupBox>("ManyValues", QStringLiteral(" Více termínů "), modeArea);
  IntervalBtn = named<QRadioButton>("IntervalBtn", QStringLiteral("Interval"), ManyValues);
  ValueBtn = named<QRadioButton>("ValueBtn", QStringLiteral("Hodnota"), ManyValues);
  // Sized for the longer of its two captions, so that switching them moves nothing.
  StartLbl = named<QLabel>("StartLbl", qtext(StartText), ManyValues);
  StartLbl->setMinimumWidth(std::max(StartLbl->fontMetrics().horizontalAdvance(qtext(StartText)),
                                     StartLbl->fontMetrics().horizontalAdvance(qtext(TermText))));
  StartValue = makeSpin("StartValue", ManyValues);
  EndLbl = named<QLabel>("EndLbl", QStringLiteral("Konec"), ManyValues);
  EndValue = makeSpin("EndValue", ManyValues);
  for (QWidget* w : std::initializer_list<QWidget*>{EndLbl, EndValue}) {
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
  }
  PutInBtn = named<QPushButton>("PutInBtn", QStringLiteral("->"), ManyValues);
  PutOutBtn = named<QPushButton>("PutOutBtn", QStringLiteral("<-"), ManyValues);
  for (QPushButton* b : {PutInBtn, PutOutBtn})
    b->setFixedWidth(std::max(30, b->fontMetrics().horizontalAdvance(QStringLiteral("<-")) + 16));
  ListValues = new QListWidget(ManyValues);
  ListValues->setObjectName(QStringLiteral("ListValues"));
  ListValues->setSelectionMode(QAbstractItemView::SingleSelection);
  ListValues->setSortingEnabled(false);
  QFont fixed(QStringLiteral("Courier New"));
  fixed.setStyleHint(QFont::TypeWriter);
  fixed.setPointSize(font().pointSize());
  ListValues->setFont(fixed);
  // The list takes the room the spin edits leave, at least its design size.
  ListValues->setMinimumSize(DesignListSize);
  ListValues->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);

  auto* kinds = new QHBoxLayout;
  kinds->addWidget(IntervalBtn);
  kinds->addWidget(ValueBtn);
  kinds->addStretch();
  auto* many = new QGridLayout(ManyValues);
  many->addLayout(kinds, 0, 0, 1, 3);
  many->addWidget(StartLbl, 1, 0);
  many->addWidget(StartValue, 1, 1);
  many->addWidget(PutInBtn, 1, 2);
  many->addWidget(EndLbl, 2, 0);
  many->addWidget(EndValue, 2, 1);
  many->addWidget(PutOutBtn, 2, 2);
  many->addWidget(ListValues, 0, 3, 3, 1);
  many->setColumnStretch(3, 1);

  stack->addWidget(UnNecessary, 0, 0);
  stack->addWidget(ConcreteValue, 0, 0, Qt::AlignTop);
  stack->addWidget(Repeately, 0, 0, Qt::AlignTop);
  stack->addWidget(ManyValues, 0, 0);
  // The area keeps the room of its largest mode, so that the fixed dialog fits every mode.
  QSize largest;
  for (QWidget* area : std::initializer_list<QWidget*>{UnNecessary, ConcreteValue, Repeately, ManyValues}) {
    area->ensurePolished();
    largest = largest.expandedTo(area->sizeHint());
  }
  modeArea->setMinimumSize(largest);
  RadioButtons->setMinimumHeight(largest.height());

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel1->setFixedHeight(4);

  const CloseButtons buttons = makeCloseButtons(this);
  Button7 = buttons.Accept;
  Button6 = buttons.Cancel;
  for (QPushButton* b : {Button7, Button6}) b->setMinimumSize(75, 25);

  auto* top = new QHBoxLayout;
  top->addWidget(RadioButtons);
  top->addWidget(modeArea, 1);
  auto* form = new QVBoxLayout(this);
  form->setContentsMargins(8, 6, 8, 8);
  form->addLayout(top);
  form->addWidget(Panel1);
  form->addLayout(buttons.Row);

  // Each spin edit is read out by its own caption, not by its group's; the start follows its caption
  // between "Začátek" and "Termín".
  Hodnota->setBuddy(ConcreteSpin);
  Label1->setBuddy(RepeatSpin);
  StartLbl->setBuddy(StartValue);
  EndLbl->setBuddy(EndValue);
  nameField(ListValues, QStringLiteral("Seznam termínů"));

  chainTabOrder({UnNecessaryBtn, ConcreteBtn, RepeatelyBtn, ManyValuesBtn, ConcreteSpin, RepeatSpin, IntervalBtn,
                 ValueBtn, StartValue, EndValue, PutInBtn, PutOutBtn, ListValues, Button7, Button6});

  setFixedSize(sizeHint().expandedTo(DesignClientSize));
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void TTimerCommandForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormActivate();
}

void TTimerCommandForm::FormActivate() {
  UpdateButtons();
  // The group hands the focus on to its checked mode.
  RadioButtons->setFocus(Qt::ActiveWindowFocusReason);
}

void TTimerCommandForm::SetFieldRange(int lo, int hi) {
  for (SpinEdit* spin : {ConcreteSpin, RepeatSpin, StartValue, EndValue}) spin->setBounds(lo, hi);
  ConcreteSpin->setValue(lo);
  RepeatSpin->setValue(lo);
  StartValue->setValue(lo);
  EndValue->setValue(hi);
}

void TTimerCommandForm::UnNecessaryBtnClick() {
  UnNecessary->setVisible(UnNecessaryBtn->isChecked());
  ConcreteValue->setVisible(ConcreteBtn->isChecked());
  Repeately->setVisible(RepeatelyBtn->isChecked());
  ManyValues->setVisible(ManyValuesBtn->isChecked());
  LoadControls();
  UpdateButtons();
}

void TTimerCommandForm::LoadControls() {
  // The list and the spin edits are rebuilt in one go; nothing is drawn until they are.
  setUpdatesEnabled(false);
  const std::optional<int> value = WholeNumber(trimBlanks(m_valueText));
  ConcreteSpin->setValue(value.value_or(ConcreteSpin->MinValue()));
  const std::string_view every = m_repeatText.size() > 2 ? std::string_view(m_repeatText).substr(2) : "";
  const std::optional<int> repeat = WholeNumber(trimBlanks(every));
  RepeatSpin->setValue(repeat.value_or(RepeatSpin->MinValue()));

  ListValues->clear();
  StartValue->setValue(StartValue->MinValue());
  EndValue->setValue(EndValue->MaxValue());
  if (!m_listText.empty()) {
    std::string rest = m_listText;
    if (rest.back() != ',') rest += ',';
    std::size_t start = 0;
    for (std::size_t comma = rest.find(','); comma != std::string::npos; comma = rest.find(',', start)) {
      if (comma > start) ListValues->addItem(fromCp(rest.substr(start, comma - start)));
      start = comma + 1;
    }
  }

  // A spin edit that was brought into its bounds, or kept its value, raised no change: the texts follow
  // the spin edits here.
  m_valueText = decimal(ConcreteSpin->value());
  m_repeatText = "*/" + decimal(RepeatSpin->value());
  setUpdatesEnabled(true);
}

void TTimerCommandForm::UpdateButtons() {
  PutOutBtn->setEnabled(!ListValues->selectedItems().isEmpty());
  Button7->setEnabled(!(ManyValuesBtn->isChecked() && ListValues->count() == 0));
}

void TTimerCommandForm::ConcreteSpinChange() { m_valueText = decimal(ConcreteSpin->value()); }

void TTimerCommandForm::RepeatSpinChange() { m_repeatText = "*/" + decimal(RepeatSpin->value()); }

void TTimerCommandForm::IntervalBtnClick() {
  const bool interval = IntervalBtn->isChecked();
  StartLbl->setText(qtext(interval ? StartText : TermText));
  EndLbl->setVisible(interval);
  EndValue->setVisible(interval);
  StartValue->setValue(StartValue->MinValue());
  EndValue->setValue(EndValue->MaxValue());
}

void TTimerCommandForm::ListValuesClick() { UpdateButtons(); }

void TTimerCommandForm::StartValueChange() {
  // The end never lies below the start: raising the start raises the end with it.
  if (EndValue->value() < StartValue->value()) EndValue->setValue(StartValue->value());
}

void TTimerCommandForm::PutInBtnClick() {
  commitSpins();
  const int start = StartValue->value();
  const int end = EndValue->value();
  if (IntervalBtn->isChecked() && start != end)
    m_listText += decimal(start) + "-" + decimal(end) + ",";
  else
    m_listText += decimal(start) + ",";
  LoadControls();
  UpdateButtons();
  StartValue->setFocus(Qt::OtherFocusReason);
}

void TTimerCommandForm::PutOutBtnClick() {
  const QList<QListWidgetItem*> selected = ListValues->selectedItems();
  if (selected.isEmpty()) return;
  const int position = ListValues->row(selected.first());
  const std::string element = toCp(selected.first()->text());
  delete ListValues->takeItem(position);
  ListValues->selectionModel()->clear();

  // The element at the same position in the list text goes, with the "," after it.
  std::size_t start = 0;
  for (int k = 0; k < position && start != std::string::npos; ++k) {
    start = m_listText.find(',', start);
    if (start != std::string::npos) ++start;
  }
  if (start != std::string::npos && start <= m_listText.size()) {
    const std::size_t comma = m_listText.find(',', start);
    m_listText.erase(start, comma == std::string::npos ? std::string::npos : comma - start + 1);
  }

  const std::size_t dash = element.find('-');
  if (dash != std::string::npos) {
    IntervalBtn->setChecked(true);
    const std::optional<int> first = WholeNumber(std::string_view(element).substr(0, dash));
    const std::optional<int> last = WholeNumber(trimBlanks(std::string_view(element).substr(dash + 1)));
    if (first) StartValue->setValue(*first);
    if (first && last)
      EndValue->setValue(*last);
    else
      EndValue->setValue(EndValue->MaxValue());
  } else {
    ValueBtn->setChecked(true);
    StartValue->setValue(WholeNumber(element).value_or(StartValue->MinValue()));
  }
  UpdateButtons();
  StartValue->setFocus(Qt::OtherFocusReason);
}

void TTimerCommandForm::ResetEditor() {
  IntervalBtn->setChecked(true);
  m_valueText.clear();
  m_repeatText.clear();
  m_listText.clear();
  LoadControls();
}

void TTimerCommandForm::LoadDisplayText(const std::string& display) {
  try {
    const DisplayReading reading = readDisplayText(display);
    switch (reading.Form) {
      case ScheduleForm::Any:
        m_resultText.assign(1, '*');
        UnNecessaryBtn->setChecked(true);
        break;
      case ScheduleForm::Repeat:
        m_resultText = m_repeatText = reading.Expression;
        RepeatelyBtn->setChecked(true);  // also while the field offers no repeat
        break;
      case ScheduleForm::OneValue:
        m_resultText = m_valueText = reading.Expression;
        ConcreteBtn->setChecked(true);
        break;
      case ScheduleForm::SeveralValues:
        m_resultText = m_listText = reading.Expression + ",";
        ManyValuesBtn->setChecked(true);
        break;
      case ScheduleForm::None:
        break;
    }
    // Run in full whatever was checked before, so that the areas, the spin edits and the list show the
    // loaded texts.
    UnNecessaryBtnClick();
  } catch (...) {
    // A text that cannot be loaded leaves the editor as it stands.
  }
}

void TTimerCommandForm::commitSpins() {
  for (SpinEdit* spin : {ConcreteSpin, RepeatSpin, StartValue, EndValue}) spin->commit();
}

void TTimerCommandForm::Button7Click() {
  // Whatever ends the editor (a click, Enter in a field, an accelerator), the result lies within the
  // field's bounds.
  commitSpins();
  if (UnNecessaryBtn->isChecked())
    m_resultText.assign(1, '*');
  else if (ConcreteBtn->isChecked())
    m_resultText = m_valueText;
  else if (RepeatelyBtn->isChecked())
    m_resultText = m_repeatText;
  else if (ManyValuesBtn->isChecked())
    m_resultText = m_listText.empty() ? std::string() : m_listText.substr(0, m_listText.size() - 1);
  accept();
}

}  // namespace orv
