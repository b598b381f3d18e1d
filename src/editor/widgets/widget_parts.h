#pragma once

#include <QDialog>
#include <QDialogButtonBox>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSize>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <string>
#include <utility>

namespace orv {

// Parts that the editor's pages and dialogs build alike.

// A widget whose objectName is its name in the design, so tests and accessibility tools find it.
template <typename W, typename... Args>
W* named(const char* objectName, Args&&... args) {
  auto* widget = new W(std::forward<Args>(args)...);
  widget->setObjectName(QString::fromLatin1(objectName));
  return widget;
}

// A caption whose accelerator gives the focus to `buddy`.
QLabel* buddyLabel(const QString& text, QWidget* buddy, QWidget* parent);
// A caption in bold.
QLabel* boldLabel(const QString& text, QWidget* parent);
// The design's panels: raised (the job dialogs' groups of fields) and lowered (the timer job's).
QFrame* raisedPanel(const char* objectName, QWidget* parent);
QFrame* loweredPanel(const char* objectName, QWidget* parent);
// A widget that is hidden keeps its room, so the fixed dialogs never change their layout.
void keepRoomWhenHidden(QWidget* widget);

// The forms were laid out for an 8-point font and keep it, whatever the desktop's default size.
inline void useDesignFont(QWidget* form) {
  QFont designFont = form->font();
  designFont.setPointSize(8);
  form->setFont(designFont);
}

// The fixed font of the design's lists and views, in the system's size: Courier New where the system has
// it, else its own fixed font. Where that names no fixed-pitch font (a platform without a font setup of its
// own, such as the offscreen one on Windows), the first fixed-pitch family installed: the lists are
// columns of characters.
inline QFont designFixedFont() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  QStringList families{QStringLiteral("Courier New"), font.family()};
  font.setFamilies(families);
  if (!QFontInfo(font).fixedPitch()) {
    for (const QString& family : QFontDatabase::families()) {
      if (!QFontDatabase::isFixedPitch(family)) continue;
      families << family;
      font.setFamilies(families);
      break;
    }
  }
  return font;
}

// Tab walks the widgets in this order.
inline void chainTabOrder(std::initializer_list<QWidget*> order) {
  QWidget* previous = nullptr;
  for (QWidget* widget : order) {
    if (previous) QWidget::setTabOrder(previous, widget);
    previous = widget;
  }
}

// "Zavřít" (Button7, the accept button and the default one) and "Storno" (Button6, the reject button, like Esc
// and the close box) of a dialog, in a button box; the dialog connects the box's accepted() to what its
// "Zavřít" does, and rejected() ends it. `row` holds the box, with room on its left for a line of its own.
struct CloseButtons {
  QDialogButtonBox* Box;
  QPushButton* Accept;
  QPushButton* Cancel;
  QHBoxLayout* Row;
};
CloseButtons makeCloseButtons(QDialog* dialog);

// A window of one size: its layout's size where the platform's fonts need more room than the design's
// client area, never less; centred on the screen.
void fixSizeAndCentre(QWidget* window, QSize designClientSize = {});

// Assistive technology (a screen reader, voice control, switch access) reads a field by its accessible name.
// Qt names a label's buddy after the label's text without the "&" of its accelerator. A field whose caption
// is not its buddy, or that has no caption of its own, is named with nameField: else Qt falls back to the
// caption of the group around it, or to nothing.
QString withoutMnemonic(const QString& caption);  // "&Název" -> "Název"; "&&" stands for one "&"
void nameField(QWidget* field, const QString& caption);

// The mouse wheel turns the field only while it has the focus, and it never gives the focus: a wheel that
// scrolls past a settings field must not change a setting.
void wheelOnlyWithFocus(QWidget* field);

}  // namespace orv
