// The spin edit under the dialogs' number fields: bounds, reading, change events and focus loss, driven
// with real keys, arrows and focus moves.
#include "widgets/spin_edit.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

#include "widget_driver.h"

using orv::SpinEdit;
using namespace orv::guitest;

namespace {

// A spin edit and a second field to move the focus to, in a shown and active window.
struct Window {
  QWidget widget;
  SpinEdit* spin = new SpinEdit(&widget);
  QLineEdit* other = new QLineEdit(&widget);

  Window() {
    auto* layout = new QVBoxLayout(&widget);
    layout->addWidget(spin);
    layout->addWidget(other);
    widget.show();
    widget.activateWindow();
  }
  bool ready() { return QTest::qWaitForWindowActive(&widget); }

  void leave() {
    QTest::keyClick(spin, Qt::Key_Tab);
    QVERIFY(other->hasFocus());
  }
};

}  // namespace

class SpinEditTest : public QObject {
  Q_OBJECT

private slots:
  void createdAtZeroAndUnbounded();
  void settingBringsTheValueIntoTheBounds_data();
  void settingBringsTheValueIntoTheBounds();
  void textThatIsNoNumberReadsAsminimum();
  void changeFollowsEveryTextChangeButNotTheValueShownAgain();
  void changeAfterTypingWhenCodeSetsTheNumberTheBoxHeldBefore();
  void arrowsStepWithinTheBounds();
  void focusLossBringsTheTypedValueIntoTheBounds_data();
  void focusLossBringsTheTypedValueIntoTheBounds();
  void enterLeavesHalfTypedTextForTheDefaultButton();
  void committedFollowsValuesNoLongerTyped();
  void wheelTurnsOnlyWithFocus();
};

void SpinEditTest::createdAtZeroAndUnbounded() {
  SpinEdit spin;
  QCOMPARE(spin.value(), 0);
  QCOMPARE(spin.minimum(), 0);
  QCOMPARE(spin.maximum(), 0);
  QCOMPARE(shownText(&spin), QStringLiteral("0"));
  spin.setValue(-123456);
  QCOMPARE(spin.value(), -123456);
  spin.setValue(2147483647);
  QCOMPARE(shownText(&spin), QStringLiteral("2147483647"));
}

void SpinEditTest::settingBringsTheValueIntoTheBounds_data() {
  QTest::addColumn<int>("minValue");
  QTest::addColumn<int>("maxValue");
  QTest::addColumn<int>("set");
  QTest::addColumn<int>("shown");
  QTest::newRow("inside") << 0 << 59 << 30 << 30;
  QTest::newRow("above") << 0 << 59 << 75 << 59;
  QTest::newRow("below") << 1 << 7 << 0 << 1;
  QTest::newRow("negative below") << 1 << 31 << -3 << 1;
  QTest::newRow("on the upper bound") << 1 << 12 << 12 << 12;
  QTest::newRow("equal bounds: any value") << 5 << 5 << 99 << 99;
  QTest::newRow("equal bounds: below too") << 5 << 5 << -7 << -7;
}

void SpinEditTest::settingBringsTheValueIntoTheBounds() {
  QFETCH(int, minValue);
  QFETCH(int, maxValue);
  QFETCH(int, set);
  QFETCH(int, shown);
  SpinEdit spin;
  spin.setMinimum(minValue);
  spin.setMaximum(maxValue);
  spin.setValue(set);
  QCOMPARE(spin.value(), shown);
  QCOMPARE(shownText(&spin), QString::number(shown));
}

void SpinEditTest::textThatIsNoNumberReadsAsminimum() {
  Window w;
  QVERIFY(w.ready());
  w.spin->setBounds(3, 40);
  w.spin->setValue(20);
  typeInto(w.spin, QString());
  QCOMPARE(shownText(w.spin), QString());
  QCOMPARE(w.spin->value(), 3);
  typeInto(w.spin, QStringLiteral("-"));
  QCOMPARE(shownText(w.spin), QStringLiteral("-"));
  QCOMPARE(w.spin->value(), 3);
  // A typed number is read as it stands while the field has the focus, bounds or not.
  typeInto(w.spin, QStringLiteral("75"));
  QCOMPARE(w.spin->value(), 75);
  typeInto(w.spin, QStringLiteral("-2"));
  QCOMPARE(w.spin->value(), -2);
}

