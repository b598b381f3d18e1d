// The support the GUI tests drive the widgets with: typing replaces a field's text key by key, Czech letters
// included; the modal watches act once or every time, also on a dialog shown again, and close what their
// act leaves open; the message-box answerer answers in turn. A fault here would let the other tests pass
// without doing what they say.

#include "widget_driver.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtTest>

using namespace orv::guitest;

namespace {

// A line edit, a spin box and a button in a shown, active window.
struct Window {
  // Declared first so that it is built before the three children that take it as parent, and they
  // are owned and deleted with it. The children are made in the order edit, spin, button, and that
  // order is the tab chain that tabWalkNamesTheSpinBoxNotItsEditor expects.
  QWidget widget;
  QLineEdit* edit = new QLineEdit(&widget);
  QSpinBox* spin = new QSpinBox(&widget);
  QPushButton* button = new QPushButton(QStringLiteral("OK"), &widget);

  // The object names are what focusName and tabWalk are expected to report. The range reaches
  // below zero because a QSpinBox starts at 0..99, where the typed "-250" could not stand.
  Window() {
    edit->setObjectName(QStringLiteral("edit"));
    spin->setObjectName(QStringLiteral("spin"));
    spin->setRange(-1000, 1000);
    button->setObjectName(QStringLiteral("button"));
    auto* layout = new QVBoxLayout(&widget);
    layout->addWidget(edit);
    layout->addWidget(spin);
    layout->addWidget(button);
  }
};

}  // namespace

class WidgetDriverTest : public QObject {
  Q_OBJECT
private slots:
  // Closing the last visible window, as each dialog here does, then does not ask the application
  // to quit in the middle of the run.
  void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
  void typeIntoReplacesTheText_data();
  void typeIntoReplacesTheText();
  void typeAtCursorLeavesFocusAndSelection();
  void tabWalkNamesTheSpinBoxNotItsEditor();
  void onceActsOnTheFirstDialogOnly();
  void everyTimeActsOnEachShowingOfTheSameDialog();
  void activateFirstGivesTheDialogTheFocus();
  void dialogLeftOpenIsClosedAndReported();
  void boxesAnsweredInTurn();
};

// Each row sets the cursor to 1, inside the old text. Typing that inserted instead of replacing
// would turn "old" and "new" into "onewld" and fail the compare.
void WidgetDriverTest::typeIntoReplacesTheText_data() {
  QTest::addColumn<bool>("spinBox");
  QTest::addColumn<bool>("focused");  // the field has the focus already, with the cursor inside its text
  QTest::addColumn<QString>("before");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("after");
  // Letters outside Latin-1, used both as typed and as expected, so that each one has to survive
  // being typed key by key.
  const QString czech = QStringLiteral("Žluťoučký kůň ÚPĚL");
  QTest::newRow("line edit") << false << false << QStringLiteral("old") << QStringLiteral("new")
                             << QStringLiteral("new");
  QTest::newRow("line edit with the focus")
      << false << true << QStringLiteral("old") << QStringLiteral("new") << QStringLiteral("new");
  QTest::newRow("Czech letters") << false << false << QStringLiteral("x") << czech << czech;
  QTest::newRow("blanks kept") << false << true << QStringLiteral("x") << QStringLiteral("  a b  ")
                               << QStringLiteral("  a b  ");
  // Typing an empty string over "old" must leave the field empty, not untouched.
  QTest::newRow("emptied") << false << true << QStringLiteral("old") << QString() << QString();
  QTest::newRow("spin box") << true << false << QStringLiteral("12") << QStringLiteral("-250")
                            << QStringLiteral("-250");
  QTest::newRow("spin box with the focus")
      << true << true << QStringLiteral("12") << QStringLiteral("-250") << QStringLiteral("-250");
  QTest::newRow("spin box emptied") << true << true << QStringLiteral("12") << QString() << QString();
}

