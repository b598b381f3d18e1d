#include "timer/schedule_field_dialog.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStringListModel>
#include <QVBoxLayout>
#include <optional>

#include "text/ascii_text.h"
#include "widgets/qt_text.h"
#include "widgets/spin_edit.h"
#include "widgets/widget_parts.h"

namespace orv {

namespace {

// The design's client area; the platform's fonts may need more, never less.
constexpr QSize DesignClientSize(460, 166);
constexpr int DesignSpinWidth = 61;
constexpr QSize DesignListSize(121, 77);

SpinEdit* makeSpin(const char* name, QWidget* parent) {
  auto* spin = named<SpinEdit>(name, parent);
  // Wide enough for the numbers of any field, whatever the platform's arrows take.
  QSpinBox probe;
  probe.setFont(parent->font());
  probe.setRange(-9999, 99999);
  spin->setFixedWidth(std::max(DesignSpinWidth, probe.sizeHint().width()));
  return spin;
}

// A whole number in a text, blanks and control characters around it allowed.
std::optional<int> numberIn(std::string_view text) { return WholeNumber(trimBlanks(text)); }

// A mode's area at the top of its page of the stack, as high as it needs.
QWidget* topOfPage(QWidget* area, QWidget* stack) {
  auto* page = new QWidget(stack);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  area->setParent(page);
  layout->addWidget(area);
  layout->addStretch();
  return page;
}

}  // namespace

ScheduleFieldDialog::ScheduleFieldDialog(QWidget* parent) : EditorDialog(parent) {
  setObjectName(QStringLiteral("TimerCommandForm"));
  setWindowTitle(QStringLiteral("Nastavení času"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setModal(true);
  useDesignFont(this);
  m_elements = new QStringListModel(this);
  buildForm();

  connect(m_modes, &QButtonGroup::idToggled, this, [this](int, bool on) {
    if (on) modeChanged();
  });
  for (QRadioButton* kind : {m_intervalOption, m_singleValueOption}) {
    connect(kind, &QRadioButton::toggled, this, [this](bool on) {
      if (on) elementKindChanged();
    });
  }
  // The end is kept at or above the start once a value is committed, not while the user types it: the
  // end 15 typed after the start 10 passes through 1.
  connect(m_startSpin, &SpinEdit::committed, this, &ScheduleFieldDialog::keepEndFromStart);
  connect(m_endSpin, &SpinEdit::committed, this, &ScheduleFieldDialog::keepEndFromStart);
  connect(m_elementView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &ScheduleFieldDialog::updateButtons);

  // Created in mode one value, unbounded.
  m_modes->button(OneValue)->setChecked(true);
  reset();
}

void ScheduleFieldDialog::buildForm() {
  m_modeGroup = named<QGroupBox>("RadioButtons", QStringLiteral(" Typ příkazu "), this);
  m_modes = new QButtonGroup(this);
  const std::pair<const char*, QString> modeNames[] = {{"UnNecessaryBtn", QStringLiteral("Kdykoliv")},
                                                       {"ConcreteBtn", QStringLiteral("Jeden termín")},
                                                       {"RepeatelyBtn", QStringLiteral("Opakovaně")},
                                                       {"ManyValuesBtn", QStringLiteral("Více termínů")}};
  auto* modeColumn = new QVBoxLayout(m_modeGroup);
  for (int mode = AnyValue; mode <= SeveralValues; ++mode) {
    auto* option = named<QRadioButton>(modeNames[mode].first, modeNames[mode].second, m_modeGroup);
    m_modes->addButton(option, mode);
    modeColumn->addWidget(option);
  }
  modeColumn->addStretch();
  m_repeatOption = qobject_cast<QRadioButton*>(m_modes->button(Repeat));

  // The four mode areas lie on top of each other beside the mode group; only the current one is shown.
  m_modeAreas = new QStackedWidget(this);

  auto* anyValue = named<QLabel>("UnNecessary", QStringLiteral("Není co nastavovat"), m_modeAreas);
  anyValue->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  anyValue->setAlignment(Qt::AlignCenter);
  QFont bold = anyValue->font();
  bold.setBold(true);
  anyValue->setFont(bold);

  auto* oneValue = named<QGroupBox>("ConcreteValue", QStringLiteral(" Konkrétní hodnota "), m_modeAreas);
  auto* valueLabel = named<QLabel>("Hodnota", QStringLiteral("Hodnota"), oneValue);
  m_valueSpin = makeSpin("ConcreteSpin", oneValue);
  auto* concrete = new QHBoxLayout(oneValue);
  concrete->addWidget(valueLabel);
  concrete->addWidget(m_valueSpin);
  concrete->addStretch();

  auto* repeat = named<QGroupBox>("Repeately", QStringLiteral(" Opakovaně "), m_modeAreas);
  auto* repeatLabel = named<QLabel>("Label1", QStringLiteral("Opakovat vždy po"), repeat);
  m_repeatSpin = makeSpin("RepeatSpin", repeat);
  auto* repeatRow = new QHBoxLayout(repeat);
  repeatRow->addWidget(repeatLabel);
  repeatRow->addWidget(m_repeatSpin);
  repeatRow->addStretch();

  auto* severalValues = named<QGroupBox>("ManyValues", QStringLiteral(" Více termínů "), m_modeAreas);
  m_intervalOption = named<QRadioButton>("IntervalBtn", QStringLiteral("Interval"), severalValues);
  m_singleValueOption = named<QRadioButton>("ValueBtn", QStringLiteral("Hodnota"), severalValues);
  // Sized for the longer of its two captions, so that switching them moves nothing.
  m_startLabel = named<QLabel>("StartLbl", qtext(TextId::IntervalStart), severalValues);
  m_startLabel->setMinimumWidth(std::max(m_startLabel->fontMetrics().horizontalAdvance(qtext(TextId::IntervalStart)),
                                         m_startLabel->fontMetrics().horizontalAdvance(qtext(TextId::SingleValue))));
  m_startSpin = makeSpin("StartValue", severalValues);
  m_endLabel = named<QLabel>("EndLbl", QStringLiteral("Konec"), severalValues);
  m_endSpin = makeSpin("EndValue", severalValues);
  for (QWidget* w : std::initializer_list<QWidget*>{m_endLabel, m_endSpin}) keepRoomWhenHidden(w);
  auto* putInButton = named<QPushButton>("PutInBtn", QStringLiteral("->"), severalValues);
  m_takeOutButton = named<QPushButton>("PutOutBtn", QStringLiteral("<-"), severalValues);
  for (QPushButton* b : {putInButton, m_takeOutButton})
    b->setFixedWidth(std::max(30, b->fontMetrics().horizontalAdvance(QStringLiteral("<-")) + 16));
  m_elementView = named<QListView>("ListValues", severalValues);
  m_elementView->setModel(m_elements);
  m_elementView->setSelectionMode(QAbstractItemView::SingleSelection);
  m_elementView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  QFont fixed(QStringLiteral("Courier New"));
  fixed.setStyleHint(QFont::TypeWriter);
  fixed.setPointSize(font().pointSize());
  m_elementView->setFont(fixed);
  // The list takes the room the spin edits leave, at least its design size.
  m_elementView->setMinimumSize(DesignListSize);
  m_elementView->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);

  auto* kinds = new QHBoxLayout;
  kinds->addWidget(m_intervalOption);
  kinds->addWidget(m_singleValueOption);
  kinds->addStretch();
  auto* many = new QGridLayout(severalValues);
  many->addLayout(kinds, 0, 0, 1, 3);
  many->addWidget(m_startLabel, 1, 0);
  many->addWidget(m_startSpin, 1, 1);
  many->addWidget(putInButton, 1, 2);
  many->addWidget(m_endLabel, 2, 0);
  many->addWidget(m_endSpin, 2, 1);
  many->addWidget(m_takeOutButton, 2, 2);
  many->addWidget(m_elementView, 0, 3, 3, 1);
  many->setColumnStretch(3, 1);

  // The pages in the order of the modes; the one-value and repeat groups keep their own height.
  m_modeAreas->addWidget(anyValue);
  m_modeAreas->addWidget(topOfPage(oneValue, m_modeAreas));
  m_modeAreas->addWidget(topOfPage(repeat, m_modeAreas));
  m_modeAreas->addWidget(severalValues);
  // The stack keeps the room of its largest mode, and the mode group its height.
  QSize largest;
  for (QWidget* area : std::initializer_list<QWidget*>{anyValue, oneValue, repeat, severalValues}) {
    area->ensurePolished();
    largest = largest.expandedTo(area->sizeHint());
  }
  m_modeAreas->setMinimumSize(largest);
  m_modeGroup->setMinimumHeight(largest.height());

  auto* separator = named<QFrame>("Panel1", this);
  separator->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  separator->setFixedHeight(4);

  const CloseButtons buttons = makeCloseButtons(this);
  m_acceptButton = buttons.Accept;
  for (QPushButton* b : {buttons.Accept, buttons.Cancel}) b->setMinimumSize(75, 25);
  connect(buttons.Box, &QDialogButtonBox::accepted, this, &ScheduleFieldDialog::accept);

  auto* top = new QHBoxLayout;
  top->addWidget(m_modeGroup);
  top->addWidget(m_modeAreas, 1);
  auto* form = new QVBoxLayout(this);
  form->setContentsMargins(8, 6, 8, 8);
  form->addLayout(top);
  form->addWidget(separator);
  form->addLayout(buttons.Row);

  // Each spin edit is read out by its own caption, not by its group's; the start follows its caption
  // between "Začátek" and "Termín".
  valueLabel->setBuddy(m_valueSpin);
  repeatLabel->setBuddy(m_repeatSpin);
  m_startLabel->setBuddy(m_startSpin);
  m_endLabel->setBuddy(m_endSpin);
  nameField(m_elementView, QStringLiteral("Seznam termínů"));

  chainTabOrder({m_modes->button(AnyValue), m_modes->button(OneValue), m_repeatOption, m_modes->button(SeveralValues),
                 m_valueSpin, m_repeatSpin, m_intervalOption, m_singleValueOption, m_startSpin, m_endSpin, putInButton,
                 m_takeOutButton, m_elementView, buttons.Accept, buttons.Cancel});
  connect(putInButton, &QPushButton::clicked, this, &ScheduleFieldDialog::putIn);
  connect(m_takeOutButton, &QPushButton::clicked, this, &ScheduleFieldDialog::takeOut);

  fixSizeAndCentre(this, DesignClientSize);
}

void ScheduleFieldDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  updateButtons();
  // The group hands the focus on to its checked mode.
  m_modeGroup->setFocus(Qt::ActiveWindowFocusReason);
}

int ScheduleFieldDialog::checkedMode() const { return m_modes->checkedId(); }

void ScheduleFieldDialog::setField(ScheduleField field) {
  const FieldBounds bounds = fieldBounds(field);
  m_item.Field = field;
  for (SpinEdit* spin : {m_valueSpin, m_repeatSpin, m_startSpin, m_endSpin}) spin->setBounds(bounds.Min, bounds.Max);
  m_valueSpin->setValue(bounds.Min);
  m_repeatSpin->setValue(bounds.Min);
  m_startSpin->setValue(bounds.Min);
  m_endSpin->setValue(bounds.Max);
  // Weekdays are not repeated "every n".
  m_repeatOption->setEnabled(field != ScheduleField::Weekdays);
}

void ScheduleFieldDialog::reset() {
  m_intervalOption->setChecked(true);
  m_valueSpin->setValue(m_valueSpin->minimum());
  m_repeatSpin->setValue(m_repeatSpin->minimum());
  m_elements->setStringList({});
  m_startSpin->setValue(m_startSpin->minimum());
  m_endSpin->setValue(m_endSpin->maximum());
}

void ScheduleFieldDialog::load(const ScheduleFieldItem& item) {
  setField(item.Field);
  reset();
  m_item = item;
  const DisplayReading reading = readDisplayText(ScheduleFieldDisplay(item.Expression));
  const std::string& expression = reading.Expression;
  switch (reading.Form) {
    case ScheduleForm::Any:
      m_item.Expression = "*";
      m_modes->button(AnyValue)->setChecked(true);
      break;
    case ScheduleForm::Repeat:
      m_item.Expression = expression;
      m_repeatSpin->setValue(numberIn(std::string_view(expression).substr(std::min<std::size_t>(2, expression.size())))
                                 .value_or(m_repeatSpin->minimum()));
      m_repeatOption->setChecked(true);  // also while the field offers no repeat
      break;
    case ScheduleForm::OneValue:
      m_item.Expression = expression;
      m_valueSpin->setValue(numberIn(expression).value_or(m_valueSpin->minimum()));
      m_modes->button(OneValue)->setChecked(true);
      break;
    case ScheduleForm::SeveralValues: {
      m_item.Expression = expression;
      QStringList elements;
      for (const QString& element : fromCp(expression).split(QLatin1Char(',')))
        if (!element.isEmpty()) elements << element;
      m_elements->setStringList(elements);
      m_modes->button(SeveralValues)->setChecked(true);
      break;
    }
    case ScheduleForm::None:
      break;
  }
  // Run in full whatever was checked before, so that the area, the spin edits and the list show the
  // loaded values.
  modeChanged();
}

void ScheduleFieldDialog::modeChanged() {
  m_modeAreas->setCurrentIndex(checkedMode());
  // A value typed beyond the bounds is brought into them by a change of mode; the list starts without a
  // selection, and the start and the end from the bounds.
  m_valueSpin->setValue(m_valueSpin->value());
  m_repeatSpin->setValue(m_repeatSpin->value());
  m_elementView->selectionModel()->clear();
  m_startSpin->setValue(m_startSpin->minimum());
  m_endSpin->setValue(m_endSpin->maximum());
  updateButtons();
}

void ScheduleFieldDialog::updateButtons() {
  m_takeOutButton->setEnabled(m_elementView->selectionModel()->hasSelection());
  m_acceptButton->setEnabled(!(checkedMode() == SeveralValues && m_elements->rowCount() == 0));
}

void ScheduleFieldDialog::elementKindChanged() {
  const bool interval = m_intervalOption->isChecked();
  m_startLabel->setText(qtext(interval ? TextId::IntervalStart : TextId::SingleValue));
  m_endLabel->setVisible(interval);
  m_endSpin->setVisible(interval);
  m_startSpin->setValue(m_startSpin->minimum());
  m_endSpin->setValue(m_endSpin->maximum());
}

void ScheduleFieldDialog::keepEndFromStart() {
  // The end never lies below the start: raising the start raises the end with it.
  if (m_endSpin->value() < m_startSpin->value()) m_endSpin->setValue(m_startSpin->value());
}

void ScheduleFieldDialog::putIn() {
  commitSpins();
  const int start = m_startSpin->value();
  const int end = m_endSpin->value();
  const QString element = m_intervalOption->isChecked() && start != end ? QStringLiteral("%1-%2").arg(start).arg(end)
                                                                        : QString::number(start);
  const int row = m_elements->rowCount();
  m_elements->insertRows(row, 1);
  m_elements->setData(m_elements->index(row), element);
  m_elementView->selectionModel()->clear();
  m_startSpin->setValue(m_startSpin->minimum());
  m_endSpin->setValue(m_endSpin->maximum());
  updateButtons();
  m_startSpin->setFocus(Qt::OtherFocusReason);
}

void ScheduleFieldDialog::takeOut() {
  const QModelIndexList selected = m_elementView->selectionModel()->selectedRows();
  if (selected.isEmpty()) return;
  const std::string element = toCp(selected.first().data().toString());
  m_elements->removeRows(selected.first().row(), 1);
  m_elementView->selectionModel()->clear();

  const std::size_t dash = element.find('-');
  if (dash != std::string::npos) {
    m_intervalOption->setChecked(true);
    const std::optional<int> first = WholeNumber(std::string_view(element).substr(0, dash));
    const std::optional<int> last = numberIn(std::string_view(element).substr(dash + 1));
    if (first) m_startSpin->setValue(*first);
    m_endSpin->setValue(first && last ? *last : m_endSpin->maximum());
  } else {
    m_singleValueOption->setChecked(true);
    m_startSpin->setValue(WholeNumber(element).value_or(m_startSpin->minimum()));
  }
  updateButtons();
  m_startSpin->setFocus(Qt::OtherFocusReason);
}

void ScheduleFieldDialog::commitSpins() {
  for (SpinEdit* spin : {m_valueSpin, m_repeatSpin, m_startSpin, m_endSpin}) spin->commit();
}

void ScheduleFieldDialog::accept() {
  // Whatever ends the editor (a click, Enter in a field, an accelerator), the result lies within the
  // field's bounds.
  commitSpins();
  switch (checkedMode()) {
    case AnyValue:
      m_item.Expression = "*";
      break;
    case OneValue:
      m_item.Expression = std::to_string(m_valueSpin->value());
      break;
    case Repeat:
      m_item.Expression = "*/" + std::to_string(m_repeatSpin->value());
      break;
    case SeveralValues:
      m_item.Expression = toCp(m_elements->stringList().join(QLatin1Char(',')));
      break;
  }
  QDialog::accept();
}

}  // namespace orv
