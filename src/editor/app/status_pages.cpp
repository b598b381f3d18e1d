#include "app/status_pages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <utility>

#include "config/sync_fields.h"
#include "prompts/ui_prompts.h"
#include "storage/file_access.h"
#include "storage/status_files.h"
#include "text/rtf_text.h"
#include "widgets/field_validator.h"
#include "widgets/qt_text.h"
#include "widgets/widget_parts.h"

namespace orv {

namespace {

constexpr int EmptyLogQuestion = 44;
constexpr int WriteFailed = 45;

// A status file that cannot be read (missing, locked, a folder in its place) leaves the view as it was,
// without a message.
bool readFile(const QString& path, std::string& bytes) {
  FileContent content = orv::readFile(fileSystemPath(path));
  if (!content.ok()) return false;
  bytes = std::move(content.Bytes);
  return true;
}

}  // namespace

FixedFontView::FixedFontView(const QString& objectName, QWidget* parent) : QPlainTextEdit(parent) {
  setObjectName(objectName);
  setReadOnly(true);
  setLineWrapMode(QPlainTextEdit::NoWrap);
}

void FixedFontView::showText(const QString& text) {
  useFixedFont();
  setPlainText(text);
}

void FixedFontView::showEvent(QShowEvent* event) {
  useFixedFont();
  QPlainTextEdit::showEvent(event);
}

void FixedFontView::useFixedFont() {
  if (std::exchange(m_fontSet, true)) return;
  QFont font = designFixedFont();
  font.setPointSize(8);
  setFont(font);
}

TStatusView::TStatusView(const QString& objectName, QWidget* parent) : FixedFontView(objectName, parent) {
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void TStatusView::loadFile(const QString& path) {
  std::string bytes;
  if (readFile(path, bytes)) showText(fromCp(bytes));
}

TErrorLogPage::TErrorLogPage(UiPrompts* prompts, QWidget* parent) : QWidget(parent), m_prompts(prompts) {
  Error_Log = new FixedFontView(QStringLiteral("Error_Log"), this);
  nameField(Error_Log, QStringLiteral("Error.log"));
  ErrorLogLimitSpin = new RangeSpinBox(this);
  ErrorLogLimitSpin->setObjectName(QStringLiteral("ErrorLogLimitSpin"));
  ErrorLogLimitSpin->setRange(ErrorLogLimitRange.Min, ErrorLogLimitRange.Max);
  ErrorLogLimitSpin->setSingleStep(ErrorLogLimitRange.Step);
  ErrorLogLimitSpin->setValue(0);
  ErrorLogLimitSpin->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
  ErrorLogLimitSpin->setKeyboardTracking(false);
  wheelOnlyWithFocus(ErrorLogLimitSpin);
  DelErrorLogBtn = new QPushButton(QStringLiteral("Vymazat"), this);
  DelErrorLogBtn->setObjectName(QStringLiteral("DelErrorLogBtn"));
  connect(DelErrorLogBtn, &QPushButton::clicked, this, [this] { DelErrorLogBtnClick(); });

  auto* limit = new QLabel(QStringLiteral("Velikost maximálně"), this);
  limit->setBuddy(ErrorLogLimitSpin);
  auto* row = new QHBoxLayout;
  row->addWidget(limit);
  row->addWidget(ErrorLogLimitSpin);
  row->addWidget(new QLabel(QStringLiteral("kB"), this));
  row->addStretch();
  row->addWidget(DelErrorLogBtn);
  auto* page = new QVBoxLayout(this);
  page->addWidget(Error_Log, 1);
  page->addLayout(row);
}

void TErrorLogPage::loadFile(const QString& path) {
  std::string bytes;
  if (!readFile(path, bytes)) return;
  Error_Log->showText(isRichText(bytes) ? QString::fromStdString(rtfToPlainUtf8(bytes)) : fromCp(bytes));
}

void TErrorLogPage::DelErrorLogBtnClick() {
  if (!m_prompts->confirm(window(), qtext(EmptyLogQuestion))) return;
  Error_Log->clear();
  if (!emptyFile(ErrorLogName)) m_prompts->error(window(), qtext(WriteFailed));
}

}  // namespace orv
