/*
 * Builds the fixed-size modal dialog for one MFTP job: a name field, a panel with the teletext
 * page and interval spinners, and the close buttons with a refusal line. load fills the fields
 * from a TMftpCfgItem and item reads them back. updateAcceptButton runs on each name change, at
 * the end of construction and on activation, and keeps the accept button in step with the name.
 */
#include "jobs/mftp_job_dialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "widgets/qt_text.h"
#include "widgets/save_refusal.h"
#include "widgets/spin_edit.h"
#include "widgets/unbound_label.h"
#include "widgets/widget_parts.h"

namespace orv {

namespace {

constexpr QSize DesignClientSize(402, 131);
constexpr int ShortestInterval = 1;
constexpr int LongestInterval = 5000;

// Each spinner starts at its minimum, so a dialog that is never loaded already holds an in-range
// value.
SpinEdit* spin(const char* name, int minimum, int maximum, QWidget* parent) {
  auto* edit = named<SpinEdit>(name, parent);
  edit->setBounds(minimum, maximum);
  edit->setValue(minimum);
  return edit;
}

}  // namespace

MftpJobDialog::MftpJobDialog(QWidget* parent)
    : ActivatedDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                  Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("AddMftpCfgItemForm"));
  setWindowTitle(QStringLiteral("Nastavení MFTP"));
  setModal(true);
  useDesignFont(this);

  const NamePanel name = makeNamePanel(this);
  m_nameEdit = name.Name;
  QLabel* nameLabel = name.Label;

  QFrame* numbersPanel = raisedPanel("Panel2", this);
  m_pageSpin = spin("PageNo", FirstTeletextPage, LastTeletextPage, numbersPanel);
  m_intervalSpin = spin("Delay", ShortestInterval, LongestInterval, numbersPanel);
  QLabel* pageLabel = buddyLabel(QStringLiteral("&Stránka"), m_pageSpin, numbersPanel);
  auto* intervalLabel = new UnboundAccelLabel(QStringLiteral("&Interval"), m_intervalSpin, numbersPanel);
  auto* numbers = new QHBoxLayout(numbersPanel);
  numbers->addWidget(pageLabel);
  numbers->addWidget(m_pageSpin, 1);
  numbers->addSpacing(24);
  numbers->addWidget(intervalLabel);
  numbers->addWidget(m_intervalSpin, 1);
  // "Stránka" lines up with the name's caption above it.
  const int captionWidth = std::max(nameLabel->sizeHint().width(), pageLabel->sizeHint().width());
  nameLabel->setMinimumWidth(captionWidth);
  pageLabel->setMinimumWidth(captionWidth);
  nameLabel->setObjectName(QStringLiteral("Label1"));
  pageLabel->setObjectName(QStringLiteral("Label2"));
  intervalLabel->setObjectName(QStringLiteral("Label3"));

  const CloseButtons buttons = makeCloseButtons(this);
  m_acceptButton = buttons.Accept;
  m_refusal = new RefusalLine(this);
  m_refusal->placeIn(buttons.Row);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(name.Panel);
  layout->addWidget(numbersPanel);
  layout->addStretch();
  layout->addLayout(buttons.Row);

  chainTabOrder({m_nameEdit, m_pageSpin, m_intervalSpin, buttons.Accept, buttons.Cancel});
  m_nameEdit->setFocus();

  connect(m_nameEdit, &QLineEdit::textChanged, this, &MftpJobDialog::updateAcceptButton);
  connect(buttons.Box, &QDialogButtonBox::accepted, this, &QDialog::accept);

  // Sizing and centring come after every widget is in place, and the button check comes after
  // that, so a new dialog opens with accept disabled because its name is empty.
  fixSizeAndCentre(this, DesignClientSize);
  updateAcceptButton();
}

void MftpJobDialog::load(const TMftpCfgItem& job) {
  m_nameEdit->setText(fromCp(job.Name));
  m_pageSpin->setValue(job.Page);
  m_intervalSpin->setValue(job.Interval);
}

TMftpCfgItem MftpJobDialog::item() const {
  // The fields in TMftpCfgItem's order: the name converted with toCp, then the page, then the
  // interval.
  return {toCp(m_nameEdit->text()), m_pageSpin->value(), m_intervalSpin->value()};
}

void MftpJobDialog::updateAcceptButton() {
  // The message is set even when empty, which clears any earlier refusal; accept needs both a
  // non-empty name and no refusal.
  const QString refusal = saveRefusal(QStringLiteral("Název"), StoredValue::ItemName, m_nameEdit->text());
  m_refusal->setMessage(refusal);
  m_acceptButton->setEnabled(!m_nameEdit->text().isEmpty() && refusal.isEmpty());
}

}  // namespace orv
