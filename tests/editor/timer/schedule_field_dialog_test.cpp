// The schedule field editor "Nastavení času" on its own: opened as the timer job dialog opens it (bounds,
// ResetEditor, LoadDisplayText, modal run) and driven with real clicks and keys.
#include "timer/schedule_field_dialog.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "test_support.h"
#include "widget_driver.h"
#include "widgets/spin_edit.h"

using orv::SpinEdit;
using orv::TTimerCommandForm;
using orv::test::cp;
using namespace orv::guitest;

namespace {

QStringList items(const QListWidget* list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
  return texts;
}

// The area shown beside the mode group; exactly one is visible at a time.
QString visibleArea(TTimerCommandForm* f) {
  QStringList shown;
  for (QWidget* area : {static_cast<QWidget*>(f->UnNecessary), static_cast<QWidget*>(f->ConcreteValue),
                        static_cast<QWidget*>(f->Repeately), static_cast<QWidget*>(f->ManyValues)})
    if (area->isVisibleTo(f)) shown << area->objectName();
  return shown.join(QLatin1Char('+'));
}

// One opening of the editor, as the job dialog does it on "Upravit".
struct Opening {
  int Lo = 0, Hi = 59;
  bool RepeatOffered = true;
};

void open(TTimerCommandForm& f, const char* displayUtf8, const Opening& o = {}) {
  f.SetFieldRange(o.Lo, o.Hi);
  f.RepeatelyBtn->setEnabled(o.RepeatOffered);
  f.ResetEditor();
  f.LoadDisplayText(cp(displayUtf8));
}

}  // namespace

class TimerCmdFormTest : public QObject {
  Q_OBJECT

private slots:
  void formHasTheControlsCaptionsAndLayout();
  void tabOrderFollowsTheModesAndTheListControls();
  void openingShowsTheFieldsModeAndAcceptGivesTheExpression_data();
  void openingShowsTheFieldsModeAndAcceptGivesTheExpression();
  void openingOnKdykolivShowsOnlyTheBoldPanel();
  void raisingTheRepeatSpinComposesTheNewRepeat();
  void weekdaysOfferNoRepeatButOpenARepeatField();
  void textWithoutFormKeepsTheModeItHad();
  void putInAddsIntervalsAndValuesAtTheEnd();
  void endNeverBelowStart();
  void intervalTypedDigitByDigit_data();
  void intervalTypedDigitByDigit();
  void putOutTakesAnElementBackIntoTheSpinEdits();
  void emptyListDisablesZavritAndSwitchingModesKeepsEachText();
  void typedValueOutsideTheBoundsIsBoundedWhenZavritIsClicked();
  void enterKeepsTheResultWithinTheBounds_data();
  void enterKeepsTheResultWithinTheBounds();
  void stornoEscAndCloseBoxLeaveTheResult();
  void boundsStayAcrossOpenings();
  void focusGoesToTheCheckedModeWhenShown();
};

