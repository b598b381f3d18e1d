// The schedule field editor "Nastavení času" on its own: opened as the timer job dialog opens it (bounds,
// ResetEditor, LoadDisplayText, modal run) and driven with real clicks and keys.
#include "timer/schedule_field_dialog.h"

#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "dialog_controls.h"
#include "test_support.h"
#include "widget_driver.h"
#include "widgets/spin_edit.h"

using orv::ScheduleField;
using orv::ScheduleFieldDialog;
using orv::SpinEdit;
using orv::test::cp;
using namespace orv::guitest;

namespace {

// Short name for listTexts so the tests read the list view's element texts, top to bottom, as a
// QStringList.
QStringList items(const QListView* list) { return listTexts(list); }

// The list as the expression of mode "Více termínů" holds it: every element followed by ",".
std::string listText(const ScheduleFieldControls& c) {
  // Starts empty, so an empty list yields an empty string; elements "10-20" and "5" yield
  // "10-20,5," with the trailing comma that the dialog's result expression does not carry.
  std::string text;
  for (const QString& element : items(c.ListValues)) text += element.toStdString() + ",";
  return text;
}

// The area shown beside the mode group; exactly one is visible at a time.
QString visibleArea(ScheduleFieldDialog* f) {
  // Each of the four area names is checked with isVisibleTo, which judges visibility relative to
  // the dialog, so this also works on a dialog that was loaded but never shown.
  QStringList shown;
  for (const char* name : {"UnNecessary", "ConcreteValue", "Repeately", "ManyValues"}) {
    auto* area = child<QWidget>(*f, name);
    if (area->isVisibleTo(f)) shown << area->objectName();
  }
  // Joining with "+" makes two visible areas read as, for example, "ConcreteValue+ManyValues" and
  // no visible area read as an empty string, so either case fails a comparison against a single
  // area name.
  return shown.join(QLatin1Char('+'));
}

// One opening of the editor, as the timer job dialog does it on "Upravit", on the field with these bounds.
struct Opening {
  // The defaults 0 and 59 mean open() without an Opening picks the field whose bounds are 0 to 59.
  int Lo = 0, Hi = 59;
};

// Finds the field by its bounds rather than by name: every field from 0 up to ScheduleFieldCount
// is tried, and the first whose fieldBounds match is returned, so {1, 7} selects the field bounded
// 1 to 7.
ScheduleField fieldOf(const Opening& o) {
  for (int f = 0; f < orv::ScheduleFieldCount; ++f) {
    const auto field = static_cast<ScheduleField>(f);
    const orv::FieldBounds bounds = orv::fieldBounds(field);
    if (bounds.Min == o.Lo && bounds.Max == o.Hi) return field;
  }
  // No field matched: the current test is marked failed, and Minutes is returned only so the
  // caller still has a field to load.
  QTest::qFail("no field has these bounds", __FILE__, __LINE__);
  return ScheduleField::Minutes;
}

// The field's expression read from the display text the field shows, as the dialog reads it back.
void open(ScheduleFieldDialog& f, const char* displayUtf8, const Opening& o = {}) {
  // Only the Expression that readDisplayText recovers from the display text reaches load, together
  // with the field found from the bounds. An unreadable text therefore reaches the dialog as
  // whatever expression readDisplayText gives for it.
  f.load({fieldOf(o), orv::readDisplayText(cp(displayUtf8)).Expression});
}

}  // namespace

// Each private slot runs as a QtTest function in declaration order; a slot ending in _data
// supplies the rows for the slot of the same name.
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

