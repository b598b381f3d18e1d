#pragma once

#include <QLabel>
#include <QString>

#include "config/save_survival.h"

class QHBoxLayout;

namespace orv {

// Why the text of a field would not come back from orv.cfg as it was typed, as one short Czech sentence
// that names the field (`field`: its caption without "&") and the character or the rule that breaks it;
// empty when the file carries the text. An empty text is left to the dialogs' own rules, and so is a name
// of blanks only, which the file stores as an automatic name ("#n") as an empty name.
QString saveRefusal(const QString& field, StoredValue kind, const QString& text);

// The line beside a dialog's buttons that says why a button is disabled: a value that the file cannot
// carry. It shows in the error colour and keeps its room while it is empty, so nothing moves when it
// appears.
class RefusalLine : public QLabel {
  Q_OBJECT
public:
  explicit RefusalLine(QWidget* parent);
  // Left of the buttons of a dialog's button row.
  void placeIn(QHBoxLayout* buttonRow);
  // An empty message clears the line.
  void setMessage(const QString& message);
};

}  // namespace orv