void TimerCmdFormTest::formHasTheControlsCaptionsAndLayout() {
  TTimerCommandForm f;
  QCOMPARE(f.windowTitle(), QStringLiteral("Nastavení času"));
  QCOMPARE(f.RadioButtons->title(), QStringLiteral(" Typ příkazu "));
  QCOMPARE(f.ConcreteValue->title(), QStringLiteral(" Konkrétní hodnota "));
  QCOMPARE(f.Repeately->title(), QStringLiteral(" Opakovaně "));
  QCOMPARE(f.ManyValues->title(), QStringLiteral(" Více termínů "));
  QCOMPARE(f.UnNecessary->text(), QStringLiteral("Není co nastavovat"));
  QVERIFY(f.UnNecessary->font().bold());
  const std::pair<const char*, QString> captions[] = {
      {"UnNecessaryBtn", QStringLiteral("Kdykoliv")},
      {"ConcreteBtn", QStringLiteral("Jeden termín")},
      {"RepeatelyBtn", QStringLiteral("Opakovaně")},
      {"ManyValuesBtn", QStringLiteral("Více termínů")},
      {"IntervalBtn", QStringLiteral("Interval")},
      {"ValueBtn", QStringLiteral("Hodnota")},
      {"PutInBtn", QStringLiteral("->")},
      {"PutOutBtn", QStringLiteral("<-")},
      {"Button7", QStringLiteral("Zavřít")},
      {"Button6", QStringLiteral("Storno")},
      {"Hodnota", QStringLiteral("Hodnota")},
      {"Label1", QStringLiteral("Opakovat vždy po")},
      {"EndLbl", QStringLiteral("Konec")},
  };
  for (const auto& [name, caption] : captions) {
    QObject* control = f.findChild<QObject*>(QString::fromLatin1(name));
    QVERIFY2(control, name);
    QCOMPARE(control->property("text").toString(), caption);
  }
  for (const char* name : {"ConcreteSpin", "RepeatSpin", "StartValue", "EndValue"}) {
    auto* spin = f.findChild<SpinEdit*>(QString::fromLatin1(name));
    QVERIFY2(spin, name);
  }
  QVERIFY(f.findChild<QListWidget*>(QStringLiteral("ListValues")));
  QVERIFY(f.Button7->isDefault());
  // Created in mode one value, unbounded.
  QVERIFY(f.ConcreteBtn->isChecked());
  QCOMPARE(f.ConcreteSpin->MinValue(), 0);
  QCOMPARE(f.ConcreteSpin->MaxValue(), 0);

  f.show();
  QVERIFY(QTest::qWaitForWindowExposed(&f));
  // A fixed dialog, at least the design's size, with the four mode areas on top of each other beside the
  // mode group, and nothing cut off.
  QCOMPARE(f.minimumSize(), f.maximumSize());
  QVERIFY(f.width() >= 460 && f.height() >= 166);
  const QPoint areaOrigin = f.ConcreteValue->mapTo(&f, QPoint(0, 0));
  for (QWidget* area :
       {static_cast<QWidget*>(f.UnNecessary), static_cast<QWidget*>(f.Repeately), static_cast<QWidget*>(f.ManyValues)})
    QCOMPARE(area->mapTo(&f, QPoint(0, 0)), areaOrigin);
  QVERIFY(areaOrigin.x() > f.RadioButtons->geometry().right());
  for (QWidget* w : f.findChildren<QWidget*>()) {
    if (!w->isVisibleTo(&f) || w->isWindow()) continue;
    const QRect inDialog(w->mapTo(&f, QPoint(0, 0)), w->size());
    QVERIFY2(f.rect().contains(inDialog), qPrintable(w->objectName()));
    if (auto* label = qobject_cast<QLabel*>(w))
      QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
  }
  for (QRadioButton* b : f.findChildren<QRadioButton*>())
    QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text()));
}

void TimerCmdFormTest::tabOrderFollowsTheModesAndTheListControls() {
  TTimerCommandForm f;
  open(f, "Když nastane: 1,2");
  f.show();
  const QList<QWidget*> expected = {f.UnNecessaryBtn, f.ConcreteBtn, f.RepeatelyBtn, f.ManyValuesBtn, f.ConcreteSpin,
                                    f.RepeatSpin,     f.IntervalBtn, f.ValueBtn,     f.StartValue,    f.EndValue,
                                    f.PutInBtn,       f.PutOutBtn,   f.ListValues,   f.Button7,       f.Button6};
  QList<QWidget*> chain;
  for (QWidget* w : tabChain(f.UnNecessaryBtn))
    if (expected.contains(w)) chain << w;
  QCOMPARE(chain, expected);

  // And with the keys: inside the several-values area Tab walks start, end, "->".
  QVERIFY(QTest::qWaitForWindowActive(&f));
  f.StartValue->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QVERIFY(f.EndValue->hasFocus());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QVERIFY(f.PutInBtn->hasFocus());
  f.reject();
}