// A freshly built dialog is checked before any field is loaded; the geometry checks come only
// after show, once the layout has real sizes.
void TimerCmdFormTest::formHasTheControlsCaptionsAndLayout() {
  ScheduleFieldDialog f;
  const ScheduleFieldControls c(f);
  QCOMPARE(f.windowTitle(), QStringLiteral("Nastavení času"));
  QCOMPARE(c.RadioButtons->title(), QStringLiteral(" Typ příkazu "));
  QCOMPARE(c.ConcreteValue->title(), QStringLiteral(" Konkrétní hodnota "));
  QCOMPARE(c.Repeately->title(), QStringLiteral(" Opakovaně "));
  QCOMPARE(c.ManyValues->title(), QStringLiteral(" Více termínů "));
  QCOMPARE(c.UnNecessary->text(), QStringLiteral("Není co nastavovat"));
  QVERIFY(c.UnNecessary->font().bold());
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
  // Each control is looked up by object name and read through its "text" property, so buttons and
  // labels go through the same loop; QVERIFY2 returns before a missing control is dereferenced.
  for (const auto& [name, caption] : captions) {
    QObject* control = f.findChild<QObject*>(QString::fromLatin1(name));
    QVERIFY2(control, name);
    QCOMPARE(control->property("text").toString(), caption);
  }
  for (const char* name : {"ConcreteSpin", "RepeatSpin", "StartValue", "EndValue"}) {
    auto* spin = f.findChild<SpinEdit*>(QString::fromLatin1(name));
    QVERIFY2(spin, name);
  }
  QVERIFY(f.findChild<QListView*>(QStringLiteral("ListValues")));
  // Being the default button is what lets Return in a spin edit accept the dialog in the Enter
  // tests further down.
  QVERIFY(c.Button7->isDefault());
  // Created in mode one value, unbounded.
  QVERIFY(c.ConcreteBtn->isChecked());
  // With no field set yet, the one-value spin edit has both bounds at 0.
  QCOMPARE(c.ConcreteSpin->minimum(), 0);
  QCOMPARE(c.ConcreteSpin->maximum(), 0);

  f.show();
  // Sizes and positions are only meaningful once the window is exposed, so every geometry check
  // waits for this.
  QVERIFY(QTest::qWaitForWindowExposed(&f));
  // A fixed dialog, at least the design's size, with the four mode areas on top of each other beside the
  // mode group, and nothing cut off.
  QCOMPARE(f.minimumSize(), f.maximumSize());
  QVERIFY(f.width() >= 460 && f.height() >= 166);
  // Every area is mapped into dialog coordinates and must share the one-value area's origin, which
  // places them on top of each other.
  const QPoint areaOrigin = c.ConcreteValue->mapTo(&f, QPoint(0, 0));
  for (QWidget* area :
       {static_cast<QWidget*>(c.UnNecessary), static_cast<QWidget*>(c.Repeately), static_cast<QWidget*>(c.ManyValues)})
    QCOMPARE(area->mapTo(&f, QPoint(0, 0)), areaOrigin);
  QVERIFY(areaOrigin.x() > c.RadioButtons->geometry().right());
  for (QWidget* w : f.findChildren<QWidget*>()) {
    // Hidden widgets are skipped, because they hold no place in the layout, and so are separate
    // windows, whose positions are not inside the dialog.
    if (!w->isVisibleTo(&f) || w->isWindow()) continue;
    const QRect inDialog(w->mapTo(&f, QPoint(0, 0)), w->size());
    // A child that reaches past the dialog's rectangle is clipped; labels and radio buttons
    // narrower than their size hint show cut text.
    QVERIFY2(f.rect().contains(inDialog), qPrintable(w->objectName()));
    if (auto* label = qobject_cast<QLabel*>(w))
      QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
  }
  for (QRadioButton* b : f.findChildren<QRadioButton*>())
    QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text()));
}

// The order is checked twice: once along the focus chain from the first mode button, and once by
// real Tab presses.
void TimerCmdFormTest::tabOrderFollowsTheModesAndTheListControls() {
  ScheduleFieldDialog f;
  const ScheduleFieldControls c(f);
  // A list expression opens the several-values area, so its spin edits and buttons are visible and
  // take part in the focus chain.
  open(f, "Když nastane: 1,2");
  f.show();
  const QList<QWidget*> expected = {c.UnNecessaryBtn, c.ConcreteBtn, c.RepeatelyBtn, c.ManyValuesBtn, c.ConcreteSpin,
                                    c.RepeatSpin,     c.IntervalBtn, c.ValueBtn,     c.StartValue,    c.EndValue,
                                    c.PutInBtn,       c.PutOutBtn,   c.ListValues,   c.Button7,       c.Button6};
  QList<QWidget*> chain;
  // Only the widgets named in expected are kept from the chain, so other focusable widgets may
  // appear between them without failing; only their relative order is compared.
  for (QWidget* w : tabChain(c.UnNecessaryBtn))
    if (expected.contains(w)) chain << w;
  QCOMPARE(chain, expected);

  // And with the keys: inside the several-values area Tab walks start, end, "->".
  QVERIFY(QTest::qWaitForWindowActive(&f));
  c.StartValue->setFocus(Qt::OtherFocusReason);
  // The key is sent to whatever widget holds the focus, so each step follows where the previous
  // Tab really moved it.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QVERIFY(c.EndValue->hasFocus());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QVERIFY(c.PutInBtn->hasFocus());
  // The dialog was shown without exec, so reject closes it here.
  f.reject();
}

