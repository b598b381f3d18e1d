/*
 * Builds the read-only text views of the status pages and the "Error.log" page. A FixedFontView
 * takes its font only on its first show or fill, and StatusView is the same view with no scroll
 * bars. ErrorLogPage stacks a time line, the log view and a row with the size limit and "Vymazat".
 * It fills nothing itself: followWith hands the view and the time line to a StatusFollower, which
 * shows the log through errorLogText once it starts.
 */
#include "app/status_pages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <utility>

#include "app/status_follower.h"
#include "config/sync_fields.h"
#include "prompts/ui_prompts.h"
#include "storage/status_files.h"
#include "widgets/field_validator.h"
#include "widgets/qt_text.h"
#include "widgets/widget_parts.h"

namespace orv {

FixedFontView::FixedFontView(const QString& objectName, QWidget* parent) : QPlainTextEdit(parent) {
  setObjectName(objectName);
  setReadOnly(true);
  setLineWrapMode(QPlainTextEdit::NoWrap);
}

// The font comes before the text, so the text is laid out once, in the font it keeps.
void FixedFontView::showText(const QString& text) {
  useFixedFont();
  setPlainText(text);
}

// Taking the font before the base class shows the view means it is never shown in the default font
// first.
void FixedFontView::showEvent(QShowEvent* event) {
  useFixedFont();
  QPlainTextEdit::showEvent(event);
}

void FixedFontView::useFixedFont() {
  // std::exchange returns the old flag and sets it, so only the first call sets the font; later
  // calls return at once and do not lay the text out again.
  if (std::exchange(m_fontSet, true)) return;
  QFont font = designFixedFont();
  // Only the size is changed here; the face and other settings are those of the design's fixed
  // font.
  font.setPointSize(8);
  setFont(font);
}

StatusView::StatusView(const QString& objectName, QWidget* parent) : FixedFontView(objectName, parent) {
  // With both bars off the view offers no scrolling of its own; the status text is meant to fit as
  // it is.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

ErrorLogPage::ErrorLogPage(UiPrompts* prompts, QWidget* parent) : QWidget(parent), m_prompts(prompts) {
  m_timeLine = new StatusTimeLine(this);
  m_logView = new FixedFontView(QStringLiteral("Error_Log"), this);
  nameField(m_logView, QStringLiteral("Error.log"));
  m_limitSpin = new RangeSpinBox(this);
  m_limitSpin->setObjectName(QStringLiteral("ErrorLogLimitSpin"));
  // The range and step come from ErrorLogLimitRange, the same bounds the main setting is kept
  // within.
  m_limitSpin->setRange(ErrorLogLimitRange.Min, ErrorLogLimitRange.Max);
  m_limitSpin->setSingleStep(ErrorLogLimitRange.Step);
  // A placeholder until setErrorLogLimit brings the main setting; setValue clamps it into the
  // range should 0 lie outside it.
  m_limitSpin->setValue(0);
  // A typed value outside the range becomes the nearer bound, not the last valid value.
  m_limitSpin->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
  // With keyboard tracking off, the value changes once, when typing ends, not at every key.
  m_limitSpin->setKeyboardTracking(false);
  wheelOnlyWithFocus(m_limitSpin);
  auto* emptyButton = named<QPushButton>("DelErrorLogBtn", QStringLiteral("Vymazat"), this);
  connect(emptyButton, &QPushButton::clicked, this, &ErrorLogPage::emptyErrorLog);

  auto* limit = new QLabel(QStringLiteral("Velikost maximálně"), this);
  limit->setBuddy(m_limitSpin);
  auto* row = new QHBoxLayout;
  row->addWidget(limit);
  row->addWidget(m_limitSpin);
  row->addWidget(new QLabel(QStringLiteral("kB"), this));
  row->addStretch();
  row->addWidget(emptyButton);
  auto* page = new QVBoxLayout(this);
  page->addWidget(m_timeLine);
  page->addWidget(m_logView, 1);
  page->addLayout(row);
}

void ErrorLogPage::followWith(StatusFollower* follower) {
  // The follower reads the file by this name in the current directory and shows it through
  // errorLogText.
  follower->follow(ErrorLogName, errorLogText, m_logView, m_timeLine);
}

int ErrorLogPage::errorLogLimit() const { return m_limitSpin->value(); }

void ErrorLogPage::setErrorLogLimit(int kilobytes) { m_limitSpin->setValue(kilobytes); }

// The page is emptied at once; the file is emptied after, and a failure is reported in a box while
// the page stays empty.
void ErrorLogPage::emptyErrorLog() {
  if (!m_prompts->confirm(window(), qtext(TextId::EmptyLogQuestion))) return;
  m_logView->clear();
  m_timeLine->clear();
  if (!emptyFile(ErrorLogName)) m_prompts->error(window(), qtext(TextId::WriteFailed));
}

}  // namespace orv
