// "Nastavení MFTP": its form, its keys, the ranges of the page and the interval, loading a job and how it
// ends.

#include "jobs/mftp_job_dialog.h"

#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <limits>

#include "gui_test_support.h"
#include "test_support.h"
#include "widgets/spin_edit.h"

using namespace orv;
using namespace orv::guitest;
using orv::test::cp;

namespace {

// Owns one dialog and reaches its child widgets by the object names the tests also get back from
// tabWalk, so every test starts from a fresh form. "Button7" is the accepting button and "Button6"
// the cancelling one; formLayout checks their captions.
struct Dialog {
  MftpJobDialog Form;

  QLineEdit* name() { return child<QLineEdit>(Form, "SettingName"); }
  SpinEdit* page() { return child<SpinEdit>(Form, "PageNo"); }
  SpinEdit* interval() { return child<SpinEdit>(Form, "Delay"); }
  QPushButton* accept() { return child<QPushButton>(Form, "Button7"); }
  QPushButton* cancel() { return child<QPushButton>(Form, "Button6"); }
  // Keyboard focus and Alt accelerators reach only the active window, so each test that types
  // checks the result of this wait before sending keys.
  bool showActive() {
    Form.show();
    Form.activateWindow();
    return QTest::qWaitForWindowActive(&Form);
  }
};

}  // namespace

class AddMftpFormTest : public QObject {
  Q_OBJECT
private slots:
  void formLayout();
  void startValues();
  void tabOrderAndAccelerators();
  void nameDecidesAcceptance();
  void nameTheFileCannotCarryIsRefused_data();
  void nameTheFileCannotCarryIsRefused();
  void typedValuesBroughtIntoRange_data();
  void typedValuesBroughtIntoRange();
  void arrowsStopAtBounds_data();
  void arrowsStopAtBounds();
  void loadJob_data();
  void loadJob();
  void endings_data();
  void endings();
  void enterInANumberFieldStoresTheBoundedValue_data();
  void enterInANumberFieldStoresTheBoundedValue();
  void jobAsTyped();
  void screenshot();
};

void AddMftpFormTest::formLayout() {
  Dialog d;
  QVERIFY(d.showActive());
  MftpJobDialog& form = d.Form;

  QCOMPARE(form.windowTitle(), QStringLiteral("Nastavení MFTP"));
  QVERIFY(form.isModal());
  // A dialog frame: fixed size, no minimize or maximize box.
  QCOMPARE(form.minimumSize(), form.maximumSize());
  // Only a lower bound on the size is checked, so a larger platform font may make the dialog
  // bigger; on failure the message prints the size, for example "402x131".
  QVERIFY2(form.width() >= 402 && form.height() >= 131,
           qPrintable(QStringLiteral("%1x%2").arg(form.width()).arg(form.height())));
  QVERIFY(!(form.windowFlags() & Qt::WindowMinimizeButtonHint));
  QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
  QCOMPARE(form.font().pointSize(), 8);

  QVERIFY(d.name() && d.page() && d.interval());
  QCOMPARE(d.accept()->text(), QStringLiteral("Zavřít"));
  QCOMPARE(d.cancel()->text(), QStringLiteral("Storno"));
  QVERIFY(d.accept()->isDefault());

  const QList<QPair<const char*, QString>> labels{
      {"Label1", "&Název"}, {"Label2", "&Stránka"}, {"Label3", "&Interval"}};
  for (const auto& [name, text] : labels) {
    QVERIFY2(child<QLabel>(form, name), name);
    QCOMPARE(child<QLabel>(form, name)->text(), text);
  }
  // Only "&Stránka" has a buddy; the other two labels show a mnemonic that moves focus nowhere,
  // which tabOrderAndAccelerators checks with the keyboard.
  QCOMPARE(child<QLabel>(form, "Label1")->buddy(), nullptr);
  QCOMPARE(child<QLabel>(form, "Label2")->buddy(), d.page());
  QCOMPARE(child<QLabel>(form, "Label3")->buddy(), nullptr);

  // The name in a panel across the top; "Stránka" left and "Interval" right in a second panel; the two
  // buttons at the bottom right.
  auto* panel1 = child<QFrame>(form, "Panel1");
  auto* panel2 = child<QFrame>(form, "Panel2");
  QVERIFY(panel1 && panel2);
  QVERIFY(panel1->isAncestorOf(d.name()));
  QVERIFY(panel2->isAncestorOf(d.page()) && panel2->isAncestorOf(d.interval()));
  QVERIFY(panel1->geometry().bottom() < panel2->geometry().top());
  // geometry() is relative to each widget's own parent, and the fields sit inside different
  // panels, so every rectangle is mapped into form coordinates before any two are compared.
  const auto at = [&](QWidget* w) { return QRect(w->mapTo(&form, QPoint()), w->size()); };
  QVERIFY(at(d.page()).right() < at(child<QLabel>(form, "Label3")).left());
  QVERIFY(at(child<QLabel>(form, "Label3")).right() < at(d.interval()).left());
  QVERIFY(at(d.accept()).top() > panel2->geometry().bottom());
  QVERIFY(at(d.accept()).right() < at(d.cancel()).left());
  // With the minimum width of 402, the right edge of "Storno" must lie beyond 301, in the last
  // quarter of the form.
  QVERIFY(at(d.cancel()).right() > form.width() * 3 / 4);

  QString problem;
  // Each group of neighbours is checked on its own; the helper fills problem, and the message
  // prints it when a group fails.
  QVERIFY2(laidOutCleanly({child<QLabel>(form, "Label1"), d.name()}, &form, &problem), qPrintable(problem));
  QVERIFY2(laidOutCleanly({child<QLabel>(form, "Label2"), d.page(), child<QLabel>(form, "Label3"), d.interval()}, &form,
                          &problem),
           qPrintable(problem));
  QVERIFY2(laidOutCleanly({panel1, panel2, d.accept(), d.cancel()}, &form, &problem), qPrintable(problem));
}

