/*
 * A label whose caption marks an access key with "&" without being a buddy of its field. It draws
 * its own text with the key shown, and it gives the label and the field the same name.
 * makeNamePanel builds a raised panel holding the captioned name line edit.
 */
#include "widgets/unbound_label.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>

#include "widgets/widget_parts.h"

namespace orv {

UnboundAccelLabel::UnboundAccelLabel(const QString& text, QWidget* field, QWidget* parent) : QLabel(text, parent) {
  setTextFormat(Qt::PlainText);
  nameField(this, text);
  nameField(field, text);
}

void UnboundAccelLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // TextShowMnemonic underlines the character after "&" instead of printing the ampersand.
  const int flags = QStyle::visualAlignment(layoutDirection(), alignment()) | Qt::TextShowMnemonic;
  style()->drawItemText(&painter, contentsRect(), flags, palette(), isEnabled(), text(), foregroundRole());
}

NamePanel makeNamePanel(QWidget* dialog) {
  QFrame* panel = raisedPanel("Panel1", dialog);
  auto* name = named<QLineEdit>("SettingName", panel);
  auto* label = new UnboundAccelLabel(QStringLiteral("&Název"), name, panel);
  auto* row = new QHBoxLayout(panel);
  row->addWidget(label);
  row->addWidget(name, 1);
  // The panel, label and line edit are returned so the dialog can lay out the panel and read the
  // name.
  return {panel, label, name};
}

}  // namespace orv
