/*
 * Builds the dialog that edits one import job: a name, a source folder, a target folder and a
 * mask. Each change to any of the four texts sends source, target and mask to FileChecks, which
 * checks them in the background and signals answered. Both that signal and every change run
 * updateAcceptButton, which enables "Zavřít" only when no value is refused, the name is set and
 * the checks passed. Each time the dialog is activated, it asks again, since the folders may have
 * changed in the meantime. load and item convert between the job's code page 1250 texts and the
 * fields.
 */
#include "jobs/import_job_dialog.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "prompts/choosers.h"
#include "widgets/qt_text.h"
#include "widgets/save_refusal.h"
#include "widgets/unbound_label.h"
#include "widgets/widget_parts.h"

namespace orv {

namespace {
// The client size of the design; the constructor fixes the dialog to it and centres it last, once
// all parts are in place.
constexpr QSize DesignClientSize(449, 204);
}  // namespace

// CustomizeWindowHint keeps only the listed hints: title, system menu, minimize and close, so
// there is no maximize button.
ImportJobDialog::ImportJobDialog(UiPrompts& prompts, QWidget* parent, FileQueries queries)
    : ActivatedDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                  Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_prompts(prompts),
      m_fileChecks(new FileChecks(std::move(queries), this)) {
  setObjectName(QStringLiteral("AddImpCfgItemForm"));
  setWindowTitle(QStringLiteral("Položka konfigurace importu"));
  setModal(true);
  useDesignFont(this);

  // The name panel brings its own edit and caption; the caption is kept here to be lined up with
  // the three below.
  const NamePanel name = makeNamePanel(this);
  m_nameEdit = name.Name;
  QLabel* nameLabel = name.Label;

  QFrame* pathsPanel = raisedPanel("Panel2", this);
  m_sourceEdit = named<QLineEdit>("SourceName", pathsPanel);
  m_targetEdit = named<QLineEdit>("TargetName", pathsPanel);
  m_maskEdit = named<QLineEdit>("MaskName", pathsPanel);
  QLabel* sourceLabel = buddyLabel(QStringLiteral("&Zdroj"), m_sourceEdit, pathsPanel);
  QLabel* targetLabel = buddyLabel(QStringLiteral("&Cíl"), m_targetEdit, pathsPanel);
  QLabel* maskLabel = buddyLabel(QStringLiteral("&Maska"), m_maskEdit, pathsPanel);
  auto* browseSourceButton = named<QPushButton>("Button1", QStringLiteral("Procházet"), pathsPanel);
  auto* browseTargetButton = named<QPushButton>("Button2", QStringLiteral("Procházet"), pathsPanel);
  auto* browseMaskButton = named<QPushButton>("Button3", QStringLiteral("Procházet"), pathsPanel);
  auto* grid = new QGridLayout(pathsPanel);
  // Only column 1, the edits, takes extra width; the captions and the "Procházet" buttons keep
  // their own widths.
  grid->setColumnStretch(1, 1);
  grid->addWidget(sourceLabel, 0, 0);
  grid->addWidget(m_sourceEdit, 0, 1);
  grid->addWidget(browseSourceButton, 0, 2);
  grid->addWidget(targetLabel, 1, 0);
  grid->addWidget(m_targetEdit, 1, 1);
  grid->addWidget(browseTargetButton, 1, 2);
  grid->addWidget(maskLabel, 2, 0);
  grid->addWidget(m_maskEdit, 2, 1);
  grid->addWidget(browseMaskButton, 2, 2);
  // The three captions line up with the name's caption above them.
  QLabel* labels[] = {nameLabel, sourceLabel, targetLabel, maskLabel};
  // captionWidth becomes the widest preferred width of the four captions, and each caption gets it
  // as its minimum, so all the edits start at one edge. The object names follow the array: i = 0
  // gives "Label1" to the name's caption, i = 3 gives "Label4" to the mask's.
  int captionWidth = 0;
  for (QLabel* label : labels) captionWidth = std::max(captionWidth, label->sizeHint().width());
  for (std::size_t i = 0; i < std::size(labels); ++i) {
    labels[i]->setObjectName(QStringLiteral("Label%1").arg(i + 1));
    labels[i]->setMinimumWidth(captionWidth);
  }

  const CloseButtons buttons = makeCloseButtons(this);
  m_acceptButton = buttons.Accept;
  // The refusal line sits in the button row, beside "Zavřít", and shows why the button is
  // disabled.
  m_refusal = new RefusalLine(this);
  m_refusal->placeIn(buttons.Row);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(name.Panel);
  layout->addWidget(pathsPanel);
  // With the size fixed, any spare height goes here, so the buttons stay at the bottom.
  layout->addStretch();
  layout->addLayout(buttons.Row);

  chainTabOrder({m_nameEdit, m_sourceEdit, browseSourceButton, m_targetEdit, browseTargetButton, m_maskEdit,
                 browseMaskButton, buttons.Accept, buttons.Cancel});
  m_nameEdit->setFocus();

  for (QLineEdit* edit : {m_nameEdit, m_sourceEdit, m_targetEdit, m_maskEdit})
    connect(edit, &QLineEdit::textChanged, this, &ImportJobDialog::fieldsChanged);
  connect(browseSourceButton, &QPushButton::clicked, this, &ImportJobDialog::browseSource);
  connect(browseTargetButton, &QPushButton::clicked, this, &ImportJobDialog::browseTarget);
  connect(browseMaskButton, &QPushButton::clicked, this, &ImportJobDialog::browseMask);
  connect(buttons.Box, &QDialogButtonBox::accepted, this, &QDialog::accept);
  // A background answer arrives after fieldsChanged has returned, so the button is updated again
  // when it comes.
  connect(m_fileChecks, &FileChecks::answered, this, &ImportJobDialog::updateAcceptButton);

  fixSizeAndCentre(this, DesignClientSize);
  // Starts the first check and sets the button's first state; with the name still empty, the
  // button starts disabled.
  fieldsChanged();
}

// Each setText that changes a field emits textChanged and so runs fieldsChanged; the last request
// holds all four loaded texts.
void ImportJobDialog::load(const TImpCfgItem& job) {
  m_nameEdit->setText(fromCp(job.Name));
  m_sourceEdit->setText(fromCp(job.Source));
  m_targetEdit->setText(fromCp(job.Target));
  m_maskEdit->setText(fromCp(job.Mask));
}

TImpCfgItem ImportJobDialog::item() const {
  // The fields in the job's order: name, source, target, mask, each converted to code page 1250.
  return {toCp(m_nameEdit->text()), toCp(m_sourceEdit->text()), toCp(m_targetEdit->text()), toCp(m_maskEdit->text())};
}

// Asks again with the texts already sent; the button is set at once from what is known, and again
// when the answers come.
void ImportJobDialog::checkOnActivation() { m_fileChecks->askAgain(); updateAcceptButton(); }

void ImportJobDialog::fieldsChanged() {
  // The name is not sent: only the two folders and the mask are checked in the background.
  m_fileChecks->ask({{m_sourceEdit->text(), m_targetEdit->text()}, m_maskEdit->text()});
  updateAcceptButton();
}

void ImportJobDialog::updateAcceptButton() {
  // What the file cannot carry is refused first, with the reason beside the buttons.
  QString refusal = saveRefusal(QStringLiteral("Název"), StoredValue::ItemName, m_nameEdit->text());
  if (refusal.isEmpty()) refusal = saveRefusal(QStringLiteral("Zdroj"), StoredValue::ImportSource, m_sourceEdit->text());
  if (refusal.isEmpty()) refusal = saveRefusal(QStringLiteral("Cíl"), StoredValue::ImportTarget, m_targetEdit->text());
  if (refusal.isEmpty()) refusal = saveRefusal(QStringLiteral("Maska"), StoredValue::Mask, m_maskEdit->text());
  m_refusal->setMessage(refusal);
  // An empty name is not refused above, yet it still keeps the button disabled; no reason is shown
  // for it.
  m_acceptButton->setEnabled(refusal.isEmpty() && !m_nameEdit->text().isEmpty() && m_fileChecks->passed());
}

void ImportJobDialog::browseSource() {
  const QString folder = chooseFolder(m_prompts, this);
  // An empty result means the chooser was cancelled; the field keeps its text.
  if (!folder.isEmpty()) m_sourceEdit->setText(folder);
}

void ImportJobDialog::browseTarget() {
  const QString folder = chooseFolder(m_prompts, this);
  if (!folder.isEmpty()) m_targetEdit->setText(folder);
}

// The chooser writes the chosen file into the mask field itself, which runs fieldsChanged like
// typing does.
void ImportJobDialog::browseMask() { choosePageFile(m_prompts, this, m_maskEdit); }

}  // namespace orv
