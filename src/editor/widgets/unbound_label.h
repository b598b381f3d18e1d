#pragma once

#include <QLabel>

class QFrame;
class QLineEdit;

namespace orv {

// A caption whose "&" letter is underlined like any accelerator but bound to no field, so pressing it
// moves nothing. Some captions of the job dialogs have always been like that, and operators' habits rely
// on the keys they do bind. (A QLabel without a buddy would print the "&" itself.) For assistive technology
// the caption still names `field`, the field it stands beside, and reads without the "&".
class UnboundAccelLabel : public QLabel {
  Q_OBJECT
public:
  UnboundAccelLabel(const QString& text, QWidget* field, QWidget* parent);

protected:
  void paintEvent(QPaintEvent* event) override;
};

// The top panel of the import and MFTP job dialogs (`Panel1`): the caption "&Název", its accelerator bound to
// nothing, and the name's field (`SettingName`) beside it.
struct NamePanel {
  QFrame* Panel;
  QLabel* Label;
  QLineEdit* Name;
};
NamePanel makeNamePanel(QWidget* dialog);

}  // namespace orv