void SpinEditTest::changeFollowsEveryTextChangeButNotTheValueShownAgain() {
  Window w;
  QVERIFY(w.ready());
  w.spin->setBounds(0, 59);
  w.spin->setValue(10);
  QSignalSpy changes(w.spin, &SpinEdit::changed);

  w.spin->setValue(10);  // shown already
  QCOMPARE(changes.count(), 0);
  w.spin->setValue(80);  // 59
  QCOMPARE(changes.count(), 1);
  w.spin->setValue(70);  // 59 again
  QCOMPARE(changes.count(), 1);

  // Typing: every keystroke that changes the text is a change, including ones that do not change the
  // number ("5" -> "05") and ones that leave no number at all.
  changes.clear();
  typeInto(w.spin, QStringLiteral("5"));  // the selection is replaced by "5"
  QCOMPARE(changes.count(), 1);
  QTest::keyClick(w.spin, Qt::Key_Home);
  QTest::keyClicks(w.spin, QStringLiteral("0"));
  QCOMPARE(shownText(w.spin), QStringLiteral("05"));
  QCOMPARE(changes.count(), 2);
  w.spin->selectAll();
  QTest::keyClick(w.spin, Qt::Key_Backspace);
  QCOMPARE(changes.count(), 3);
  QCOMPARE(w.spin->value(), 0);
}

void SpinEditTest::changeAfterTypingWhenCodeSetsTheNumberTheBoxHeldBefore() {
  Window w;
  QVERIFY(w.ready());
  w.spin->setBounds(1, 31);
  w.spin->setValue(7);
  typeInto(w.spin, QString());
  QSignalSpy changes(w.spin, &SpinEdit::changed);
  // The box's own number is still 7; the text is empty, so 7 is a change of the text.
  w.spin->setValue(7);
  QCOMPARE(shownText(w.spin), QStringLiteral("7"));
  QCOMPARE(changes.count(), 1);
}

void SpinEditTest::arrowsStepWithinTheBounds() {
  Window w;
  QVERIFY(w.ready());
  w.spin->setBounds(0, 23);
  w.spin->setValue(22);
  w.spin->setFocus();
  QSignalSpy changes(w.spin, &SpinEdit::changed);
  QTest::keyClick(w.spin, Qt::Key_Up);
  QCOMPARE(w.spin->value(), 23);
  QCOMPARE(changes.count(), 1);
  QTest::keyClick(w.spin, Qt::Key_Up);  // stays at the upper bound: no change
  QCOMPARE(w.spin->value(), 23);
  QCOMPARE(changes.count(), 1);
  // From a typed value outside the bounds, a step lands inside them.
  typeInto(w.spin, QStringLiteral("40"));
  QTest::keyClick(w.spin, Qt::Key_Down);
  QCOMPARE(w.spin->value(), 23);
  // From an emptied text, a step starts at the minimum.
  typeInto(w.spin, QString());
  QTest::keyClick(w.spin, Qt::Key_Up);
  QCOMPARE(w.spin->value(), 1);
}

void SpinEditTest::focusLossBringsTheTypedValueIntoTheBounds_data() {
  QTest::addColumn<int>("minValue");
  QTest::addColumn<int>("maxValue");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("after");
  QTest::newRow("above") << 0 << 59 << "75"
                         << "59";
  QTest::newRow("below") << 1 << 7 << "0"
                         << "1";
  QTest::newRow("emptied: the minimum, not the previous number") << 1 << 12 << ""
                                                              << "1";
  QTest::newRow("a lone minus") << 1 << 12 << "-"
                                << "1";
  QTest::newRow("inside") << 0 << 59 << "30"
                          << "30";
  QTest::newRow("unbounded") << 0 << 0 << "1000"
                             << "1000";
}