// Both number fields start at their minimums, and "Zavřít" starts disabled because the name is
// empty.
void AddMftpFormTest::startValues() {
  Dialog d;
  QVERIFY(d.showActive());
  QVERIFY(d.name()->text().isEmpty());
  QCOMPARE(d.page()->text(), QStringLiteral("100"));
  QCOMPARE(d.interval()->text(), QStringLiteral("1"));
  QCOMPARE(d.page()->minimum(), 100);
  QCOMPARE(d.page()->maximum(), 899);
  QCOMPARE(d.interval()->minimum(), 1);
  QCOMPARE(d.interval()->maximum(), 5000);
  QVERIFY(!d.accept()->isEnabled());
}

void AddMftpFormTest::tabOrderAndAccelerators() {
  Dialog d;
  QVERIFY(d.showActive());
  MftpJobDialog& form = d.Form;
  QCOMPARE(form.focusWidget(), d.name());
  // While the name is empty "Zavřít" is disabled, so the walk skips Button7. After a name is typed
  // it comes right after Delay, and the fifth Tab wraps round to SettingName.
  QCOMPARE(tabWalk(&form, 3), QStringList({"PageNo", "Delay", "Button6"}));
  typeInto(d.name(), QStringLiteral("Titulky"));
  QCOMPARE(tabWalk(&form, 5), QStringList({"PageNo", "Delay", "Button7", "Button6", "SettingName"}));
  // The walk starts on SettingName, where the previous walk ended; going backwards it meets
  // Button6 before Button7.
  QCOMPARE(tabWalk(&form, 2, true), QStringList({"Button6", "Button7"}));

  // Only "&Stránka" takes the user to its field.
  d.interval()->setFocus();
  press(&form, Qt::Key_S, Qt::AltModifier);
  QCOMPARE(form.focusWidget(), d.page());
  press(&form, Qt::Key_I, Qt::AltModifier);
  QCOMPARE(form.focusWidget(), d.page());
  press(&form, Qt::Key_N, Qt::AltModifier);
  QCOMPARE(form.focusWidget(), d.page());
}