// Each row opens the field with bounds lo to hi on a display text, then records the checked mode
// and what its area shows at the first showing, and accepts.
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
  // 75 is above the upper bound 59, so the spin edit shows 59 and accepting gives "59".
  QTest::newRow("one value above the bounds shows the bound") << "Když nastane: 75" << 0 << 59 << "ConcreteBtn"
                                                              << "59"
                                                              << "59";
  // 0 is below the lower bound 1, so both the shown value and the result become 1.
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
  // List elements are neither bounded nor simplified: 75 stays above 59, and "5-5" is not turned
  // into "5".
  QTest::newRow("list elements stay as they are") << "Když nastane: 75,5-5" << 0 << 59 << "ManyValuesBtn"
                                                  << "75|5-5"
                                                  << "75,5-5";
  // A lone interval has no single-value form, so it opens in the several-values mode with one
  // element.
  QTest::newRow("a single interval is a list") << "Když nastane: 5-9" << 0 << 59 << "ManyValuesBtn"
                                               << "5-9"
                                               << "5-9";
  // No branch of the callback records a shown value in this mode, hence the empty expectation;
  // accepting gives "*".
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
  // watchdog.fired is checked after exec returns, so a run that ends some other way than through
  // the callback's click fails there.
  Watchdog watchdog;
  ScheduleFieldDialog f;
  const ScheduleFieldControls c(f);
  // The row's display text is passed as UTF-8 because open takes a const char* that goes through
  // cp.
  open(f, display.toUtf8().constData(), {lo, hi});
  QString seenShown;
  QString seenMode;
  // The callback only records what it sees; the comparisons happen after exec returns. The click
  // on Button7 is what ends exec with Accepted.
  WhenShown<ScheduleFieldDialog> user(Once, ActivateFirst, [&](ScheduleFieldDialog*) {
    for (QRadioButton* b : {c.UnNecessaryBtn, c.ConcreteBtn, c.RepeatelyBtn, c.ManyValuesBtn})
      if (b->isChecked()) seenMode = b->objectName();
    // At most one mode is checked, so at most one of these three lines sets seenShown.
    if (c.ConcreteBtn->isChecked()) seenShown = shownText(c.ConcreteSpin);
    if (c.RepeatelyBtn->isChecked()) seenShown = shownText(c.RepeatSpin);
    if (c.ManyValuesBtn->isChecked()) seenShown = items(c.ListValues).join(QLatin1Char('|'));
    QTest::mouseClick(c.Button7, Qt::LeftButton);
  });
  // A dialog that never accepted, or never ran the callback, fails here before any of the recorded
  // values is compared.
  QCOMPARE(f.exec(), int(QDialog::Accepted));
  QVERIFY(!watchdog.fired);
  QCOMPARE(seenMode, mode);
  QCOMPARE(seenShown, shown);
  // item().Expression holds what the dialog composed from the checked mode on accepting.
  QCOMPARE(QString::fromStdString(f.item().Expression), result);
}

void TimerCmdFormTest::openingOnKdykolivShowsOnlyTheBoldPanel() {
  ScheduleFieldDialog f;
  const ScheduleFieldControls c(f);
  open(f, "Kdykoliv");
  f.show();
  QVERIFY(QTest::qWaitForWindowExposed(&f));
  // Of the four stacked areas, only the one for "Kdykoliv" is visible.
  QCOMPARE(visibleArea(&f), QStringLiteral("UnNecessary"));
  // Unlike the several-values mode with an empty list, this mode leaves "Zavřít" enabled.
  QVERIFY(c.Button7->isEnabled());
  // Each mode shows its own area only.
  const std::pair<QRadioButton*, QString> modes[] = {{c.ConcreteBtn, QStringLiteral("ConcreteValue")},
                                                     {c.RepeatelyBtn, QStringLiteral("Repeately")},
                                                     {c.ManyValuesBtn, QStringLiteral("ManyValues")},
                                                     {c.UnNecessaryBtn, QStringLiteral("UnNecessary")}};
  // The table ends with the mode the dialog opened in, so switching back to a mode already visited
  // is checked too.
  for (const auto& [button, area] : modes) {
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(visibleArea(&f), area);
  }
  f.reject();
}

void TimerCmdFormTest::raisingTheRepeatSpinComposesTheNewRepeat() {
  Watchdog watchdog;
  ScheduleFieldDialog f;
  const ScheduleFieldControls c(f);
  open(f, "Každých: 15");
  WhenShown<ScheduleFieldDialog> arrows(Once, ActivateFirst, [&](ScheduleFieldDialog*) {
    c.RepeatSpin->setFocus(Qt::MouseFocusReason);
    for (int i = 0; i < 5; ++i) QTest::keyClick(c.RepeatSpin, Qt::Key_Up);
    QTest::mouseClick(c.Button7, Qt::LeftButton);
  });
  QCOMPARE(f.exec(), int(QDialog::Accepted));
  QCOMPARE(f.item().Expression, std::string("*/20"));

  // Typing the number and accepting with Enter composes the same way.
  open(f, "Každých: 15");
  WhenShown<ScheduleFieldDialog> typing(Once, ActivateFirst, [&](ScheduleFieldDialog*) {
    typeInto(c.RepeatSpin, QStringLiteral("20"));
    // Return goes to the spin edit that still holds the focus, and the default button accepts.
    QTest::keyClick(c.RepeatSpin, Qt::Key_Return);
  });
  QCOMPARE(f.exec(), int(QDialog::Accepted));
  QCOMPARE(f.item().Expression, std::string("*/20"));

  // Choosing "Opakovaně" on a field shown as "Kdykoliv" starts from the lower bound.
  const std::pair<Opening, std::string> fields[] = {{{0, 59}, "*/0"}, {{1, 31}, "*/1"}};
  for (const auto& [bounds, expected] : fields) {
    open(f, "Kdykoliv", bounds);
    // A new WhenShown is made for each opening, because each one is set to act once.
    WhenShown<ScheduleFieldDialog> choosing(Once, ActivateFirst, [&](ScheduleFieldDialog*) {
      QTest::mouseClick(c.RepeatelyBtn, Qt::LeftButton);
      QTest::mouseClick(c.Button7, Qt::LeftButton);
    });
    QCOMPARE(f.exec(), int(QDialog::Accepted));
    QCOMPARE(f.item().Expression, expected);
  }
  QVERIFY(!watchdog.fired);
}

