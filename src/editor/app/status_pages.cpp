#include "app/status_pages.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <utility>

#include "app/field_validator.h"
#include "app/qt_text.h"
#include "config/status_files.h"
#include "app/ui_prompts.h"
#include "app/widget_parts.h"
#include "config/sync_fields.h"
#include "text/rtf_text.h"

namespace orv {

namespace {

constexpr int EmptyLogQuestion = 44;
constexpr int WriteFailed = 45;

void setUpView(QPlainTextEdit* view, const QString& objectName) {
  view->setObjectName(objectName);
  view->setReadOnly(true);
  view->setLineWrapMode(QPlainTextEdit::NoWrap);
}

// Setting the font lays the view's text out again, and the first view to take it loads the font. None of
// the views is in view when the window opens, so each takes it only when it is first shown or filled, after
// the window's first paint.
void useFixedFont(QPlainTextEdit* view, bool& done) {
  if (std::exchange(done, true)) return;
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setFamilies({QStringLiteral("Courier New"), font.family()});
  font.setPointSize(8);
  view->setFont(font);
}

// A status file that cannot be read (missing, locked, a folder in its place) leaves the view as it was,
// without a message.
bool readFile(const QString& path, std::string& bytes) { return readWholeFile(fileSystemPath(path), bytes); }

}  // namespace

TStatusView::TStatusView(const QString& objectName, QWidget* parent) : QPlainTextEdit(parent) {
  setUpView(this, objectName);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void TStatusView::loadFile(const QString& path) {
  std::string bytes;
  if (!readFile(path, bytes)) return;
  useFixedFont(this, m_fontSet);
  setPlainText(fromCp(bytes));
}

void TStatusView::showEvent(QShowEvent* event) {
  useFixedFont(this, m_fontSet);
  QPlainTextEdit::showEvent(event);
}

TErrorLogPage::TErrorLogPage(UiPrompts* prompts, QWidget* parent) : QWidget(parent), m_prompts(prompts) {
  Error_Log = new QPlainTextEdit(this);
  setUpView(Error_Log, QStringLiteral("Error_Log"));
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
  useFixedFont(Error_Log, m_fontSet);
  if (isRichText(bytes))
    Error_Log->setPlainText(QString::fromStdString(rtfToPlainUtf8(bytes)));
  else
    Error_Log->setPlainText(fromCp(bytes));
}

void TErrorLogPage::showEvent(QShowEvent* event) {
  useFixedFont(Error_Log, m_fontSet);
  QWidget::showEvent(event);
}

void TErrorLogPage::DelErrorLogBtnClick() {
  if (!m_prompts->confirm(window(), qtext(EmptyLogQuestion))) return;
  Error_Log->clear();
  if (!emptyFile(ErrorLogName)) m_prompts->error(window(), qtext(WriteFailed));
}

}  // namespace orv