void TimerCmdFormTest::openingShowsTheFieldsModeAndAcceptGivesTheExpression_data() {
  QTest::addColumn<QString>("display");
  QTest::addColumn<int>("lo");
  QTest::addColumn<int>("hi");
  QTest::addColumn<QString>("mode");   // object name of the checked mode
  QTest::addColumn<QString>("shown");  // the spin edit of the mode, or the list joined by "|"
  QTest::addColumn<QString>("result");
  QTest::newRow("one value") << "Když nastane: 30" << 0 << 59 << "ConcreteBtn"
                             << "30"
                             << "30";
  QTest::newRow("one value above the bounds shows the bound") << "Když nastane: 75" << 0 << 59 << "ConcreteBtn"
                                                              << "59"
                                                              << "59";
  QTest::newRow("one value below the bounds") << "Když nastane: 0" << 1 << 12 << "ConcreteBtn"
                                              << "1"
                                              << "1";
  QTest::newRow("repeat") << "Každých: 15" << 0 << 59 << "RepeatelyBtn"
                          << "15"
                          << "*/15";
  QTest::newRow("repeat above the bounds") << "Každých: 30" << 0 << 23 << "RepeatelyBtn"
                                           << "23"
                                           << "*/23";
  QTest::newRow("list") << "Když nastane: 1,5,10-20" << 0 << 59 << "ManyValuesBtn"
                        << "1|5|10-20"
                        << "1,5,10-20";
  QTest::newRow("list elements stay as they are") << "Když nastane: 75,5-5" << 0 << 59 << "ManyValuesBtn"
                                                  << "75|5-5"
                                                  << "75,5-5";
  QTest::newRow("a single interval is a list") << "Když nastane: 5-9" << 0 << 59 << "ManyValuesBtn"
                                               << "5-9"
                                               << "5-9";
  QTest::newRow("any") << "Kdykoliv" << 1 << 31 << "UnNecessaryBtn"
                       << ""
                       << "*";
}

void TimerCmdFormTest::openingShowsTheFieldsModeAndAcceptGivesTheExpression() {
  QFETCH(QString, display);
  QFETCH(int, lo);
  QFETCH(int, hi);
  QFETCH(QString, mode);
  QFETCH(QString, shown);
  QFETCH(QString, result);
  Watchdog watchdog;
  TTimerCommandForm f;
  open(f, display.toUtf8().constData(), {lo, hi});
  QString seenShown;
  QString seenMode;
  WhenShown<TTimerCommandForm> user(Once, ActivateFirst, [&](TTimerCommandForm* d) {
    for (QRadioButton* b : {d->UnNecessaryBtn, d->ConcreteBtn, d->RepeatelyBtn, d->ManyValuesBtn})
      if (b->isChecked()) seenMode = b->objectName();
    if (d->ConcreteBtn->isChecked()) seenShown = shownText(d->ConcreteSpin);
    if (d->RepeatelyBtn->isChecked()) seenShown = shownText(d->RepeatSpin);
    if (d->ManyValuesBtn->isChecked()) seenShown = items(d->ListValues).join(QLatin1Char('|'));
    QTest::mouseClick(d->Button7, Qt::LeftButton);
  });
  QCOMPARE(f.exec(), int(QDialog::Accepted));
  QVERIFY(!watchdog.fired);
  QCOMPARE(seenMode, mode);
  QCOMPARE(seenShown, shown);
  QCOMPARE(QString::fromStdString(f.ResultText()), result);
}

void TimerCmdFormTest::openingOnKdykolivShowsOnlyTheBoldPanel() {
  TTimerCommandForm f;
  open(f, "Kdykoliv");
  f.show();
  QVERIFY(QTest::qWaitForWindowExposed(&f));
  QCOMPARE(visibleArea(&f), QStringLiteral("UnNecessary"));
  QVERIFY(f.Button7->isEnabled());
  // Each mode shows its own area only.
  const std::pair<QRadioButton*, QString> modes[] = {{f.ConcreteBtn, QStringLiteral("ConcreteValue")},
                                                     {f.RepeatelyBtn, QStringLiteral("Repeately")},
                                                     {f.ManyValuesBtn, QStringLiteral("ManyValues")},
                                                     {f.UnNecessaryBtn, QStringLiteral("UnNecessary")}};
  for (const auto& [button, area] : modes) {
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(visibleArea(&f), area);
  }
  f.reject();
}