void TimerCmdFormTest::weekdaysOfferNoRepeatButOpenARepeatField() {
  Watchdog watchdog;
  ScheduleFieldDialog f;
  const ScheduleFieldControls c(f);
  open(f, "Každých: 2", {1, 7});
  // offered starts true and checked starts false, so if the callback never ran both checks after
  // exec fail instead of passing on their initial values.
  bool offered = true;
  bool checked = false;
  QString shown;
  WhenShown<ScheduleFieldDialog> user(Once, ActivateFirst, [&](ScheduleFieldDialog*) {
    offered = c.RepeatelyBtn->isEnabled();
    checked = c.RepeatelyBtn->isChecked();
    shown = shownText(c.RepeatSpin);
    QTest::mouseClick(c.Button7, Qt::LeftButton);
  });
  QCOMPARE(f.exec(), int(QDialog::Accepted));
  QVERIFY(!offered);
  QVERIFY(checked);
  QCOMPARE(shown, QStringLiteral("2"));
  // The disabled repeat mode still composes its expression as usual when it is the checked mode.
  QCOMPARE(f.item().Expression, std::string("*/2"));

  // With another mode checked, a click on the disabled "Opakovaně" does nothing.
  open(f, "Když nastane: 3", {1, 7});
  f.show();
  // The button is disabled, so the click changes neither the checked mode nor the visible area.
  QTest::mouseClick(c.RepeatelyBtn, Qt::LeftButton);
  QVERIFY(c.ConcreteBtn->isChecked());
  QCOMPARE(visibleArea(&f), QStringLiteral("ConcreteValue"));
  f.reject();
  QVERIFY(!watchdog.fired);
}

void TimerCmdFormTest::textWithoutFormKeepsTheModeItHad() {
  ScheduleFieldDialog f;
  const ScheduleFieldControls c(f);
  open(f, "Každých: 4");
  // The text gives readDisplayText no recognised form; the mode from the previous opening stays,
  // while the reset clears what its area held.
  open(f, "Neznámý text");
  QVERIFY(c.RepeatelyBtn->isChecked());
  QCOMPARE(visibleArea(&f), QStringLiteral("Repeately"));
  // The texts were cleared by the reset: the repeat starts over at the lower bound.
  QCOMPARE(shownText(c.RepeatSpin), QStringLiteral("0"));
  // An empty display text is handled like unrecognised text and leaves the mode as it was.
  open(f, "");
  QVERIFY(c.RepeatelyBtn->isChecked());
}

