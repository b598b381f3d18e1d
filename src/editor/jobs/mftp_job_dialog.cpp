#include "jobs/mftp_job_dialog.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <string>

#include "config/value_text.h"
#include "jobs/import_job_dialog.h"
#include "widgets/qt_text.h"
#include "widgets/save_refusal.h"
#include "widgets/spin_edit.h"
#include "widgets/widget_parts.h"

namespace orv {

namespace {

constexpr QSize DesignClientSize(402, 131);
constexpr int FirstPage = 100;
constexpr int LastPage = 899;
constexpr int ShortestInterval = 1;
constexpr int LongestInterval = 5000;

QFrame* panel(const char* name, QWidget* parent) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(QString::fromLatin1(name));
  frame->setFrameShape(QFrame::Panel);
  frame->setFrameShadow(QFrame::Raised);
  return frame;
}

SpinEdit* spin(const char* name, int minValue, int maxValue, QWidget* parent) {
  auto* edit = new SpinEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setBounds(minValue, maxValue);
  edit->setSingleStep(1);
  edit->setValue(minValue);
  return edit;
}

// A decimal whole number as a row holds it, or nothing.
std::optional<int> rowNumber(const QString& text) {
  return WholeNumber(toCp(text));
}

}  // namespace

TAddMftpCfgItemForm::TAddMftpCfgItemForm(QWidget* owner)
    : ActivatedDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("AddMftpCfgItemForm"));
  setWindowTitle(QStringLiteral("Nastavení MFTP"));
  setModal(true);
  useDesignFont(this);

  Panel1 = panel("Panel1", this);
  SettingName = new QLineEdit(Panel1);
  SettingName->setObjectName(QStringLiteral("SettingName"));
  Label1 = new UnboundAccelLabel(QStringLiteral("&Název"), SettingName, Panel1);
  auto* nameRow = new QHBoxLayout(Panel1);
  nameRow->addWidget(Label1);
  nameRow->addWidget(SettingName, 1);

  Panel2 = panel("Panel2", this);
  PageNo = spin("PageNo", FirstPage, LastPage, Panel2);
  Delay = spin("Delay", ShortestInterval, LongestInterval, Panel2);
  Label2 = new QLabel(QStringLiteral("&Stránka"), Panel2);
  Label2->setBuddy(PageNo);
  Label3 = new UnboundAccelLabel(QStringLiteral("&Interval"), Delay, Panel2);
  auto* numbers = new QHBoxLayout(Panel2);
  numbers->addWidget(Label2);
  numbers->addWidget(PageNo, 1);
  numbers->addSpacing(24);
  numbers->addWidget(Label3);
  numbers->addWidget(Delay, 1);
  // "Stránka" lines up with the name's caption above it.
  const int captionWidth = std::max(Label1->sizeHint().width(), Label2->sizeHint().width());
  Label1->setMinimumWidth(captionWidth);
  Label2->setMinimumWidth(captionWidth);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label2->setObjectName(QStringLiteral("Label2"));
  Label3->setObjectName(QStringLiteral("Label3"));

  const CloseButtons buttons = makeCloseButtons(this);
  Button7 = buttons.Accept;
  Button6 = buttons.Cancel;
  Refusal = new RefusalLine(this);
  Refusal->placeIn(buttons.Row);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Panel1);
  layout->addWidget(Panel2);
  layout->addStretch();
  layout->addLayout(buttons.Row);

  chainTabOrder({SettingName, PageNo, Delay, Button7, Button6});
  SettingName->setFocus();

  connect(SettingName, &QLineEdit::textChanged, this, [this] { SettingNameChange(); });
  connect(Button7, &QPushButton::clicked, this, &QDialog::accept);

  setFixedSize(sizeHint().expandedTo(DesignClientSize));
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  UpdateMftpAccept();
}

void TAddMftpCfgItemForm::LoadMftpDialog(const QString& name, const QString& pageText, const QString& intervalText) {
  SettingName->setText(name);
  PageNo->setValue(rowNumber(pageText).value_or(DefaultPage));
  Delay->setValue(rowNumber(intervalText).value_or(DefaultInterval));
}

TMftpCfgItem TAddMftpCfgItemForm::job() const { return {toCp(SettingName->text()), PageNo->value(), Delay->value()}; }

void TAddMftpCfgItemForm::UpdateMftpAccept() {
  const QString refusal = saveRefusal(QStringLiteral("Název"), StoredValue::ItemName, SettingName->text());
  Refusal->setMessage(refusal);
  Button7->setEnabled(!SettingName->text().isEmpty() && refusal.isEmpty());
}

}  // namespace orv