void TimerCmdFormTest::raisingTheRepeatSpinComposesTheNewRepeat() {
  Watchdog watchdog;
  TTimerCommandForm f;
  open(f, "Každých: 15");
  WhenShown<TTimerCommandForm> arrows(Once, ActivateFirst, [](TTimerCommandForm* d) {
    d->RepeatSpin->setFocus(Qt::MouseFocusReason);
    for (int i = 0; i < 5; ++i) QTest::keyClick(d->RepeatSpin, Qt::Key_Up);
    QTest::mouseClick(d->Button7, Qt::LeftButton);
  });
  QCOMPARE(f.exec(), int(QDialog::Accepted));
  QCOMPARE(f.ResultText(), std::string("*/20"));

  // Typing the number and accepting with Enter composes the same way.
  open(f, "Každých: 15");
  WhenShown<TTimerCommandForm> typing(Once, ActivateFirst, [](TTimerCommandForm* d) {
    typeInto(d->RepeatSpin, QStringLiteral("20"));
    QTest::keyClick(d->RepeatSpin, Qt::Key_Return);
  });
  QCOMPARE(f.exec(), int(QDialog::Accepted));
  QCOMPARE(f.ResultText(), std::string("*/20"));

  // Choosing "Opakovaně" on a field shown as "Kdykoliv" starts from the lower bound.
  const std::pair<Opening, std::string> fields[] = {{{0, 59}, "*/0"}, {{1, 31}, "*/1"}};
  for (const auto& [bounds, expected] : fields) {
    open(f, "Kdykoliv", bounds);
    WhenShown<TTimerCommandForm> choosing(Once, ActivateFirst, [](TTimerCommandForm* d) {
      QTest::mouseClick(d->RepeatelyBtn, Qt::LeftButton);
      QTest::mouseClick(d->Button7, Qt::LeftButton);
    });
    QCOMPARE(f.exec(), int(QDialog::Accepted));
    QCOMPARE(f.ResultText(), expected);
  }
  QVERIFY(!watchdog.fired);
}

void TimerCmdFormTest::weekdaysOfferNoRepeatButOpenARepeatField() {
  Watchdog watchdog;
  TTimerCommandForm f;
  open(f, "Každých: 2", {1, 7, false});
  bool offered = true;
  bool checked = false;
  QString shown;
  WhenShown<TTimerCommandForm> user(Once, ActivateFirst, [&](TTimerCommandForm* d) {
    offered = d->RepeatelyBtn->isEnabled();
    checked = d->RepeatelyBtn->isChecked();
    shown = shownText(d->RepeatSpin);
    QTest::mouseClick(d->Button7, Qt::LeftButton);
  });
  QCOMPARE(f.exec(), int(QDialog::Accepted));
  QVERIFY(!offered);
  QVERIFY(checked);
  QCOMPARE(shown, QStringLiteral("2"));
  QCOMPARE(f.ResultText(), std::string("*/2"));

  // With another mode checked, a click on the disabled "Opakovaně" does nothing.
  open(f, "Když nastane: 3", {1, 7, false});
  f.show();
  QTest::mouseClick(f.RepeatelyBtn, Qt::LeftButton);
  QVERIFY(f.ConcreteBtn->isChecked());
  QCOMPARE(visibleArea(&f), QStringLiteral("ConcreteValue"));
  f.reject();
  QVERIFY(!watchdog.fired);
}

void TimerCmdFormTest::textWithoutFormKeepsTheModeItHad() {
  TTimerCommandForm f;
  open(f, "Každých: 4");
  open(f, "Neznámý text");
  QVERIFY(f.RepeatelyBtn->isChecked());
  QCOMPARE(visibleArea(&f), QStringLiteral("Repeately"));
  // The texts were cleared by the reset: the repeat starts over at the lower bound.
  QCOMPARE(f.RepeatText(), std::string("*/0"));
  open(f, "");
  QVERIFY(f.RepeatelyBtn->isChecked());
}