void TimerCmdFormTest::putInAddsIntervalsAndValuesAtTheEnd() {
  ScheduleFieldDialog f;
  const ScheduleFieldControls c(f);
  open(f, "Kdykoliv", {0, 59});
  f.show();
  QVERIFY(QTest::qWaitForWindowActive(&f));
  // The list starts empty after "Kdykoliv", so Interval is the default input and "Zavřít" stays
  // disabled until something is put in.
  QTest::mouseClick(c.ManyValuesBtn, Qt::LeftButton);
  QVERIFY(c.IntervalBtn->isChecked());
  QCOMPARE(c.StartLbl->text(), QStringLiteral("Začátek"));
  QVERIFY(c.EndValue->isVisible());
  QVERIFY(!c.Button7->isEnabled());

  // Interval 10 to 20.
  typeInto(c.EndValue, QStringLiteral("20"));
  typeInto(c.StartValue, QStringLiteral("10"));
  // Putting in appends the element, returns the focus to the start, resets the start to the lower
  // bound 0 and the end to the upper bound 59, and enables "Zavřít" now that the list is no longer
  // empty.
  QTest::mouseClick(c.PutInBtn, Qt::LeftButton);
  QCOMPARE(items(c.ListValues), QStringList{QStringLiteral("10-20")});
  QVERIFY(c.StartValue->hasFocus());
  QCOMPARE(shownText(c.StartValue), QStringLiteral("0"));
  QCOMPARE(shownText(c.EndValue), QStringLiteral("59"));
  QVERIFY(c.Button7->isEnabled());

  // An interval from 5 to 5 is the value 5.
  typeInto(c.StartValue, QStringLiteral("5"));
  typeInto(c.EndValue, QStringLiteral("5"));
  QTest::mouseClick(c.PutInBtn, Qt::LeftButton);

  // "Hodnota" puts in the start alone, whatever the hidden end holds; twice is twice.
  QTest::mouseClick(c.ValueBtn, Qt::LeftButton);
  QCOMPARE(c.StartLbl->text(), QStringLiteral("Termín"));
  QVERIFY(!c.EndValue->isVisible());
  QVERIFY(!c.EndLbl->isVisible());
  // The hidden end is set directly to 33 to show that Value mode ignores it.
  c.EndValue->setValue(33);
  typeInto(c.StartValue, QStringLiteral("7"));
  QTest::mouseClick(c.PutInBtn, Qt::LeftButton);
  // The same value put in twice stays twice; duplicates are not removed.
  typeInto(c.StartValue, QStringLiteral("7"));
  QTest::mouseClick(c.PutInBtn, Qt::LeftButton);
  // An earlier, overlapping value is not merged and nothing is sorted.
  typeInto(c.StartValue, QStringLiteral("3"));
  QTest::mouseClick(c.PutInBtn, Qt::LeftButton);

  const QStringList expected{QStringLiteral("10-20"), QStringLiteral("5"), QStringLiteral("7"), QStringLiteral("7"),
                             QStringLiteral("3")};
  QCOMPARE(items(c.ListValues), expected);
  // The list view gives each element a trailing comma, while the accepted expression at the next
  // check has none.
  QCOMPARE(listText(c), std::string("10-20,5,7,7,3,"));
  QCOMPARE(shownText(c.StartValue), QStringLiteral("0"));
  QTest::mouseClick(c.Button7, Qt::LeftButton);
  // The dialog was shown with show, not exec, so the click only sets result(); the next line
  // checks it.
  QCOMPARE(f.item().Expression, std::string("10-20,5,7,7,3"));
  QCOMPARE(f.result(), int(QDialog::Accepted));
}

void TimerCmdFormTest::endNeverBelowStart() {
  ScheduleFieldDialog f;
  const ScheduleFieldControls c(f);
  open(f, "Když nastane: 1,2", {1, 31});
  f.show();
  QVERIFY(QTest::qWaitForWindowActive(&f));
  // The field is bounded 1 to 31; the end holds 20 and a start of 12 stays below it.
  typeInto(c.EndValue, QStringLiteral("20"));
  typeInto(c.StartValue, QStringLiteral("12"));
  // Tab leaves the start, which is the moment the end is compared with it; 12 is below 20, so the
  // end stays.
  QTest::keyClick(c.StartValue, Qt::Key_Tab);
  QCOMPARE(shownText(c.EndValue), QStringLiteral("20"));
  // The start raised above the end takes the end with it once the start is left.
  typeInto(c.StartValue, QStringLiteral("25"));
  QTest::keyClick(c.StartValue, Qt::Key_Tab);
  QCOMPARE(shownText(c.EndValue), QStringLiteral("25"));
  // The end set below the start comes back to the start, with the arrows as with keys.
  c.EndValue->setFocus(Qt::MouseFocusReason);
  // Down would take the end to 24, below the start of 25, so it comes back to 25.
  QTest::keyClick(c.EndValue, Qt::Key_Down);
  QCOMPARE(shownText(c.EndValue), QStringLiteral("25"));
  // A typed 3 is brought back up to the start of 25 once Tab leaves the end.
  typeInto(c.EndValue, QStringLiteral("3"));
  QTest::keyClick(c.EndValue, Qt::Key_Tab);
  QCOMPARE(shownText(c.EndValue), QStringLiteral("25"));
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
  // An end of 75 on a field bounded 0 to 23 is bounded to 23 when put in, giving "8-23".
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
  ScheduleFieldDialog f;
  const ScheduleFieldControls c(f);
  open(f, "Kdykoliv", {lo, hi});
  f.show();
  QVERIFY(QTest::qWaitForWindowActive(&f));
  QTest::mouseClick(c.ManyValuesBtn, Qt::LeftButton);
  QVERIFY(c.IntervalBtn->isChecked());
  typeInto(c.StartValue, start);
  // The end is typed key by key after the start; while it is typed it shows exactly the keys.
  c.EndValue->setFocus(Qt::TabFocusReason);
  // Selecting everything first makes the first key replace what the end held.
  c.EndValue->selectAll();
  QString typed;
  // After every key the end shows exactly the typed prefix and the start is untouched, so no
  // raising or bounding happens while typing; for "12" against a start of 30, "1" stays shown.
  for (const QChar key : end) {
    QTest::keyClick(c.EndValue, key.toLatin1());
    typed += key;
    QCOMPARE(shownText(c.EndValue), typed);
    QCOMPARE(shownText(c.StartValue), start);
  }
  // Only the put-in applies the end rules to what was typed, which the rows' element column
  // reflects.
  QTest::mouseClick(c.PutInBtn, Qt::LeftButton);
  QCOMPARE(items(c.ListValues), QStringList{element});
  QCOMPARE(listText(c), element.toStdString() + ",");

  // The same with the keyboard alone: Tab from the end to "->" and Space.
  typeInto(c.StartValue, start);
  QTest::keyClick(c.StartValue, Qt::Key_Tab);
  QVERIFY(c.EndValue->hasFocus());
  c.EndValue->selectAll();
  for (const QChar key : end) QTest::keyClick(c.EndValue, key.toLatin1());
  // Tab from the end reaches "->", as in the focus order checked earlier, and Space presses it.
  QTest::keyClick(c.EndValue, Qt::Key_Tab);
  QVERIFY(c.PutInBtn->hasFocus());
  QTest::keyClick(c.PutInBtn, Qt::Key_Space);
  // The second element equals the first and is appended, not merged, giving two copies.
  QCOMPARE(items(c.ListValues), (QStringList{element, element}));
  f.reject();
}