void AddMftpFormTest::nameDecidesAcceptance() {
  Dialog d;
  QVERIFY(d.showActive());
  typeInto(d.name(), QStringLiteral("T"));
  QVERIFY(d.accept()->isEnabled());
  QTest::keyClick(d.name(), Qt::Key_Backspace);
  QVERIFY(!d.accept()->isEnabled());
  // A blank is a name.
  QTest::keyClick(d.name(), Qt::Key_Space);
  QVERIFY(d.accept()->isEnabled());
  // The numbers play no part.
  typeInto(d.page(), QString());
  typeInto(d.interval(), QStringLiteral("-"));
  QVERIFY(d.accept()->isEnabled());
  // Clearing the name disables "Zavřít" again, even with a valid page typed after it.
  typeInto(d.name(), QString());
  typeInto(d.page(), QStringLiteral("250"));
  QVERIFY(!d.accept()->isEnabled());
}

// Each refused name is one character too long or too odd. With the last character removed it
// becomes valid: "Titulky;" becomes "Titulky", and 1000 't's become the allowed 999.
void AddMftpFormTest::nameTheFileCannotCarryIsRefused_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("message");
  QTest::newRow("semicolon") << "Titulky;"
                             << "Název nesmí obsahovat středník.";
  QTest::newRow("a letter outside the code page")
      << QStringLiteral("Titulky€ℵ") << QStringLiteral("Název nesmí obsahovat znak „ℵ“.");
  QTest::newRow("1000 characters") << QString(1000, QLatin1Char('t')) << "Název smí mít nejvýše 999 znaků.";
}

void AddMftpFormTest::nameTheFileCannotCarryIsRefused() {
  QFETCH(QString, typed);
  QFETCH(QString, message);
  Dialog d;
  QVERIFY(d.showActive());
  // No refusal is shown before anything is typed, so the message compared later comes only from
  // the typed name.
  QCOMPARE(shownRefusal(&d.Form), QString());
  typeInto(d.name(), typed);
  QVERIFY(!d.accept()->isEnabled());
  QCOMPARE(shownRefusal(&d.Form), message);
  // The last character removed: the name can be stored (the euro sign is in the code page).
  d.name()->end(false);
  QTest::keyClick(d.name(), Qt::Key_Backspace);
  QCOMPARE(shownRefusal(&d.Form), QString());
  QVERIFY(d.accept()->isEnabled());
}

// Values outside the range become the nearest bound, an emptied page becomes its minimum, and
// leading zeros go. For example "950" becomes 899 and "-3" becomes 1.
void AddMftpFormTest::typedValuesBroughtIntoRange_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("shown");  // after the focus has left the field

  QTest::newRow("page in range") << "PageNo"
                                 << "250"
                                 << "250";
  QTest::newRow("page above range") << "PageNo"
                                    << "950"
                                    << "899";
  QTest::newRow("page below range") << "PageNo"
                                    << "50"
                                    << "100";
  QTest::newRow("page upper bound") << "PageNo"
                                    << "899"
                                    << "899";
  QTest::newRow("page with leading zero") << "PageNo"
                                          << "0250"
                                          << "250";
  QTest::newRow("page emptied") << "PageNo"
                                << ""
                                << "100";
  QTest::newRow("interval in range") << "Delay"
                                     << "30"
                                     << "30";
  QTest::newRow("interval zero") << "Delay"
                                 << "0"
                                 << "1";
  QTest::newRow("interval above range") << "Delay"
                                        << "6000"
                                        << "5000";
  QTest::newRow("interval upper bound") << "Delay"
                                        << "5000"
                                        << "5000";
  QTest::newRow("interval negative") << "Delay"
                                     << "-3"
                                     << "1";
}

void AddMftpFormTest::typedValuesBroughtIntoRange() {
  QFETCH(QString, field);
  QFETCH(QString, typed);
  QFETCH(QString, shown);
  Dialog d;
  QVERIFY(d.showActive());
  auto* spin = child<SpinEdit>(d.Form, field.toLatin1().constData());
  typeInto(spin, typed);
  // The Tab press takes focus away, which ends the edit; the check below confirms the field really
  // lost focus before its text is read.
  press(&d.Form, Qt::Key_Tab);
  QVERIFY(!spin->hasFocus());
  QCOMPARE(spin->text(), shown);
  // value() must agree with the corrected text, so the bound is applied to the stored number and
  // not only to what is displayed.
  QCOMPARE(spin->value(), shown.toInt());
}