void TimerCmdFormTest::putInAddsIntervalsAndValuesAtTheEnd() {
  TTimerCommandForm f;
  open(f, "Kdykoliv", {0, 59});
  f.show();
  QVERIFY(QTest::qWaitForWindowActive(&f));
  QTest::mouseClick(f.ManyValuesBtn, Qt::LeftButton);
  QVERIFY(f.IntervalBtn->isChecked());
  QCOMPARE(f.StartLbl->text(), QStringLiteral("Začátek"));
  QVERIFY(f.EndValue->isVisible());
  QVERIFY(!f.Button7->isEnabled());

  // Interval 10 to 20.
  typeInto(f.EndValue, QStringLiteral("20"));
  typeInto(f.StartValue, QStringLiteral("10"));
  QTest::mouseClick(f.PutInBtn, Qt::LeftButton);
  QCOMPARE(items(f.ListValues), QStringList{QStringLiteral("10-20")});
  QVERIFY(f.StartValue->hasFocus());
  QCOMPARE(shownText(f.StartValue), QStringLiteral("0"));
  QCOMPARE(shownText(f.EndValue), QStringLiteral("59"));
  QVERIFY(f.Button7->isEnabled());

  // An interval from 5 to 5 is the value 5.
  typeInto(f.StartValue, QStringLiteral("5"));
  typeInto(f.EndValue, QStringLiteral("5"));
  QTest::mouseClick(f.PutInBtn, Qt::LeftButton);

  // "Hodnota" puts in the start alone, whatever the hidden end holds; twice is twice.
  QTest::mouseClick(f.ValueBtn, Qt::LeftButton);
  QCOMPARE(f.StartLbl->text(), QStringLiteral("Termín"));
  QVERIFY(!f.EndValue->isVisible());
  QVERIFY(!f.EndLbl->isVisible());
  f.EndValue->setValue(33);
  typeInto(f.StartValue, QStringLiteral("7"));
  QTest::mouseClick(f.PutInBtn, Qt::LeftButton);
  typeInto(f.StartValue, QStringLiteral("7"));
  QTest::mouseClick(f.PutInBtn, Qt::LeftButton);
  // An earlier, overlapping value is not merged and nothing is sorted.
  typeInto(f.StartValue, QStringLiteral("3"));
  QTest::mouseClick(f.PutInBtn, Qt::LeftButton);

  const QStringList expected{QStringLiteral("10-20"), QStringLiteral("5"), QStringLiteral("7"), QStringLiteral("7"),
                             QStringLiteral("3")};
  QCOMPARE(items(f.ListValues), expected);
  QCOMPARE(f.ListText(), std::string("10-20,5,7,7,3,"));
  QCOMPARE(shownText(f.StartValue), QStringLiteral("0"));
  QTest::mouseClick(f.Button7, Qt::LeftButton);
  QCOMPARE(f.ResultText(), std::string("10-20,5,7,7,3"));
  QCOMPARE(f.result(), int(QDialog::Accepted));
}

void TimerCmdFormTest::endNeverBelowStart() {
  TTimerCommandForm f;
  open(f, "Když nastane: 1,2", {1, 31});
  f.show();
  QVERIFY(QTest::qWaitForWindowActive(&f));
  typeInto(f.EndValue, QStringLiteral("20"));
  typeInto(f.StartValue, QStringLiteral("12"));
  QTest::keyClick(f.StartValue, Qt::Key_Tab);
  QCOMPARE(shownText(f.EndValue), QStringLiteral("20"));
  // The start raised above the end takes the end with it once the start is left.
  typeInto(f.StartValue, QStringLiteral("25"));
  QTest::keyClick(f.StartValue, Qt::Key_Tab);
  QCOMPARE(shownText(f.EndValue), QStringLiteral("25"));
  // The end set below the start comes back to the start, with the arrows as with keys.
  f.EndValue->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(f.EndValue, Qt::Key_Down);
  QCOMPARE(shownText(f.EndValue), QStringLiteral("25"));
  typeInto(f.EndValue, QStringLiteral("3"));
  QTest::keyClick(f.EndValue, Qt::Key_Tab);
  QCOMPARE(shownText(f.EndValue), QStringLiteral("25"));
  f.reject();
}

void TimerCmdFormTest::intervalTypedDigitByDigit_data() {
  QTest::addColumn<int>("lo");
  QTest::addColumn<int>("hi");
  QTest::addColumn<QString>("start");
  QTest::addColumn<QString>("end");
  QTest::addColumn<QString>("element");
  QTest::newRow("minutes 10 to 15") << 0 << 59 << "10"
                                    << "15"
                                    << "10-15";
  QTest::newRow("hours 8 to 17") << 0 << 23 << "8"
                                 << "17"
                                 << "8-17";
  QTest::newRow("days 3 to 31") << 1 << 31 << "3"
                                << "31"
                                << "3-31";
  // The rules apply to what was typed in the end, once it is put in.
  QTest::newRow("an end below the start is raised to it") << 0 << 59 << "30"
                                                          << "12"
                                                          << "30";
  QTest::newRow("an end above the bounds is bounded") << 0 << 23 << "8"
                                                      << "75"
                                                      << "8-23";
}