void TimerCmdFormTest::putOutTakesAnElementBackIntoTheSpinEdits() {
  ScheduleFieldDialog f;
  const ScheduleFieldControls c(f);
  open(f, "Když nastane: 15,25,5,10-20", {0, 59});
  f.show();
  QVERIFY(QTest::qWaitForWindowActive(&f));
  // Nothing is selected after opening, so "<-" starts disabled.
  QVERIFY(!c.PutOutBtn->isEnabled());

  // Row 2 holds "5" in the list "15,25,5,10-20".
  clickRow(c.ListValues, 2);
  QVERIFY(c.PutOutBtn->isEnabled());
  // Taking out a single value switches to Value mode, puts 5 in the start, clears the selection so
  // "<-" is disabled again, and focuses the start.
  QTest::mouseClick(c.PutOutBtn, Qt::LeftButton);
  QCOMPARE(items(c.ListValues), (QStringList{QStringLiteral("15"), QStringLiteral("25"), QStringLiteral("10-20")}));
  QCOMPARE(listText(c), std::string("15,25,10-20,"));
  QVERIFY(c.ValueBtn->isChecked());
  QCOMPARE(shownText(c.StartValue), QStringLiteral("5"));
  QVERIFY(!c.EndValue->isVisible());
  QVERIFY(!c.PutOutBtn->isEnabled());
  // The selection is cleared after the removal; otherwise "<-" would stay enabled.
  QVERIFY(!c.ListValues->selectionModel()->hasSelection());
  QVERIFY(c.StartValue->hasFocus());

  // Row 2 now holds "10-20", so taking it out switches to Interval mode with both ends filled.
  clickRow(c.ListValues, 2);
  QTest::mouseClick(c.PutOutBtn, Qt::LeftButton);
  QVERIFY(c.IntervalBtn->isChecked());
  QCOMPARE(shownText(c.StartValue), QStringLiteral("10"));
  QCOMPARE(shownText(c.EndValue), QStringLiteral("20"));
  QCOMPARE(listText(c), std::string("15,25,"));

  // Put back in, it goes to the end of the list.
  QTest::mouseClick(c.PutInBtn, Qt::LeftButton);
  QCOMPARE(listText(c), std::string("15,25,10-20,"));

  // The first element, and the last one left in the list.
  clickRow(c.ListValues, 0);
  QTest::mouseClick(c.PutOutBtn, Qt::LeftButton);
  QCOMPARE(listText(c), std::string("25,10-20,"));
  QCOMPARE(shownText(c.StartValue), QStringLiteral("15"));
  clickRow(c.ListValues, 0);
  QTest::mouseClick(c.PutOutBtn, Qt::LeftButton);
  clickRow(c.ListValues, 0);
  QTest::mouseClick(c.PutOutBtn, Qt::LeftButton);
  // An empty list disables "Zavřít", as it did when the list was built up from nothing.
  QCOMPARE(listText(c), std::string());
  QVERIFY(!c.Button7->isEnabled());

  // An element out of the bounds comes back bounded.
  open(f, "Když nastane: 50-75", {0, 23});
  clickRow(c.ListValues, 0);
  QTest::mouseClick(c.PutOutBtn, Qt::LeftButton);
  // Both ends are bounded to 23 when the element comes back, so the interval shows 23 to 23.
  QCOMPARE(shownText(c.StartValue), QStringLiteral("23"));
  QCOMPARE(shownText(c.EndValue), QStringLiteral("23"));
  f.reject();
}