void AddMftpFormTest::arrowsStopAtBounds_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<int>("lower");
  QTest::addColumn<int>("upper");
  QTest::newRow("page") << "PageNo" << 100 << 899;
  QTest::newRow("interval") << "Delay" << 1 << 5000;
}

// Each field starts at its minimum, so Down changes nothing. Up then gives the next value, for
// example 101 for the page. At the typed maximum, Up again changes nothing.
void AddMftpFormTest::arrowsStopAtBounds() {
  QFETCH(QString, field);
  QFETCH(int, lower);
  QFETCH(int, upper);
  Dialog d;
  QVERIFY(d.showActive());
  auto* spin = child<SpinEdit>(d.Form, field.toLatin1().constData());
  spin->setFocus();
  QTest::keyClick(spin, Qt::Key_Down);
  QCOMPARE(spin->text(), QString::number(lower));
  QTest::keyClick(spin, Qt::Key_Up);
  QCOMPARE(spin->text(), QString::number(lower + 1));
  typeInto(spin, QString::number(upper));
  QTest::keyClick(spin, Qt::Key_Up);
  QCOMPARE(spin->text(), QString::number(upper));
}

// Stored values are brought into range when loaded, just as typed ones are. Even the extreme
// integers land on the bounds: the largest int gives page 899 and the smallest gives interval 1.
void AddMftpFormTest::loadJob_data() {
  QTest::addColumn<int>("storedPage");
  QTest::addColumn<int>("storedInterval");
  QTest::addColumn<int>("page");
  QTest::addColumn<int>("interval");

  QTest::newRow("in range") << 250 << 30 << 250 << 30;
  QTest::newRow("bounds") << 899 << 5000 << 899 << 5000;
  QTest::newRow("page above, interval zero") << 950 << 0 << 899 << 1;
  QTest::newRow("page below, interval above") << 99 << 5001 << 100 << 5000;
  QTest::newRow("negative numbers") << -300 << -5 << 100 << 1;
  QTest::newRow("the ends of the integers") << std::numeric_limits<int>::max() << std::numeric_limits<int>::min()
                                            << 899 << 1;
}

void AddMftpFormTest::loadJob() {
  QFETCH(int, storedPage);
  QFETCH(int, storedInterval);
  QFETCH(int, page);
  QFETCH(int, interval);
  Dialog d;
  // The job is loaded before the dialog is shown. The name keeps its leading and trailing blanks
  // exactly, as the next check shows.
  d.Form.load({cp(" Titulky "), storedPage, storedInterval});
  QVERIFY(d.showActive());
  QCOMPARE(d.name()->text(), QStringLiteral(" Titulky "));
  QCOMPARE(d.page()->text(), QString::number(page));
  QCOMPARE(d.interval()->text(), QString::number(interval));
  // A loaded non-empty name enables "Zavřít" without any typing.
  QVERIFY(d.accept()->isEnabled());
}

// The shared helper supplies the rows, with the columns how, acceptable and result that endings
// fetches.
void AddMftpFormTest::endings_data() { addDialogEndings(); }

void AddMftpFormTest::endings() {
  QFETCH(QString, how);
  QFETCH(bool, acceptable);
  QFETCH(int, result);
  Dialog d;
  bool stillOpen = false;
  // exec() blocks in its own event loop, so the simulated user has to act from this callback,
  // which runs once the dialog is shown.
  WhenShown<MftpJobDialog> user(Once, [&](MftpJobDialog*) {
    // A name is all "Zavřít" needs.
    if (acceptable) typeInto(d.name(), QStringLiteral("Titulky"));
    // The ending named by how is tried while the interval field has the focus. If the dialog is
    // still open afterwards, the click on "Storno" lets exec() return.
    endDialog(&d.Form, how, d.interval());
    stillOpen = d.Form.isVisible();
    if (stillOpen) QTest::mouseClick(d.cancel(), Qt::LeftButton);
  });
  const int ended = d.Form.exec();
  // A negative result marks an ending that must leave the dialog open. For example, result -1
  // expects Rejected from the "Storno" click and stillOpen true.
  QCOMPARE(ended, result < 0 ? int(QDialog::Rejected) : result);
  QCOMPARE(stillOpen, result < 0);
}