void TimerCmdFormTest::intervalTypedDigitByDigit() {
  QFETCH(int, lo);
  QFETCH(int, hi);
  QFETCH(QString, start);
  QFETCH(QString, end);
  QFETCH(QString, element);
  TTimerCommandForm f;
  open(f, "Kdykoliv", {lo, hi});
  f.show();
  QVERIFY(QTest::qWaitForWindowActive(&f));
  QTest::mouseClick(f.ManyValuesBtn, Qt::LeftButton);
  QVERIFY(f.IntervalBtn->isChecked());
  typeInto(f.StartValue, start);
  // The end is typed key by key after the start; while it is typed it shows exactly the keys.
  f.EndValue->setFocus(Qt::TabFocusReason);
  f.EndValue->selectAll();
  QString typed;
  for (const QChar key : end) {
    QTest::keyClick(f.EndValue, key.toLatin1());
    typed += key;
    QCOMPARE(shownText(f.EndValue), typed);
    QCOMPARE(shownText(f.StartValue), start);
  }
  QTest::mouseClick(f.PutInBtn, Qt::LeftButton);
  QCOMPARE(items(f.ListValues), QStringList{element});
  QCOMPARE(f.ListText(), element.toStdString() + ",");

  // The same with the keyboard alone: Tab from the end to "->" and Space.
  typeInto(f.StartValue, start);
  QTest::keyClick(f.StartValue, Qt::Key_Tab);
  QVERIFY(f.EndValue->hasFocus());
  f.EndValue->selectAll();
  for (const QChar key : end) QTest::keyClick(f.EndValue, key.toLatin1());
  QTest::keyClick(f.EndValue, Qt::Key_Tab);
  QVERIFY(f.PutInBtn->hasFocus());
  QTest::keyClick(f.PutInBtn, Qt::Key_Space);
  QCOMPARE(items(f.ListValues), (QStringList{element, element}));
  f.reject();
}

void TimerCmdFormTest::putOutTakesAnElementBackIntoTheSpinEdits() {
  TTimerCommandForm f;
  open(f, "Když nastane: 15,25,5,10-20", {0, 59});
  f.show();
  QVERIFY(QTest::qWaitForWindowActive(&f));
  QVERIFY(!f.PutOutBtn->isEnabled());

  clickRow(f.ListValues, 2);
  QVERIFY(f.PutOutBtn->isEnabled());
  QTest::mouseClick(f.PutOutBtn, Qt::LeftButton);
  QCOMPARE(items(f.ListValues), (QStringList{QStringLiteral("15"), QStringLiteral("25"), QStringLiteral("10-20")}));
  QCOMPARE(f.ListText(), std::string("15,25,10-20,"));
  QVERIFY(f.ValueBtn->isChecked());
  QCOMPARE(shownText(f.StartValue), QStringLiteral("5"));
  QVERIFY(!f.EndValue->isVisible());
  QVERIFY(!f.PutOutBtn->isEnabled());
  QVERIFY(f.ListValues->selectedItems().isEmpty());
  QVERIFY(f.StartValue->hasFocus());

  clickRow(f.ListValues, 2);
  QTest::mouseClick(f.PutOutBtn, Qt::LeftButton);
  QVERIFY(f.IntervalBtn->isChecked());
  QCOMPARE(shownText(f.StartValue), QStringLiteral("10"));
  QCOMPARE(shownText(f.EndValue), QStringLiteral("20"));
  QCOMPARE(f.ListText(), std::string("15,25,"));

  // Put back in, it goes to the end of the list.
  QTest::mouseClick(f.PutInBtn, Qt::LeftButton);
  QCOMPARE(f.ListText(), std::string("15,25,10-20,"));

  // The first element, and the last one left in the list.
  clickRow(f.ListValues, 0);
  QTest::mouseClick(f.PutOutBtn, Qt::LeftButton);
  QCOMPARE(f.ListText(), std::string("25,10-20,"));
  QCOMPARE(shownText(f.StartValue), QStringLiteral("15"));
  clickRow(f.ListValues, 0);
  QTest::mouseClick(f.PutOutBtn, Qt::LeftButton);
  clickRow(f.ListValues, 0);
  QTest::mouseClick(f.PutOutBtn, Qt::LeftButton);
  QCOMPARE(f.ListText(), std::string());
  QVERIFY(!f.Button7->isEnabled());

  // An element out of the bounds comes back bounded.
  open(f, "Když nastane: 50-75", {0, 23});
  clickRow(f.ListValues, 0);
  QTest::mouseClick(f.PutOutBtn, Qt::LeftButton);
  QCOMPARE(shownText(f.StartValue), QStringLiteral("23"));
  QCOMPARE(shownText(f.EndValue), QStringLiteral("23"));
  f.reject();
}

