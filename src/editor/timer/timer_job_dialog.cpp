#include "timer/timer_job_dialog.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "config/value_text.h"
#include "prompts/choosers.h"
#include "timer/schedule_field_dialog.h"
#include "widgets/qt_text.h"
#include "widgets/save_refusal.h"
#include "widgets/widget_parts.h"

namespace orv {

namespace {

constexpr int FirstActionText = 36;  // "Zkopírovat", "Vymazat", "Přesunout" at positions 0, 1, 2
constexpr int DeleteAction = 1;
constexpr int AnyText = 41;  // "Kdykoliv"
constexpr int EditMinimumWidth = 260;

QLabel* buddyLabel(const QString& text, const char* name, QWidget* buddy, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setBuddy(buddy);
  return label;
}

QFrame* loweredPanel(const char* name, QWidget* parent) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(QString::fromLatin1(name));
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  return panel;
}

}  // namespace

TAddTimerCfgItemForm::TAddTimerCfgItemForm(UiPrompts* prompts, QWidget* parent) : EditorDialog(parent), m_prompts(prompts) {
  setObjectName(QStringLiteral("AddTimerCfgItemForm"));
  setWindowTitle(QStringLiteral("Nastavení časovače"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setModal(true);
  useDesignFont(this);
  buildForm();

  // FormCreate
  for (int p = 0; p < 3; ++p) Action->addItem(qtext(FirstActionText + p));
  Action->setCurrentIndex(0);
  m_currentEdit = Minute;
  m_currentField = 1;
  // One field editor for the dialog's life. It starts with the bounds of the current field, minutes, so
  // that "Upravit" before any field has had the focus composes within them.
  m_fieldEditor = new TTimerCommandForm(this);
  m_fieldEditor->SetFieldRange(0, 59);

  for (QLineEdit* edit : {SettingName, SourceName, TargetName})
    connect(edit, &QLineEdit::textChanged, this, &TAddTimerCfgItemForm::SourceNameChange);
  connect(Action, &QComboBox::currentIndexChanged, this, &TAddTimerCfgItemForm::SourceNameChange);
  for (QLineEdit* edit : m_fieldEdits) {
    connect(edit, &QLineEdit::textChanged, this, &TAddTimerCfgItemForm::SourceNameChange);
    edit->installEventFilter(this);
  }
  connect(SetTimeBtn, &QPushButton::clicked, this, &TAddTimerCfgItemForm::SetTimeBtnClick);
  connect(Button1, &QPushButton::clicked, this, &TAddTimerCfgItemForm::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TAddTimerCfgItemForm::Button2Click);
  connect(Button7, &QPushButton::clicked, this, &QDialog::accept);
  layout()->activate();
  placeSetTimeBtn();
}

TAddTimerCfgItemForm::~TAddTimerCfgItemForm() = default;  // the field editor goes with its owner

void TAddTimerCfgItemForm::buildForm() {
  GroupBox1 = new QGroupBox(QStringLiteral(" Nastavení činnosti "), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));

  NamePanel = loweredPanel("NamePanel", GroupBox1);
  SettingName = named<QLineEdit>("SettingName", NamePanel);
  SettingName->setMinimumWidth(EditMinimumWidth);
  NameLbl = buddyLabel(QStringLiteral("&Název"), "NameLbl", SettingName, NamePanel);

  ActionPanel = loweredPanel("ActionPanel", GroupBox1);
  Action = new QComboBox(ActionPanel);
  Action->setObjectName(QStringLiteral("Action"));
  Action->setEditable(false);
  wheelOnlyWithFocus(Action);
  ActionLbl = buddyLabel(QStringLiteral("&Akce"), "ActionLbl", Action, ActionPanel);
  SourceName = named<QLineEdit>("SourceName", ActionPanel);
  SourceName->setMinimumWidth(EditMinimumWidth);
  SourceLbl = buddyLabel(QStringLiteral("&Zdroj"), "SourceLbl", SourceName, ActionPanel);
  Button1 = named<QPushButton>("Button1", QStringLiteral("Procházet"), ActionPanel);
  TargetName = named<QLineEdit>("TargetName", ActionPanel);
  TargetName->setMinimumWidth(EditMinimumWidth);
  TargetLbl = buddyLabel(QStringLiteral("&Cíl"), "TargetLbl", TargetName, ActionPanel);
  Button2 = named<QPushButton>("Button2", QStringLiteral("Procházet"), ActionPanel);

  // The labels of both panels share one width, so that the fields line up.
  int labelWidth = 0;
  for (QLabel* label : {NameLbl, ActionLbl, SourceLbl, TargetLbl})
    labelWidth = std::max(labelWidth, label->sizeHint().width());
  for (QLabel* label : {NameLbl, ActionLbl, SourceLbl, TargetLbl}) label->setMinimumWidth(labelWidth);

  auto* name = new QGridLayout(NamePanel);
  name->addWidget(NameLbl, 0, 0);
  name->addWidget(SettingName, 0, 1);
  name->addItem(new QSpacerItem(Button1->sizeHint().width(), 0), 0, 2);
  name->setColumnStretch(1, 1);
  auto* action = new QGridLayout(ActionPanel);
  action->addWidget(ActionLbl, 0, 0);
  action->addWidget(Action, 0, 1, Qt::AlignLeft);
  action->addWidget(SourceLbl, 1, 0);
  action->addWidget(SourceName, 1, 1);
  action->addWidget(Button1, 1, 2);
  action->addWidget(TargetLbl, 2, 0);
  action->addWidget(TargetName, 2, 1);
  action->addWidget(Button2, 2, 2);
  action->setColumnStretch(1, 1);
  auto* job = new QVBoxLayout(GroupBox1);
  job->addWidget(NamePanel);
  job->addWidget(ActionPanel);

  GroupBox2 = new QGroupBox(QStringLiteral(" Nastavení časovače "), this);
  GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
  static const char* const EditNames[] = {"Minute", "Hour", "WeekDay", "Day", "Month"};
  static const char* const LabelNames[] = {"MinuteLbl", "HourLbl", "WeekDayLbl", "DayLbl", "MonthLbl"};
  const QString captions[] = {QStringLiteral("&Minuty"), QStringLiteral("&Hodiny"), QStringLiteral("&Dny týdne"),
                              QStringLiteral("Dn&y"), QStringLiteral("Mě&síce")};
  SetTimeBtn = named<QPushButton>("SetTimeBtn", QStringLiteral("Upravit"), GroupBox2);
  auto* fields = new QGridLayout(GroupBox2);
  fields->setVerticalSpacing(3);
  for (std::size_t i = 0; i < m_fieldEdits.size(); ++i) {
    QLineEdit* edit = named<QLineEdit>(EditNames[i], GroupBox2);
    // Shown, never typed: "Upravit" composes the field.
    edit->setReadOnly(true);
    edit->setFrame(false);
    edit->setMinimumWidth(EditMinimumWidth);
    m_fieldEdits[i] = edit;
    FieldLabels[i] = buddyLabel(captions[i], LabelNames[i], edit, GroupBox2);
    FieldLabels[i]->setMinimumWidth(labelWidth);
    fields->addWidget(FieldLabels[i], static_cast<int>(i), 0);
    fields->addWidget(edit, static_cast<int>(i), 1);
  }
  // "Upravit" moves beside the current field; this column keeps its room.
  fields->addItem(new QSpacerItem(SetTimeBtn->sizeHint().width(), 0), 0, 2);
  fields->setColumnStretch(1, 1);
  Minute = m_fieldEdits[0];
  Hour = m_fieldEdits[1];
  WeekDay = m_fieldEdits[2];
  Day = m_fieldEdits[3];
  Month = m_fieldEdits[4];
  SetTimeBtn->resize(SetTimeBtn->sizeHint());

  const CloseButtons buttons = makeCloseButtons(this);
  Button7 = buttons.Accept;
  Button6 = buttons.Cancel;
  for (QPushButton* b : {Button7, Button6}) b->setMinimumSize(75, 25);
  Refusal = new RefusalLine(this);
  Refusal->placeIn(buttons.Row);

  auto* form = new QVBoxLayout(this);
  form->addWidget(GroupBox1);
  form->addWidget(GroupBox2);
  form->addLayout(buttons.Row);

  chainTabOrder({SettingName, Action, SourceName, Button1, TargetName, Button2, Minute, Hour, WeekDay, Day, Month,
                 SetTimeBtn, Button7, Button6});

  setFixedSize(sizeHint());
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void TAddTimerCfgItemForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!m_activated) FormActivate();
}