void WidgetDriverTest::typeIntoReplacesTheText() {
  QFETCH(bool, spinBox);
  QFETCH(bool, focused);
  QFETCH(QString, before);
  QFETCH(QString, typed);
  QFETCH(QString, after);
  Window w;
  QVERIFY(showActive(&w.widget));
  // The field starts without the focus unless the row gives it the focus. After typing, the field
  // is expected to hold the focus either way.
  w.button->setFocus();
  if (spinBox) {
    w.spin->setValue(before.toInt());
    if (focused) w.spin->setFocus();
    // The spin box's text lives in its inner line edit, so the cursor is set there: position 1
    // falls inside "12".
    w.spin->findChild<QLineEdit*>()->setCursorPosition(1);
    typeInto(w.spin, typed);
    // The shown text is compared, so that the emptied row, which has no number, can be checked
    // too.
    QCOMPARE(shownText(w.spin), after);
    QVERIFY(w.spin->hasFocus());
  } else {
    w.edit->setText(before);
    if (focused) w.edit->setFocus();
    w.edit->setCursorPosition(1);
    typeInto(w.edit, typed);
    QCOMPARE(w.edit->text(), after);
    QVERIFY(w.edit->hasFocus());
  }
}

void WidgetDriverTest::typeAtCursorLeavesFocusAndSelection() {
  Window w;
  QVERIFY(showActive(&w.widget));
  w.edit->setText(QStringLiteral("ab"));
  w.edit->setCursorPosition(1);
  w.button->setFocus();
  // Unlike typeInto, this inserts at the cursor: "ab" with the cursor at 1 and "č1" gives "ač1b",
  // and the focus stays on the button.
  typeAtCursor(w.edit, QStringLiteral("č1"));
  QCOMPARE(w.edit->text(), QStringLiteral("ač1b"));
  QVERIFY(w.button->hasFocus());
  emptyField(w.edit);
  QCOMPARE(w.edit->text(), QString());
  QVERIFY(w.edit->hasFocus());
}

void WidgetDriverTest::tabWalkNamesTheSpinBoxNotItsEditor() {
  Window w;
  QVERIFY(showActive(&w.widget));
  w.edit->setFocus(Qt::TabFocusReason);
  QCOMPARE(focusName(&w.widget), QStringLiteral("edit"));
  // Three Tabs from edit go round the whole chain and come back to edit. Going backwards, the
  // first step wraps to button.
  QCOMPARE(tabWalk(&w.widget, 3), QStringList({"spin", "button", "edit"}));
  QCOMPARE(tabWalk(&w.widget, 2, true), QStringList({"button", "spin"}));
}

void WidgetDriverTest::onceActsOnTheFirstDialogOnly() {
  // Made before the dialog so that it covers every exec() below. The fired check at the end shows
  // that the loops ended through the watches.
  Watchdog watchdog(5000);
  QDialog dialog;
  WhenShown<QDialog> first(Once, [](QDialog* d) { d->accept(); });
  QCOMPARE(dialog.exec(), int(QDialog::Accepted));
  WhenShown<QDialog> second(Once, [](QDialog* d) { d->reject(); });
  // If the first watch acted again, it would accept this showing as well. The Rejected result and
  // each count of 1 show that only the second watch acted.
  QCOMPARE(dialog.exec(), int(QDialog::Rejected));
  QCOMPARE(first.count(), 1);
  QCOMPARE(second.count(), 1);
  QVERIFY(!first.leftOpen() && !second.leftOpen());
  QVERIFY(!watchdog.fired);
}

void WidgetDriverTest::everyTimeActsOnEachShowingOfTheSameDialog() {
  Watchdog watchdog(5000);
  QDialog dialog;
  // Only windows of the type asked for: a plain QDialog is no QMessageBox.
  BoxAnswerer boxes;
  WhenShown<QDialog> each(EveryTime, [](QDialog* d) { d->accept(); });
  // The same QDialog object is shown three times; the watch must accept every showing, so each
  // exec() returns Accepted.
  for (int i = 0; i < 3; ++i) QCOMPARE(dialog.exec(), int(QDialog::Accepted));
  QVERIFY(each.waitForCount(3));
  QCOMPARE(each.count(), 3);
  // The answerer counts only message boxes, so none of the three dialog showings reach it.
  QCOMPARE(boxes.count(), 0);
  QVERIFY(!watchdog.fired);
}