void TimerCmdFormTest::emptyListDisablesZavritAndSwitchingModesKeepsEachText() {
  Watchdog watchdog;
  TTimerCommandForm f;
  open(f, "Když nastane: 30", {0, 59});
  f.show();
  QVERIFY(QTest::qWaitForWindowActive(&f));

  // One value 30 from the opening; repeat 15 typed; then an empty list.
  QTest::mouseClick(f.RepeatelyBtn, Qt::LeftButton);
  typeInto(f.RepeatSpin, QStringLiteral("15"));
  QTest::mouseClick(f.ManyValuesBtn, Qt::LeftButton);
  QVERIFY(!f.Button7->isEnabled());
  // Enter does not accept past a disabled "Zavřít".
  f.StartValue->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(f.StartValue, Qt::Key_Return);
  QVERIFY(f.isVisible());

  QTest::mouseClick(f.ConcreteBtn, Qt::LeftButton);
  QVERIFY(f.Button7->isEnabled());
  QCOMPARE(shownText(f.ConcreteSpin), QStringLiteral("30"));
  QTest::mouseClick(f.RepeatelyBtn, Qt::LeftButton);
  QCOMPARE(shownText(f.RepeatSpin), QStringLiteral("15"));

  QTest::mouseClick(f.ManyValuesBtn, Qt::LeftButton);
  QTest::mouseClick(f.ValueBtn, Qt::LeftButton);
  typeInto(f.StartValue, QStringLiteral("8"));
  QTest::mouseClick(f.PutInBtn, Qt::LeftButton);
  QTest::mouseClick(f.UnNecessaryBtn, Qt::LeftButton);
  QTest::mouseClick(f.ManyValuesBtn, Qt::LeftButton);
  QCOMPARE(items(f.ListValues), QStringList{QStringLiteral("8")});
  QVERIFY(f.Button7->isEnabled());

  // The list is not part of a one-value result.
  QTest::mouseClick(f.ConcreteBtn, Qt::LeftButton);
  QTest::mouseClick(f.Button7, Qt::LeftButton);
  QCOMPARE(f.ResultText(), std::string("30"));
  QVERIFY(!watchdog.fired);
}

void TimerCmdFormTest::typedValueOutsideTheBoundsIsBoundedWhenZavritIsClicked() {
  Watchdog watchdog;
  TTimerCommandForm f;
  open(f, "Když nastane: 3", {1, 12});
  WhenShown<TTimerCommandForm> user(Once, ActivateFirst, [](TTimerCommandForm* d) {
    typeInto(d->ConcreteSpin, QStringLiteral("40"));
    // The click takes the focus from the spin edit first, which brings the number into the bounds.
    QTest::mouseClick(d->Button7, Qt::LeftButton);
  });
  QCOMPARE(f.exec(), int(QDialog::Accepted));
  QCOMPARE(f.ResultText(), std::string("12"));
  QVERIFY(!watchdog.fired);
}

void TimerCmdFormTest::enterKeepsTheResultWithinTheBounds_data() {
  QTest::addColumn<QString>("display");
  QTest::addColumn<int>("lo");
  QTest::addColumn<int>("hi");
  QTest::addColumn<QString>("spin");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("result");
  QTest::newRow("minutes, one value 75") << "Když nastane: 3" << 0 << 59 << "ConcreteSpin"
                                         << "75"
                                         << "59";
  QTest::newRow("months, repeat 0") << "Každých: 2" << 1 << 12 << "RepeatSpin"
                                    << "0"
                                    << "*/1";
  QTest::newRow("hours, one value -4") << "Když nastane: 3" << 0 << 23 << "ConcreteSpin"
                                       << "-4"
                                       << "0";
  QTest::newRow("days, repeat emptied") << "Každých: 2" << 1 << 31 << "RepeatSpin"
                                        << ""
                                        << "*/1";
}

void TimerCmdFormTest::enterKeepsTheResultWithinTheBounds() {
  QFETCH(QString, display);
  QFETCH(int, lo);
  QFETCH(int, hi);
  QFETCH(QString, spin);
  QFETCH(QString, typed);
  QFETCH(QString, result);
  Watchdog watchdog;
  TTimerCommandForm f;
  open(f, display.toUtf8().constData(), {lo, hi});
  WhenShown<TTimerCommandForm> user(Once, ActivateFirst, [&](TTimerCommandForm* d) {
    auto* field = d->findChild<SpinEdit*>(spin);
    typeInto(field, typed);
    // Enter in the field ends the editor through its default button, without the field losing the focus.
    QTest::keyClick(field, Qt::Key_Return);
  });
  QCOMPARE(f.exec(), int(QDialog::Accepted));
  QVERIFY(!watchdog.fired);
  QCOMPARE(QString::fromStdString(f.ResultText()), result);
}