void TimerCmdFormTest::emptyListDisablesZavritAndSwitchingModesKeepsEachText() {
  Watchdog watchdog;
  ScheduleFieldDialog f;
  const ScheduleFieldControls c(f);
  open(f, "Když nastane: 30", {0, 59});
  f.show();
  QVERIFY(QTest::qWaitForWindowActive(&f));

  // One value 30 from the opening; repeat 15 typed; then an empty list.
  QTest::mouseClick(c.RepeatelyBtn, Qt::LeftButton);
  typeInto(c.RepeatSpin, QStringLiteral("15"));
  QTest::mouseClick(c.ManyValuesBtn, Qt::LeftButton);
  // Entering the several-values mode with an empty list disables "Zavřít".
  QVERIFY(!c.Button7->isEnabled());
  // Enter does not accept past a disabled "Zavřít".
  c.StartValue->setFocus(Qt::OtherFocusReason);
  // Return with "Zavřít" disabled leaves the dialog open, which isVisible confirms.
  QTest::keyClick(c.StartValue, Qt::Key_Return);
  QVERIFY(f.isVisible());

  // Each mode's area keeps its own value across switches: 30 and 15 come back unchanged.
  QTest::mouseClick(c.ConcreteBtn, Qt::LeftButton);
  QVERIFY(c.Button7->isEnabled());
  QCOMPARE(shownText(c.ConcreteSpin), QStringLiteral("30"));
  QTest::mouseClick(c.RepeatelyBtn, Qt::LeftButton);
  QCOMPARE(shownText(c.RepeatSpin), QStringLiteral("15"));

  // An element put in survives a switch through "Kdykoliv" and back.
  QTest::mouseClick(c.ManyValuesBtn, Qt::LeftButton);
  QTest::mouseClick(c.ValueBtn, Qt::LeftButton);
  typeInto(c.StartValue, QStringLiteral("8"));
  QTest::mouseClick(c.PutInBtn, Qt::LeftButton);
  QTest::mouseClick(c.UnNecessaryBtn, Qt::LeftButton);
  QTest::mouseClick(c.ManyValuesBtn, Qt::LeftButton);
  // The list holds only "8", so "Zavřít" is enabled again in this mode.
  QCOMPARE(items(c.ListValues), QStringList{QStringLiteral("8")});
  QVERIFY(c.Button7->isEnabled());

  // The list is not part of a one-value result.
  QTest::mouseClick(c.ConcreteBtn, Qt::LeftButton);
  QTest::mouseClick(c.Button7, Qt::LeftButton);
  QCOMPARE(f.item().Expression, std::string("30"));
  QVERIFY(!watchdog.fired);
}

void TimerCmdFormTest::typedValueOutsideTheBoundsIsBoundedWhenZavritIsClicked() {
  Watchdog watchdog;
  ScheduleFieldDialog f;
  const ScheduleFieldControls c(f);
  open(f, "Když nastane: 3", {1, 12});
  WhenShown<ScheduleFieldDialog> user(Once, ActivateFirst, [&](ScheduleFieldDialog*) {
    // 40 is typed into a field bounded 1 to 12 and stays unbounded until the focus leaves the spin
    // edit.
    typeInto(c.ConcreteSpin, QStringLiteral("40"));
    // The click takes the focus from the spin edit first, which brings the number into the bounds.
    QTest::mouseClick(c.Button7, Qt::LeftButton);
  });
  QCOMPARE(f.exec(), int(QDialog::Accepted));
  QCOMPARE(f.item().Expression, std::string("12"));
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
  // -4 below the lower bound 0 becomes "0".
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
  ScheduleFieldDialog f;
  const ScheduleFieldControls c(f);
  open(f, display.toUtf8().constData(), {lo, hi});
  WhenShown<ScheduleFieldDialog> user(Once, ActivateFirst, [&](ScheduleFieldDialog* d) {
    // The spin edit to type into is looked up by the object name given in the row.
    auto* field = d->findChild<SpinEdit*>(spin);
    typeInto(field, typed);
    // Enter in the field ends the editor through its default button, without the field losing the focus.
    QTest::keyClick(field, Qt::Key_Return);
  });
  QCOMPARE(f.exec(), int(QDialog::Accepted));
  QVERIFY(!watchdog.fired);
  QCOMPARE(QString::fromStdString(f.item().Expression), result);
}

