#include "jobs/import_job_dialog.h"

#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "prompts/choosers.h"
#include "storage/file_queries.h"
#include "widgets/qt_text.h"
#include "widgets/save_refusal.h"
#include "widgets/widget_parts.h"

namespace orv {

UnboundAccelLabel::UnboundAccelLabel(const QString& text, QWidget* field, QWidget* parent) : QLabel(text, parent) {
  setTextFormat(Qt::PlainText);
  nameField(this, text);
  nameField(field, text);
}

void UnboundAccelLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const int flags = QStyle::visualAlignment(layoutDirection(), alignment()) | Qt::TextShowMnemonic;
  style()->drawItemText(&painter, contentsRect(), flags, palette(), isEnabled(), text(), foregroundRole());
}

namespace {

constexpr QSize DesignClientSize(449, 204);

QFrame* panel(const char* name, QWidget* parent) {
  auto* frame = new QFrame(parent);
  frame->setObjectName(QString::fromLatin1(name));
  frame->setFrameShape(QFrame::Panel);
  frame->setFrameShadow(QFrame::Raised);
  return frame;
}

QLineEdit* field(const char* name, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  return edit;
}

QLabel* boundLabel(const QString& text, QWidget* buddy, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setBuddy(buddy);
  return label;
}

}  // namespace

TAddImpCfgItemForm::TAddImpCfgItemForm(UiPrompts& prompts, QWidget* owner)
    : ActivatedDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_prompts(prompts) {
  setObjectName(QStringLiteral("AddImpCfgItemForm"));
  setWindowTitle(QStringLiteral("Položka konfigurace importu"));
  setModal(true);
  useDesignFont(this);

  Panel1 = panel("Panel1", this);
  SettingName = field("SettingName", Panel1);
  Label1 = new UnboundAccelLabel(QStringLiteral("&Název"), SettingName, Panel1);
  auto* nameRow = new QHBoxLayout(Panel1);
  nameRow->addWidget(Label1);
  nameRow->addWidget(SettingName, 1);

  Panel2 = panel("Panel2", this);
  SourceName = field("SourceName", Panel2);
  TargetName = field("TargetName", Panel2);
  MaskName = field("MaskName", Panel2);
  Label2 = boundLabel(QStringLiteral("&Zdroj"), SourceName, Panel2);
  Label3 = boundLabel(QStringLiteral("&Cíl"), TargetName, Panel2);
  Label4 = boundLabel(QStringLiteral("&Maska"), MaskName, Panel2);
  Button1 = named<QPushButton>("Button1", QStringLiteral("Procházet"), Panel2);
  Button2 = named<QPushButton>("Button2", QStringLiteral("Procházet"), Panel2);
  Button3 = named<QPushButton>("Button3", QStringLiteral("Procházet"), Panel2);
  auto* grid = new QGridLayout(Panel2);
  grid->setColumnStretch(1, 1);
  grid->addWidget(Label2, 0, 0);
  grid->addWidget(SourceName, 0, 1);
  grid->addWidget(Button1, 0, 2);
  grid->addWidget(Label3, 1, 0);
  grid->addWidget(TargetName, 1, 1);
  grid->addWidget(Button2, 1, 2);
  grid->addWidget(Label4, 2, 0);
  grid->addWidget(MaskName, 2, 1);
  grid->addWidget(Button3, 2, 2);
  // The three captions line up with the name's caption above them.
  const int captionWidth = std::max(
      {Label1->sizeHint().width(), Label2->sizeHint().width(), Label3->sizeHint().width(), Label4->sizeHint().width()});
  QLabel* labels[] = {Label1, Label2, Label3, Label4};
  for (std::size_t i = 0; i < std::size(labels); ++i) {
    labels[i]->setObjectName(QStringLiteral("Label%1").arg(i + 1));
    labels[i]->setMinimumWidth(captionWidth);
  }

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

  chainTabOrder({SettingName, SourceName, Button1, TargetName, Button2, MaskName, Button3, Button7, Button6});
  SettingName->setFocus();

  for (QLineEdit* edit : {SettingName, SourceName, TargetName, MaskName})
    connect(edit, &QLineEdit::textChanged, this, [this] { SettingNameChange(); });
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  connect(Button7, &QPushButton::clicked, this, &QDialog::accept);

  // One size, big enough for the captions in the platform's fonts, never under the design size.
  setFixedSize(sizeHint().expandedTo(DesignClientSize));
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  UpdateImportAccept();
}

void TAddImpCfgItemForm::LoadImportDialog(const TImpCfgItem& job) {
  SettingName->setText(fromCp(job.Name));
  SourceName->setText(fromCp(job.Source));
  TargetName->setText(fromCp(job.Target));
  MaskName->setText(fromCp(job.Mask));
}

TImpCfgItem TAddImpCfgItemForm::job() const {
  return {toCp(SettingName->text()), toCp(SourceName->text()), toCp(TargetName->text()), toCp(MaskName->text())};
}

void TAddImpCfgItemForm::UpdateImportAccept() {
  // What the file cannot carry is refused first, with the reason beside the buttons.
  QString refusal = saveRefusal(QStringLiteral("Název"), StoredValue::ItemName, SettingName->text());
  if (refusal.isEmpty()) refusal = saveRefusal(QStringLiteral("Zdroj"), StoredValue::ImportSource, SourceName->text());
  if (refusal.isEmpty()) refusal = saveRefusal(QStringLiteral("Cíl"), StoredValue::ImportTarget, TargetName->text());
  if (refusal.isEmpty()) refusal = saveRefusal(QStringLiteral("Maska"), StoredValue::Mask, MaskName->text());
  Refusal->setMessage(refusal);
  // In this order, so that the file system is asked only as far as needed.
  const bool acceptable = refusal.isEmpty() && !SettingName->text().isEmpty() &&
                          folderExists(fileSystemPath(SourceName->text())) &&
                          folderExists(fileSystemPath(TargetName->text())) &&
                          (MaskName->text().isEmpty() || maskFindsFile(fileSystemPath(MaskName->text())));
  Button7->setEnabled(acceptable);
}

void TAddImpCfgItemForm::Button1Click() {
  const QString folder = ChooseFolder(m_prompts, this);
  if (!folder.isEmpty()) SourceName->setText(folder);
}

void TAddImpCfgItemForm::Button2Click() {
  const QString folder = ChooseFolder(m_prompts, this);
  if (!folder.isEmpty()) TargetName->setText(folder);
}

void TAddImpCfgItemForm::Button3Click() { ChoosePageFile(m_prompts, this, MaskName); }

}  // namespace orv