void TAddTimerCfgItemForm::FormActivate() {
  // Once per dialog: the job dialog becoming active again after the field editor closes is no new start.
  m_activated = true;
  placeSetTimeBtn();
  UpdateAcceptButton();
}

bool TAddTimerCfgItemForm::eventFilter(QObject* watched, QEvent* event) {
  auto* edit = qobject_cast<QLineEdit*>(watched);
  if (edit && std::find(m_fieldEdits.begin(), m_fieldEdits.end(), edit) != m_fieldEdits.end()) {
    if (event->type() == QEvent::FocusIn) {
      // A field is entered by a click, Tab or its label's accelerator; the dialog getting the focus back
      // from another window is no entering.
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) fieldEntered(edit);
    } else if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && edit == m_currentEdit) {
      placeSetTimeBtn();
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TAddTimerCfgItemForm::fieldEntered(QLineEdit* edit) {
  if (edit == Minute)
    MinuteEnter();
  else if (edit == Hour)
    HourEnter();
  else if (edit == WeekDay)
    WeekDayEnter();
  else if (edit == Day)
    DayEnter();
  else if (edit == Month)
    MonthEnter();
}

void TAddTimerCfgItemForm::SelectFieldEdit(QLineEdit* edit) {
  m_currentEdit = edit;
  placeSetTimeBtn();
  m_fieldEditor->RepeatelyBtn->setEnabled(true);
}

void TAddTimerCfgItemForm::placeSetTimeBtn() {
  // Beside the current field edit, its top 2 pixels above the edit's.
  const QRect field = m_currentEdit->geometry();
  const int spacing = std::max(2, GroupBox2->layout()->spacing());
  SetTimeBtn->move(field.right() + 1 + spacing, field.top() - 2);
  SetTimeBtn->raise();
}

void TAddTimerCfgItemForm::MinuteEnter() {
  SelectFieldEdit(Minute);
  m_fieldEditor->SetFieldRange(0, 59);
  m_currentField = 1;
}

void TAddTimerCfgItemForm::HourEnter() {
  SelectFieldEdit(Hour);
  m_fieldEditor->SetFieldRange(0, 23);
  m_currentField = 2;
}

void TAddTimerCfgItemForm::WeekDayEnter() {
  SelectFieldEdit(WeekDay);
  m_fieldEditor->SetFieldRange(1, 7);
  // Weekdays are not repeated "every n".
  m_fieldEditor->RepeatelyBtn->setEnabled(false);
  m_currentField = 3;
}

void TAddTimerCfgItemForm::DayEnter() {
  SelectFieldEdit(Day);
  m_fieldEditor->SetFieldRange(1, 31);
  m_currentField = 4;
}

void TAddTimerCfgItemForm::MonthEnter() {
  SelectFieldEdit(Month);
  m_fieldEditor->SetFieldRange(1, 12);
  m_currentField = 5;
}

void TAddTimerCfgItemForm::SetTimeBtnClick() {
  try {
    m_fieldEditor->ResetEditor();
    m_fieldEditor->LoadDisplayText(toCp(m_currentEdit->text()));
    if (m_fieldEditor->exec() == QDialog::Accepted) {
      const std::string& expression = m_fieldEditor->ResultText();
      m_fieldExprs[static_cast<std::size_t>(m_currentField - 1)] = expression;
      m_currentEdit->setText(fromCp(ScheduleFieldDisplay(expression)));
    }
  } catch (...) {
    // The field keeps what it showed.
  }
  UpdateAcceptButton();
}

void TAddTimerCfgItemForm::SourceNameChange() { UpdateAcceptButton(); }

void TAddTimerCfgItemForm::UpdateAcceptButton() {
  // Texts count as they stand: blanks are not empty.
  bool ready = !SettingName->text().isEmpty() && Action->currentIndex() >= 0 && !SourceName->text().isEmpty() &&
               (!TargetName->text().isEmpty() || Action->currentIndex() == DeleteAction);
  for (const QLineEdit* edit : m_fieldEdits) ready = ready && !edit->text().isEmpty();
  // The job line of the file holds the source and the target between single blanks and the name after
  // the first "@": what it cannot carry is refused, and the line beside the buttons says why.
  QString refusal = saveRefusal(QStringLiteral("Název"), StoredValue::ItemName, SettingName->text());
  if (refusal.isEmpty()) refusal = saveRefusal(QStringLiteral("Zdroj"), StoredValue::TimerSource, SourceName->text());
  // A delete job stores a target of blanks only as no target, which it does not need.
  const bool noTarget = trimBlanks(toCp(TargetName->text())).empty();
  if (refusal.isEmpty() && !(noTarget && Action->currentIndex() == DeleteAction))
    refusal = saveRefusal(QStringLiteral("Cíl"), StoredValue::TimerTarget, TargetName->text());
  Refusal->setMessage(refusal);
  Button7->setEnabled(ready && refusal.isEmpty());
}

void TAddTimerCfgItemForm::ResetSchedule() {
  for (std::size_t i = 0; i < m_fieldEdits.size(); ++i) {
    m_fieldExprs[i].assign(1, '*');
    m_fieldEdits[i]->setText(qtext(AnyText));
  }
  Action->setCurrentIndex(0);
}

void TAddTimerCfgItemForm::LoadSchedule(const std::string& schedule) {
  if (schedule.empty()) return;
  try {
    const ScheduleFields expressions = splitSchedule(schedule);
    for (std::size_t i = 0; i < m_fieldEdits.size(); ++i) {
      m_fieldExprs[i] = expressions[i];
      const std::string display = ScheduleFieldDisplay(expressions[i]);
      m_fieldEdits[i]->setText(display.empty() ? qtext(AnyText) : fromCp(display));
    }
  } catch (...) {
    // Whatever was loaded stays; the rest keeps what it showed.
  }
}

void TAddTimerCfgItemForm::Button1Click() {
  if (m_prompts) ChoosePageFile(*m_prompts, this, SourceName);
}

void TAddTimerCfgItemForm::Button2Click() {
  if (m_prompts) ChoosePageFile(*m_prompts, this, TargetName);
}

}  // namespace orv