void TimerCmdFormTest::stornoEscAndCloseBoxLeaveTheResult() {
  Watchdog watchdog;
  TTimerCommandForm f;
  open(f, "Když nastane: 9");
  WhenShown<TTimerCommandForm> accepting(Once, ActivateFirst,
                                         [](TTimerCommandForm* d) { QTest::mouseClick(d->Button7, Qt::LeftButton); });
  QCOMPARE(f.exec(), int(QDialog::Accepted));
  QCOMPARE(f.ResultText(), std::string("9"));

  const std::function<void(TTimerCommandForm*)> cancels[] = {
      [](TTimerCommandForm* d) { QTest::mouseClick(d->Button6, Qt::LeftButton); },
      [](TTimerCommandForm*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); },
      [](TTimerCommandForm* d) { d->close(); },
  };
  for (const auto& cancel : cancels) {
    open(f, "Když nastane: 9");
    // What the user changed in the editor is not taken.
    WhenShown<TTimerCommandForm> cancelling(Once, ActivateFirst, [cancel](TTimerCommandForm* d) {
      QTest::mouseClick(d->UnNecessaryBtn, Qt::LeftButton);
      cancel(d);
    });
    QCOMPARE(f.exec(), int(QDialog::Rejected));
    QVERIFY(!f.isVisible());
  }
  // ResultText is the one the last opening loaded; the job dialog does not read it after a cancel.
  QCOMPARE(f.ResultText(), std::string("9"));
  QVERIFY(!watchdog.fired);
}

void TimerCmdFormTest::boundsStayAcrossOpenings() {
  TTimerCommandForm f;
  f.SetFieldRange(1, 31);
  QCOMPARE(shownText(f.ConcreteSpin), QStringLiteral("1"));
  QCOMPARE(shownText(f.RepeatSpin), QStringLiteral("1"));
  QCOMPARE(shownText(f.StartValue), QStringLiteral("1"));
  QCOMPARE(shownText(f.EndValue), QStringLiteral("31"));
  for (int opening = 0; opening < 2; ++opening) {
    f.ResetEditor();
    f.LoadDisplayText(cp("Když nastane: 99"));
    for (SpinEdit* spin : {f.ConcreteSpin, f.RepeatSpin, f.StartValue, f.EndValue}) {
      QCOMPARE(spin->MinValue(), 1);
      QCOMPARE(spin->MaxValue(), 31);
    }
    QCOMPARE(f.ValueText(), std::string("31"));
  }
  // ResetEditor clears the texts to the lower bound and leaves the mode.
  f.ResetEditor();
  QVERIFY(f.ConcreteBtn->isChecked());
  QCOMPARE(f.ValueText(), std::string("1"));
  QCOMPARE(f.RepeatText(), std::string("*/1"));
  QCOMPARE(f.ListText(), std::string());
  QVERIFY(f.IntervalBtn->isChecked());
}

void TimerCmdFormTest::focusGoesToTheCheckedModeWhenShown() {
  Watchdog watchdog;
  TTimerCommandForm f;
  open(f, "Každých: 5");
  QWidget* focused = nullptr;
  WhenShown<TTimerCommandForm> user(Once, ActivateFirst, [&](TTimerCommandForm* d) {
    focused = QApplication::focusWidget();
    // The arrow keys move among the modes from there; the one-value text was cleared by the opening.
    QTest::keyClick(focused, Qt::Key_Up);
    QTest::mouseClick(d->Button7, Qt::LeftButton);
  });
  QCOMPARE(f.exec(), int(QDialog::Accepted));
  QCOMPARE(focused, static_cast<QWidget*>(f.RepeatelyBtn));
  QVERIFY(f.ConcreteBtn->isChecked());
  QCOMPARE(f.ResultText(), std::string("0"));
  QVERIFY(!watchdog.fired);
}

QTEST_MAIN(TimerCmdFormTest)
#include "schedule_field_dialog_test.moc"