void SpinEditTest::focusLossBringsTheTypedValueIntoTheBounds() {
  QFETCH(int, minValue);
  QFETCH(int, maxValue);
  QFETCH(QString, typed);
  QFETCH(QString, after);
  Window w;
  QVERIFY(w.ready());
  w.spin->setBounds(minValue, maxValue);
  w.spin->setValue(5);
  typeInto(w.spin, typed);
  QSignalSpy changes(w.spin, &SpinEdit::changed);
  w.leave();
  QCOMPARE(shownText(w.spin), after);
  QCOMPARE(w.spin->value(), after.toInt());
  // One change when the text had to move, none when it was already right.
  QCOMPARE(changes.count(), typed == after ? 0 : 1);
}

void SpinEditTest::enterLeavesHalfTypedTextForTheDefaultButton() {
  QDialog dialog;
  auto* spin = new SpinEdit(&dialog);
  auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
  ok->setDefault(true);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(spin);
  layout->addWidget(ok);
  spin->setBounds(2, 9);
  spin->setValue(6);
  int seenValue = -1;
  QObject::connect(ok, &QPushButton::clicked, &dialog, [&] {
    seenValue = spin->value();
    dialog.accept();
  });
  QTimer::singleShot(0, &dialog, [&] {
    spin->setFocus();
    spin->selectAll();
    QTest::keyClick(spin, Qt::Key_Backspace);
    QTest::keyClick(spin, Qt::Key_Return);
  });
  QTimer::singleShot(3000, &dialog, &QDialog::reject);
  QCOMPARE(dialog.exec(), int(QDialog::Accepted));
  QCOMPARE(seenValue, 2);
}

void SpinEditTest::committedFollowsValuesNoLongerTyped() {
  Window w;
  QVERIFY(w.ready());
  w.spin->setBounds(0, 59);
  w.spin->setValue(10);
  QSignalSpy commits(w.spin, &SpinEdit::committed);
  // Typing commits nothing, and nothing is bounded while it goes on.
  typeInto(w.spin, QStringLiteral("75"));
  QCOMPARE(shownText(w.spin), QStringLiteral("75"));
  QCOMPARE(commits.count(), 0);
  // Enter commits, bounded, and leaves the key to the dialog.
  QTest::keyClick(w.spin, Qt::Key_Return);
  QCOMPARE(shownText(w.spin), QStringLiteral("59"));
  QCOMPARE(commits.count(), 1);
  // So do leaving the field, an arrow step, a value set from code and an explicit commit.
  typeInto(w.spin, QStringLiteral("-3"));
  w.leave();
  QCOMPARE(shownText(w.spin), QStringLiteral("0"));
  QCOMPARE(commits.count(), 2);
  w.spin->setFocus();
  QTest::keyClick(w.spin, Qt::Key_Up);
  QCOMPARE(commits.count(), 3);
  w.spin->setValue(30);
  QCOMPARE(commits.count(), 4);
  w.spin->setValue(30);  // shown already: nothing new
  QCOMPARE(commits.count(), 4);
  typeInto(w.spin, QStringLiteral("99"));
  w.spin->commit();
  QCOMPARE(shownText(w.spin), QStringLiteral("59"));
  QCOMPARE(commits.count(), 5);
}

void SpinEditTest::wheelTurnsOnlyWithFocus() {
  Window w;
  QVERIFY(w.ready());
  w.spin->setBounds(0, 59);
  w.spin->setValue(10);
  w.other->setFocus();
  const QPoint at = w.spin->rect().center();
  QWheelEvent up(at, w.spin->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                 false);
  QApplication::sendEvent(w.spin, &up);
  QCOMPARE(w.spin->value(), 10);
  w.spin->setFocus();
  QWheelEvent again(at, w.spin->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(w.spin, &again);
  QCOMPARE(w.spin->value(), 11);
}

QTEST_MAIN(SpinEditTest)
#include "spin_edit_test.moc"