void TimerCmdFormTest::stornoEscAndCloseBoxLeaveTheResult() {
  Watchdog watchdog;
  ScheduleFieldDialog f;
  const ScheduleFieldControls c(f);
  open(f, "Když nastane: 9");
  WhenShown<ScheduleFieldDialog> accepting(Once, ActivateFirst,
                                         [&](ScheduleFieldDialog*) { QTest::mouseClick(c.Button7, Qt::LeftButton); });
  QCOMPARE(f.exec(), int(QDialog::Accepted));
  QCOMPARE(f.item().Expression, std::string("9"));

  // Three ways to cancel: a click on "Storno", Escape sent to the focus widget, and closing the
  // window as a window manager would.
  const std::function<void(ScheduleFieldDialog*)> cancels[] = {
      [&](ScheduleFieldDialog*) { QTest::mouseClick(c.Button6, Qt::LeftButton); },
      [&](ScheduleFieldDialog*) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); },
      [&](ScheduleFieldDialog* d) { QVERIFY(closeAsWindowManager(d)); },
  };
  for (const auto& cancel : cancels) {
    open(f, "Když nastane: 9");
    // What the user changed in the editor is not taken.
    WhenShown<ScheduleFieldDialog> cancelling(Once, ActivateFirst, [&, cancel](ScheduleFieldDialog* d) {
      QTest::mouseClick(c.UnNecessaryBtn, Qt::LeftButton);
      cancel(d);
    });
    // Each cancel ends exec with Rejected and hides the dialog.
    QCOMPARE(f.exec(), int(QDialog::Rejected));
    QVERIFY(!f.isVisible());
  }
  // ResultText is the one the last opening loaded; the job dialog does not read it after a cancel.
  QCOMPARE(f.item().Expression, std::string("9"));
  QVERIFY(!watchdog.fired);
}

void TimerCmdFormTest::boundsStayAcrossOpenings() {
  ScheduleFieldDialog f;
  const ScheduleFieldControls c(f);
  // setField alone, with no load, already sets the bounds 1 to 31 and puts each spin edit at a
  // bound.
  f.setField(ScheduleField::Days);
  // The one-value, repeat and start spins show the lower bound 1, and the end shows the upper
  // bound 31.
  QCOMPARE(shownText(c.ConcreteSpin), QStringLiteral("1"));
  QCOMPARE(shownText(c.RepeatSpin), QStringLiteral("1"));
  QCOMPARE(shownText(c.StartValue), QStringLiteral("1"));
  QCOMPARE(shownText(c.EndValue), QStringLiteral("31"));
  // Two openings in a row must give the same bounds and values, so a second load keeps 1 to 31 and
  // does not shift them.
  for (int opening = 0; opening < 2; ++opening) {
    f.load({ScheduleField::Days, "99"});
    for (SpinEdit* spin : {c.ConcreteSpin, c.RepeatSpin, c.StartValue, c.EndValue}) {
      QCOMPARE(spin->minimum(), 1);
      QCOMPARE(spin->maximum(), 31);
    }
    // 99 is above 31 and is shown bounded to 31 on each opening.
    QCOMPARE(shownText(c.ConcreteSpin).toStdString(), std::string("31"));
  }
  // An opening on an expression without a display text clears the values to the lower bound and leaves
  // the mode.
  f.load({ScheduleField::Days, ""});
  QVERIFY(c.ConcreteBtn->isChecked());
  QCOMPARE(shownText(c.ConcreteSpin).toStdString(), std::string("1"));
  QCOMPARE(shownText(c.RepeatSpin), QStringLiteral("1"));
  QCOMPARE(listText(c), std::string());
  QVERIFY(c.IntervalBtn->isChecked());
}

void TimerCmdFormTest::focusGoesToTheCheckedModeWhenShown() {
  Watchdog watchdog;
  ScheduleFieldDialog f;
  const ScheduleFieldControls c(f);
  open(f, "Každých: 5");
  QWidget* focused = nullptr;
  WhenShown<ScheduleFieldDialog> user(Once, ActivateFirst, [&](ScheduleFieldDialog*) {
    // The focus widget is read at the first showing, before any key, to see where the dialog put
    // it.
    focused = QApplication::focusWidget();
    // The arrow keys move among the modes from there; the one-value text was cleared by the opening.
    QTest::keyClick(focused, Qt::Key_Up);
    QTest::mouseClick(c.Button7, Qt::LeftButton);
  });
  QCOMPARE(f.exec(), int(QDialog::Accepted));
  // The focus started on the button of the mode the opening checked, the repeat mode for "Každých:
  // 5".
  QCOMPARE(focused, static_cast<QWidget*>(c.RepeatelyBtn));
  QVERIFY(c.ConcreteBtn->isChecked());
  // The one-value mode reached with the arrow key gives the cleared value on the 0 to 59 field,
  // "0".
  QCOMPARE(f.item().Expression, std::string("0"));
  QVERIFY(!watchdog.fired);
}

// QTEST_MAIN builds the application object and runs every test slot of the class.
QTEST_MAIN(TimerCmdFormTest)
#include "schedule_field_dialog_test.moc"