// Each row expects the changed field to hold its bounded value and the other field its start
// value. For example, a typed page of "950" stores Page 899 and Interval 1.
void AddMftpFormTest::enterInANumberFieldStoresTheBoundedValue_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("typed");
  QTest::addColumn<int>("page");
  QTest::addColumn<int>("interval");
  QTest::newRow("page above range") << "PageNo"
                                    << "950" << 899 << 1;
  QTest::newRow("page emptied") << "PageNo"
                                << "" << 100 << 1;
  QTest::newRow("interval zero") << "Delay"
                                 << "0" << 100 << 1;
  QTest::newRow("interval above range") << "Delay"
                                        << "6000" << 100 << 5000;
}

void AddMftpFormTest::enterInANumberFieldStoresTheBoundedValue() {
  QFETCH(QString, field);
  QFETCH(QString, typed);
  QFETCH(int, page);
  QFETCH(int, interval);
  Dialog d;
  WhenShown<MftpJobDialog> user(Once, ActivateFirst, [&](MftpJobDialog*) {
    typeInto(d.name(), QStringLiteral("Titulky"));
    auto* spin = child<SpinEdit>(d.Form, field.toLatin1().constData());
    typeInto(spin, typed);
    // Enter ends the dialog through "Zavřít" while the field still has the focus.
    QTest::keyClick(spin, Qt::Key_Return);
  });
  // Return ends the dialog while the number field still has focus, so it never loses focus first.
  // The stored values below show that bounding happens on accept as well.
  QCOMPARE(d.Form.exec(), int(QDialog::Accepted));
  QVERIFY(user.waitForCount(1));
  // item() is read after exec() has returned, so it holds what the accepted dialog stored.
  QCOMPARE(d.Form.item().Page, page);
  QCOMPARE(d.Form.item().Interval, interval);
}

void AddMftpFormTest::jobAsTyped() {
  Dialog d;
  WhenShown<MftpJobDialog> user(Once, [&](MftpJobDialog*) {
    typeInto(d.name(), QStringLiteral("  Zpravodajství "));
    // The leading zero in "0250" is dropped, storing 250.
    typeInto(d.page(), QStringLiteral("0250"));
    typeInto(d.interval(), QStringLiteral("30"));
    QTest::mouseClick(d.accept(), Qt::LeftButton);
  });
  const int ended = d.Form.exec();
  QCOMPARE(ended, int(QDialog::Accepted));
  const TMftpCfgItem job = d.Form.item();
  // Both sides go through cp with the same text, so the stored name must keep every blank the user
  // typed.
  QCOMPARE(QString::fromStdString(job.Name), QString::fromStdString(cp("  Zpravodajství ")));
  QCOMPARE(job.Page, 250);
  QCOMPARE(job.Interval, 30);
}

void AddMftpFormTest::screenshot() {
  // For looking at the dialog by eye: ORV_SCREENSHOT_DIR=/some/folder.
  const QString folder = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
  // Without the variable the test is skipped, so normal runs write no files.
  if (folder.isEmpty()) QSKIP("ORV_SCREENSHOT_DIR is not set");
  Dialog d;
  // The page 888 and interval 60 are both inside their ranges, so the picture shows them
  // unchanged.
  d.Form.load({"Titulky", 888, 60});
  QVERIFY(d.showActive());
  // grab() renders the dialog into a pixmap, and save() returns false if the file cannot be
  // written, which fails the test.
  QVERIFY(d.Form.grab().save(QDir(folder).filePath(QStringLiteral("add_mftp_form.png"))));
}

QTEST_MAIN(AddMftpFormTest)
#include "mftp_job_dialog_test.moc"
