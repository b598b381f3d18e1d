/*
 * Builds and drives the timer job dialog: a job panel with name, action, source and target, and a
 * schedule panel whose five read-only edits show each field's expression through its display text.
 * The expressions live in m_fieldExpressions: load fills them, item joins them back, and the edits
 * only mirror them through showField. An event filter on the field edits makes the focused edit
 * the current field, moves the floating "Upravit" button beside it and sets the owned schedule
 * field dialog to it. editField then loads that dialog with the current expression and keeps its
 * result only on acceptance. updateAcceptButton enables the accept button only when the required
 * texts are present and no save refusal applies.
 */
#include "timer/timer_job_dialog.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "prompts/choosers.h"
#include "text/ascii_text.h"
#include "timer/schedule_field_dialog.h"
#include "widgets/qt_text.h"
#include "widgets/save_refusal.h"
#include "widgets/widget_parts.h"

namespace orv {

namespace {

constexpr int EditMinimumWidth = 260;
constexpr int ActionCount = 3;  // copy, delete, move: texts 36 to 38 at positions 0 to 2

// buddyLabel's label, also given an object name from the Latin-1 `name`, as the other widgets of
// the form get theirs through named.
QLabel* namedBuddyLabel(const QString& text, const char* name, QWidget* buddy, QWidget* parent) {
  QLabel* label = buddyLabel(text, buddy, parent);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

// What a field edit shows for an expression: its display text, or "Kdykoliv" for one that is not valid.
QString shownField(const std::string& expression) {
  const std::string display = ScheduleFieldDisplay(expression);
  return display.empty() ? qtext(TextId::AnyTime) : fromCp(display);
}

}  // namespace

TimerJobDialog::TimerJobDialog(UiPrompts& prompts, QWidget* parent) : EditorDialog(parent), m_prompts(prompts) {
  setObjectName(QStringLiteral("AddTimerCfgItemForm"));
  setWindowTitle(QStringLiteral("Nastavení časovače"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setModal(true);
  useDesignFont(this);
  buildForm();

  // Fills the action list in position order, so index p is the action whose value is p; load and
  // item cast between the index and TTimerAction on that basis.
  for (int p = 0; p < ActionCount; ++p) m_actionList->addItem(qtext(actionTextId(p)));
  // One schedule field dialog for the dialog's life. It starts with the bounds of the current field,
  // minutes, so that "Upravit" before any field has had the focus composes within them.
  m_fieldDialog = new ScheduleFieldDialog(this);
  m_fieldDialog->setField(m_currentField);
  // Puts a default-constructed job into the edits. This runs before the connections below, so it
  // does not call updateAcceptButton; showEvent does that later.
  load(TTimerCfgItem{});

  for (QLineEdit* edit : {m_nameEdit, m_sourceEdit, m_targetEdit})
    connect(edit, &QLineEdit::textChanged, this, &TimerJobDialog::updateAcceptButton);
  // The accept state follows every text edit and the action; showEvent and editField also
  // recompute it.
  connect(m_actionList, &QComboBox::currentIndexChanged, this, &TimerJobDialog::updateAcceptButton);
  // The filter sees every event of the five field edits: focus-in selects a field, and a move or
  // resize keeps "Upravit" beside the current one.
  for (QLineEdit* edit : m_fieldEdits) edit->installEventFilter(this);
  // Activating the layout gives the field edits their geometry now, because placeEditButton reads
  // that geometry on the next line.
  layout()->activate();
  placeEditButton();
}

TimerJobDialog::~TimerJobDialog() = default;  // the schedule field dialog goes with its owner

void TimerJobDialog::buildForm() {
  auto* jobGroup = named<QGroupBox>("GroupBox1", QStringLiteral(" Nastavení činnosti "), this);

  QFrame* namePanel = loweredPanel("NamePanel", jobGroup);
  m_nameEdit = named<QLineEdit>("SettingName", namePanel);
  m_nameEdit->setMinimumWidth(EditMinimumWidth);
  QLabel* nameLabel = namedBuddyLabel(QStringLiteral("&Název"), "NameLbl", m_nameEdit, namePanel);

  QFrame* actionPanel = loweredPanel("ActionPanel", jobGroup);
  m_actionList = named<QComboBox>("Action", actionPanel);
  m_actionList->setEditable(false);
  wheelOnlyWithFocus(m_actionList);
  QLabel* actionLabel = namedBuddyLabel(QStringLiteral("&Akce"), "ActionLbl", m_actionList, actionPanel);
  m_sourceEdit = named<QLineEdit>("SourceName", actionPanel);
  m_sourceEdit->setMinimumWidth(EditMinimumWidth);
  QLabel* sourceLabel = namedBuddyLabel(QStringLiteral("&Zdroj"), "SourceLbl", m_sourceEdit, actionPanel);
  auto* browseSourceButton = named<QPushButton>("Button1", QStringLiteral("Procházet"), actionPanel);
  m_targetEdit = named<QLineEdit>("TargetName", actionPanel);
  m_targetEdit->setMinimumWidth(EditMinimumWidth);
  QLabel* targetLabel = namedBuddyLabel(QStringLiteral("&Cíl"), "TargetLbl", m_targetEdit, actionPanel);
  auto* browseTargetButton = named<QPushButton>("Button2", QStringLiteral("Procházet"), actionPanel);

  // The labels of both panels share one width, so that the fields line up.
  int labelWidth = 0;
  for (QLabel* label : {nameLabel, actionLabel, sourceLabel, targetLabel})
    labelWidth = std::max(labelWidth, label->sizeHint().width());
  for (QLabel* label : {nameLabel, actionLabel, sourceLabel, targetLabel}) label->setMinimumWidth(labelWidth);

  auto* name = new QGridLayout(namePanel);
  name->addWidget(nameLabel, 0, 0);
  name->addWidget(m_nameEdit, 0, 1);
  // A spacer as wide as a "Procházet" button keeps the name edit's right edge in line with the
  // source and target edits, which share their rows with such a button.
  name->addItem(new QSpacerItem(browseSourceButton->sizeHint().width(), 0), 0, 2);
  name->setColumnStretch(1, 1);
  auto* action = new QGridLayout(actionPanel);
  action->addWidget(actionLabel, 0, 0);
  // Left-aligned, the combo box keeps its own width instead of stretching across column 1.
  action->addWidget(m_actionList, 0, 1, Qt::AlignLeft);
  action->addWidget(sourceLabel, 1, 0);
  action->addWidget(m_sourceEdit, 1, 1);
  action->addWidget(browseSourceButton, 1, 2);
  action->addWidget(targetLabel, 2, 0);
  action->addWidget(m_targetEdit, 2, 1);
  action->addWidget(browseTargetButton, 2, 2);
  action->setColumnStretch(1, 1);
  auto* job = new QVBoxLayout(jobGroup);
  job->addWidget(namePanel);
  job->addWidget(actionPanel);

  m_scheduleGroup = named<QGroupBox>("GroupBox2", QStringLiteral(" Nastavení časovače "), this);
  // The three tables are indexed by i, the same index that fieldEdit uses for a ScheduleField, so
  // entry i names and captions the edit of field i.
  static const char* const EditNames[] = {"Minute", "Hour", "WeekDay", "Day", "Month"};
  static const char* const LabelNames[] = {"MinuteLbl", "HourLbl", "WeekDayLbl", "DayLbl", "MonthLbl"};
  const QString captions[] = {QStringLiteral("&Minuty"), QStringLiteral("&Hodiny"), QStringLiteral("&Dny týdne"),
                              QStringLiteral("Dn&y"), QStringLiteral("Mě&síce")};
  m_editFieldButton = named<QPushButton>("SetTimeBtn", QStringLiteral("Upravit"), m_scheduleGroup);
  auto* fields = new QGridLayout(m_scheduleGroup);
  fields->setVerticalSpacing(3);
  for (std::size_t i = 0; i < m_fieldEdits.size(); ++i) {
    auto* edit = named<QLineEdit>(EditNames[i], m_scheduleGroup);
    // Shown, never typed: "Upravit" composes the field.
    edit->setReadOnly(true);
    edit->setFrame(false);
    edit->setMinimumWidth(EditMinimumWidth);
    m_fieldEdits[i] = edit;
    QLabel* label = namedBuddyLabel(captions[i], LabelNames[i], edit, m_scheduleGroup);
    // This reuses the job panel's labelWidth, so the schedule labels line up with the labels above
    // them.
    label->setMinimumWidth(labelWidth);
    fields->addWidget(label, static_cast<int>(i), 0);
    fields->addWidget(edit, static_cast<int>(i), 1);
  }
  // "Upravit" moves beside the current field; this column keeps its room.
  fields->addItem(new QSpacerItem(m_editFieldButton->sizeHint().width(), 0), 0, 2);
  fields->setColumnStretch(1, 1);
  // The button is never added to the layout, so it gets its size here; placeEditButton only moves
  // it.
  m_editFieldButton->resize(m_editFieldButton->sizeHint());

  const CloseButtons buttons = makeCloseButtons(this);
  m_acceptButton = buttons.Accept;
  for (QPushButton* b : {buttons.Accept, buttons.Cancel}) b->setMinimumSize(75, 25);
  m_refusal = new RefusalLine(this);
  m_refusal->placeIn(buttons.Row);

  auto* form = new QVBoxLayout(this);
  form->addWidget(jobGroup);
  form->addWidget(m_scheduleGroup);
  form->addLayout(buttons.Row);

  // The read-only field edits are in the tab order so that Tab reaches them, and their focus-in
  // then selects the field.
  chainTabOrder({m_nameEdit, m_actionList, m_sourceEdit, browseSourceButton, m_targetEdit, browseTargetButton,
                 m_fieldEdits[0], m_fieldEdits[1], m_fieldEdits[2], m_fieldEdits[3], m_fieldEdits[4], m_editFieldButton,
                 buttons.Accept, buttons.Cancel});

  connect(m_editFieldButton, &QPushButton::clicked, this, &TimerJobDialog::editField);
  connect(browseSourceButton, &QPushButton::clicked, this, &TimerJobDialog::browseSource);
  connect(browseTargetButton, &QPushButton::clicked, this, &TimerJobDialog::browseTarget);
  connect(buttons.Box, &QDialogButtonBox::accepted, this, &QDialog::accept);

  fixSizeAndCentre(this);
}

// ---------------------------------------------------------------------------------------------------------

void TimerJobDialog::load(const TTimerCfgItem& job) {
  // Every field starts at "*", so an empty schedule text yields five "Kdykoliv" fields; a
  // non-empty text replaces all five with splitSchedule's result.
  m_fieldExpressions.fill("*");
  if (!job.Schedule.empty()) m_fieldExpressions = splitSchedule(job.Schedule);
  for (int f = 0; f < ScheduleFieldCount; ++f) showField(static_cast<ScheduleField>(f));
  m_nameEdit->setText(fromCp(job.Name));
  // The combo index is the action's value, matching the order in which the constructor filled the
  // list.
  m_actionList->setCurrentIndex(static_cast<int>(job.Action));
  m_sourceEdit->setText(fromCp(job.Source));
  m_targetEdit->setText(fromCp(job.Target));
}

TTimerCfgItem TimerJobDialog::item() const {
  TTimerCfgItem job;
  job.Name = toCp(m_nameEdit->text());
  job.Schedule = joinSchedule(m_fieldExpressions);
  // currentIndex is -1 when nothing is chosen; the max turns that into action 0 rather than
  // casting -1.
  job.Action = static_cast<TTimerAction>(std::max(0, m_actionList->currentIndex()));
  job.Source = toCp(m_sourceEdit->text());
  job.Target = toCp(m_targetEdit->text());
  return job;
}

void TimerJobDialog::showField(ScheduleField field) {
  fieldEdit(field)->setText(shownField(m_fieldExpressions[static_cast<std::size_t>(field)]));
}

void TimerJobDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  placeEditButton();
  // Recomputes the accept state for the job loaded since the last show.
  updateAcceptButton();
}

bool TimerJobDialog::eventFilter(QObject* watched, QEvent* event) {
  // The watched object is matched by pointer against the five edits, and its position in the array
  // is the field number.
  const auto edit = std::find(m_fieldEdits.begin(), m_fieldEdits.end(), watched);
  if (edit != m_fieldEdits.end()) {
    const auto field = static_cast<ScheduleField>(edit - m_fieldEdits.begin());
    if (event->type() == QEvent::FocusIn) {
      // A field is entered by a click, Tab or its label's accelerator; the dialog getting the focus back
      // from another window is no entering.
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) selectField(field);
    } else if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && field == m_currentField) {
      placeEditButton();
    }
  }
  // The event is never consumed, so the edit still receives its own focus and geometry events.
  return QDialog::eventFilter(watched, event);
}

void TimerJobDialog::selectField(ScheduleField field) {
  m_currentField = field;
  placeEditButton();
  m_fieldDialog->setField(field);
}

void TimerJobDialog::placeEditButton() {
  // Beside the current field edit, its top 2 pixels above the edit's.
  const QRect field = fieldEdit(m_currentField)->geometry();
  // Horizontal and vertical spacing differ here, so the grid's spacing() can be -1; the max keeps
  // at least 2 pixels. For example, an edit whose right edge is at 400 with spacing 6 puts the
  // button at x 407.
  const int spacing = std::max(2, m_scheduleGroup->layout()->spacing());
  m_editFieldButton->move(field.right() + 1 + spacing, field.top() - 2);
  // Raised so that it stays above the widgets it may overlap in the group box.
  m_editFieldButton->raise();
}

void TimerJobDialog::editField() {
  // This is a reference into m_fieldExpressions, so an accepted result is written in place for
  // item() to join.
  auto& expression = m_fieldExpressions[static_cast<std::size_t>(m_currentField)];
  // load sets the schedule field dialog to this field and clears its values to the field's bounds
  // before it shows the expression.
  m_fieldDialog->load({m_currentField, expression});
  // On rejection the expression and its field edit stay as they were.
  if (m_fieldDialog->exec() == QDialog::Accepted) {
    expression = m_fieldDialog->item().Expression;
    showField(m_currentField);
  }
  // Runs whether the dialog was accepted or rejected.
  updateAcceptButton();
}

void TimerJobDialog::updateAcceptButton() {
  // A delete job needs no target, so the target test below is waived for it.
  const bool deleting = m_actionList->currentIndex() == static_cast<int>(TTimerAction::Delete);
  // Texts count as they stand: blanks are not empty.
  const bool ready = !m_nameEdit->text().isEmpty() && m_actionList->currentIndex() >= 0 &&
                     !m_sourceEdit->text().isEmpty() && (!m_targetEdit->text().isEmpty() || deleting);
  // The job line of the file holds the source and the target between single blanks and the name after
  // the first "@": what it cannot carry is refused, and the line beside the buttons says why.
  QString refusal = saveRefusal(QStringLiteral("Název"), StoredValue::ItemName, m_nameEdit->text());
  // Refusals are checked in the order name, source, target, and only the first non-empty one is
  // shown.
  if (refusal.isEmpty()) refusal = saveRefusal(QStringLiteral("Zdroj"), StoredValue::TimerSource, m_sourceEdit->text());
  // A delete job stores a target of blanks only as no target, which it does not need.
  const bool noTarget = trimBlanks(toCp(m_targetEdit->text())).empty();
  // For example, a delete job whose target is three blanks has noTarget set, so its target is not
  // checked and cannot cause a refusal.
  if (refusal.isEmpty() && !(noTarget && deleting))
    refusal = saveRefusal(QStringLiteral("Cíl"), StoredValue::TimerTarget, m_targetEdit->text());
  m_refusal->setMessage(refusal);
  // The button needs both the required texts and the absence of any refusal.
  m_acceptButton->setEnabled(ready && refusal.isEmpty());
}

// The chosen page file goes into the source edit, whose textChanged then updates the accept state.
void TimerJobDialog::browseSource() { choosePageFile(m_prompts, this, m_sourceEdit); }

void TimerJobDialog::browseTarget() { choosePageFile(m_prompts, this, m_targetEdit); }

}  // namespace orv