void WidgetDriverTest::activateFirstGivesTheDialogTheFocus() {
  Window w;
  QVERIFY(showActive(&w.widget));
  QDialog dialog(&w.widget);
  auto* field = new QLineEdit(&dialog);
  new QVBoxLayout(&dialog);
  dialog.layout()->addWidget(field);
  QWidget* active = nullptr;
  // The act records the active window, which is compared with the dialog after exec() returns.
  WhenShown<QDialog> user(Once, ActivateFirst, [&](QDialog* d) {
    active = QApplication::activeWindow();
    // With the dialog active, a click moves the focus as it does for the user.
    QTest::mouseClick(field, Qt::LeftButton);
    QVERIFY(field->hasFocus());
    d->accept();
  });
  QCOMPARE(dialog.exec(), int(QDialog::Accepted));
  QCOMPARE(active, &dialog);
  // After the dialog closes, the main window is expected to become active again through
  // activate().
  QVERIFY(activate(&w.widget));
  QCOMPARE(QApplication::activeWindow(), &w.widget);
}

void WidgetDriverTest::dialogLeftOpenIsClosedAndReported() {
  Watchdog watchdog(5000);
  QDialog dialog;
  // The act leaves the dialog open. exec() still returns, and it returns Rejected.
  WhenShown<QDialog> idle(Once, [](QDialog*) {});
  QCOMPARE(dialog.exec(), int(QDialog::Rejected));
  QCOMPARE(idle.count(), 1);
  QVERIFY(idle.leftOpen());
  // The showing is counted, yet a wait for one count is expected to fail: a showing left open does
  // not satisfy a wait.
  QVERIFY(!idle.waitForCount(1, 100));
  QVERIFY(!watchdog.fired);
}

void WidgetDriverTest::boxesAnsweredInTurn() {
  Window w;
  QVERIFY(showActive(&w.widget));
  w.edit->setFocus();
  // A question box with three buttons and No as default. Each call blocks until the answerer
  // answers it.
  const auto ask = [&](const QString& text) {
    return QMessageBox::question(&w.widget, QStringLiteral("Otázka"), text,
                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No);
  };
  int probed = 0;
  BoxAnswerer boxes({QMessageBox::Escape, QMessageBox::Yes});
  // The probe runs once per box, and its result is kept as that box's Note. The counter makes the
  // notes "1" to "4", one for each of the four boxes in order.
  boxes.setProbe([&] { return QString::number(++probed); });
  QCOMPARE(ask(QStringLiteral("první")), QMessageBox::Cancel);  // Esc cancels
  QCOMPARE(ask(QStringLiteral("druhá")), QMessageBox::Yes);
  QCOMPARE(ask(QStringLiteral("třetí")), QMessageBox::Yes);  // the last answer again
  // An answer the box does not offer closes it with none.
  QCOMPARE(QMessageBox::information(&w.widget, QStringLiteral("Zpráva"), QStringLiteral("čtvrtá")),
           QMessageBox::NoButton);
  QVERIFY(boxes.waitForCount(4));

  QCOMPARE(boxes.seen().size(), 4);
  const SeenBox& first = boxes.seen()[0];
  QCOMPARE(first.Text, QStringLiteral("první"));
  QCOMPARE(first.Title, QStringLiteral("Otázka"));
  QCOMPARE(first.Icon, QMessageBox::Question);
  QCOMPARE(first.Buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  QCOMPARE(first.DefaultButton, QMessageBox::No);
  // The edit held the focus from before the first box was shown.
  QCOMPARE(first.FocusWhenShown, static_cast<QWidget*>(w.edit));
  QCOMPARE(first.Note, QStringLiteral("1"));
  QCOMPARE(boxes.seen()[2].Text, QStringLiteral("třetí"));
  // The information box offers only Ok, so the Yes answer matches none of its buttons.
  QCOMPARE(boxes.seen()[3].Buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
  QCOMPARE(boxes.seen()[3].Note, QStringLiteral("4"));
}

QTEST_MAIN(WidgetDriverTest)
#include "widget_driver_test.moc"
