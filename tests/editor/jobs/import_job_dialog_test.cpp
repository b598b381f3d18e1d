// "Položka konfigurace importu": its form, its keys, when it lets the user accept (asked of real folders and
// files in a temporary folder), its choosers and how it ends.

#include "jobs/import_job_dialog.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "gui_test_support.h"
#include "prompts/choosers.h"
#include "test_support.h"

using namespace orv;
using namespace orv::guitest;
using orv::test::cp;

namespace {

// A folder tree for the acceptance checks:
//   src/  dst/  file.txt  pages/a.pg  pages/b.pg  dirmask/only.pg/  Česká složka/
class Tree {
public:
  // Seven folders are made, among them "dirmask/only.pg", which mkpath builds with its parent, so
  // that "*.pg" in dirmask matches a folder alone. "a;b" and "with blank @x" are real folders, so
  // the refusal cases turn on the text alone. fromUtf8 keeps the Czech folder name intact.
  Tree() {
    QDir root(m_dir.path());
    for (const char* folder : {"src", "dst", "pages", "dirmask/only.pg", "Česká složka", "a;b", "with blank @x"})
      root.mkpath(QString::fromUtf8(folder));
    // Three files, each holding "page\r\n"; the acceptance cases ask only whether a mask names or
    // matches one of them.
    for (const char* file : {"file.txt", "pages/a.pg", "pages/b.pg"}) {
      QFile f(root.filePath(QString::fromLatin1(file)));
      f.open(QIODevice::WriteOnly);
      f.write("page\r\n");
    }
  }
  // False when QTemporaryDir could not create its folder; acceptance checks this before it uses
  // any path.
  bool isValid() const { return m_dir.isValid(); }
  QString path() const { return m_dir.path(); }
  // "<dir>" in a text stands for the tree's root.
  QString resolve(const QString& text) const {
    // QString::replace changes the string in place, so a local copy leaves the caller's const text
    // alone. With the root at "/tmp/t1", "<dir>/src" becomes "/tmp/t1/src"; a text without
    // "<dir>", such as "", comes back unchanged.
    QString out = text;
    return out.replace(QStringLiteral("<dir>"), m_dir.path());
  }

private:
  // QTemporaryDir removes itself with its contents when Tree is destroyed, so each test that
  // builds a Tree starts from the same tree.
  QTemporaryDir m_dir;
};

// Members are built in declaration order, so Prompts exists before Form is handed a reference to
// it. The form's choosers then take their answers from Prompts' folderAnswers and fileAnswers, and
// each call is recorded there.
struct Dialog {
  QueuedPrompts Prompts;
  ImportJobDialog Form{Prompts, nullptr, immediateFileQueries()};

  QLineEdit* edit(const char* name) { return child<QLineEdit>(Form, name); }
  QPushButton* button(const char* name) { return child<QPushButton>(Form, name); }
  // "Zavřít" once the folders and the mask now in the fields have been checked.
  bool acceptEnabled() {
    // A false from fileChecksAnswered makes the result false whatever Button7 shows. An expected
    // true therefore also proves that the checks of the current texts have finished.
    if (!fileChecksAnswered(&Form)) return false;
    return button("Button7")->isEnabled();
  }
  // Focus, Tab and accelerator checks need an active window. The result is false if the window is
  // not active before qWaitForWindowActive times out, which is why every caller wraps it in
  // QVERIFY.
  bool showActive() {
    Form.show();
    Form.activateWindow();
    return QTest::qWaitForWindowActive(&Form);
  }
};

}  // namespace

// Each private slot is one test. QTest runs a slot named "x_data" before "x" and calls "x" once
// for each row it adds.
class AddImpFormTest : public QObject {
  Q_OBJECT
private slots:
  void formLayout();
  void tabOrderAndAccelerators();
  void acceptance_data();
  void acceptance();
  void acceptanceFollowsEveryChange();
  void acceptanceRecheckedOnActivation();
  void endings_data();
  void endings();
  void folderChoosers();
  void pageFileChooser();
  void chosenFoldersEnableAccept();
  void valueTheFileCannotCarryIsRefused_data();
  void valueTheFileCannotCarryIsRefused();
  void chosenFolderTheFileCannotCarryIsRefused();
  void loadAndTextsAsTyped();
  void screenshot();
};

void AddImpFormTest::formLayout() {
  Dialog d;
  QVERIFY(d.showActive());
  ImportJobDialog& form = d.Form;

  QCOMPARE(form.windowTitle(), QStringLiteral("Položka konfigurace importu"));
  QVERIFY(form.isModal());
  // Fixed size, at least the design's client area; system menu and minimize box, no maximize box.
  QCOMPARE(form.minimumSize(), form.maximumSize());
  // On failure the message gives the real size, for example "440x200".
  QVERIFY2(form.width() >= 449 && form.height() >= 204,
           qPrintable(QStringLiteral("%1x%2").arg(form.width()).arg(form.height())));
  QVERIFY(form.windowFlags() & Qt::WindowMinimizeButtonHint);
  QVERIFY(form.windowFlags() & Qt::WindowSystemMenuHint);
  QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
  QCOMPARE(form.font().pointSize(), 8);

  // A fresh form starts with all four fields empty.
  for (const char* name : {"SettingName", "SourceName", "TargetName", "MaskName"}) {
    QVERIFY2(d.edit(name), name);
    QVERIFY2(d.edit(name)->text().isEmpty(), name);
  }
  // Long paths fit: no length limit worth the name.
  const QString longPath(2000, QLatin1Char('p'));
  // setText cuts text to the field's maxLength, so reading back all 2000 characters proves the
  // limit is at least that. The field is cleared again so that the later acceptance check sees an
  // empty form.
  d.edit("SourceName")->setText(longPath);
  QCOMPARE(d.edit("SourceName")->text(), longPath);
  d.edit("SourceName")->clear();

  const QList<QPair<const char*, QString>> buttons{{"Button1", "Procházet"},
                                                   {"Button2", "Procházet"},
                                                   {"Button3", "Procházet"},
                                                   {"Button7", "Zavřít"},
                                                   {"Button6", "Storno"}};
  for (const auto& [name, text] : buttons) {
    QVERIFY2(d.button(name), name);
    QCOMPARE(d.button(name)->text(), text);
  }
  // As the default button, "Zavřít" answers Enter once it is enabled; on the empty form it is not.
  QVERIFY(d.button("Button7")->isDefault());
  QVERIFY(!d.acceptEnabled());

  const QList<QPair<const char*, QString>> labels{
      {"Label1", "&Název"}, {"Label2", "&Zdroj"}, {"Label3", "&Cíl"}, {"Label4", "&Maska"}};
  for (const auto& [name, text] : labels) {
    QVERIFY2(child<QLabel>(form, name), name);
    QCOMPARE(child<QLabel>(form, name)->text(), text);
  }
  // Label1 has no buddy, so its "&N" moves focus nowhere, as tabOrderAndAccelerators confirms.
  QCOMPARE(child<QLabel>(form, "Label1")->buddy(), nullptr);
  QCOMPARE(child<QLabel>(form, "Label2")->buddy(), d.edit("SourceName"));
  QCOMPARE(child<QLabel>(form, "Label3")->buddy(), d.edit("TargetName"));
  QCOMPARE(child<QLabel>(form, "Label4")->buddy(), d.edit("MaskName"));

  // The name in a panel across the top, the folders and the mask in a second panel below it, each
  // "Procházet" right of its field, "Zavřít" and "Storno" at the bottom right.
  auto* panel1 = child<QFrame>(form, "Panel1");
  auto* panel2 = child<QFrame>(form, "Panel2");
  QVERIFY(panel1 && panel2);
  QVERIFY(panel1->isAncestorOf(d.edit("SettingName")));
  for (const char* name : {"SourceName", "TargetName", "MaskName", "Button1", "Button2", "Button3"})
    QVERIFY2(panel2->isAncestorOf(child<QWidget>(form, name)), name);
  // The name panel ends above the line where the folder panel begins.
  QVERIFY(panel1->geometry().bottom() < panel2->geometry().top());
  // mapTo gives each widget's position in form coordinates, so widgets inside different panels can
  // be compared; geometry() alone would be relative to each widget's own parent.
  const auto at = [&](const char* name) {
    return QRect(child<QWidget>(form, name)->mapTo(&form, QPoint()), child<QWidget>(form, name)->size());
  };
  for (const auto& [field, browse] :
       {std::pair{"SourceName", "Button1"}, {"TargetName", "Button2"}, {"MaskName", "Button3"}}) {
    // Each "Procházet" lies right of its field and overlaps it vertically, so both sit on the same
    // row.
    QVERIFY2(at(browse).left() > at(field).right(), browse);
    QVERIFY2(at(browse).top() < at(field).bottom() && at(browse).bottom() > at(field).top(), browse);
  }
  QVERIFY(at("SourceName").bottom() < at("TargetName").top());
  QVERIFY(at("TargetName").bottom() < at("MaskName").top());
  QVERIFY(at("Button7").top() > panel2->geometry().bottom());
  QVERIFY(at("Button7").right() < at("Button6").left());
  // With the form 449 wide, the right edge of "Storno" must exceed 449*3/4 = 336 in integer
  // arithmetic.
  QVERIFY(at("Button6").right() > form.width() * 3 / 4);

  // The controls are checked in three groups: the name row, the folder panel's contents, then the
  // panels with the two bottom buttons. problem receives the text of the first failure.
  QList<QWidget*> controls;
  for (const char* name : {"Label1", "SettingName"}) controls << child<QWidget>(form, name);
  QString problem;
  QVERIFY2(laidOutCleanly(controls, &form, &problem), qPrintable(problem));
  controls.clear();
  for (const char* name :
       {"Label2", "Label3", "Label4", "SourceName", "TargetName", "MaskName", "Button1", "Button2", "Button3"})
    controls << child<QWidget>(form, name);
  QVERIFY2(laidOutCleanly(controls, &form, &problem), qPrintable(problem));
  controls = {panel1, panel2, d.button("Button7"), d.button("Button6")};
  QVERIFY2(laidOutCleanly(controls, &form, &problem), qPrintable(problem));
}

void AddImpFormTest::tabOrderAndAccelerators() {
  Dialog d;
  QVERIFY(d.showActive());
  ImportJobDialog& form = d.Form;
  // Focus opens on the name field, so the walks below start from SettingName.
  QCOMPARE(form.focusWidget(), d.edit("SettingName"));

  // The disabled "Zavřít" is skipped, as Tab skips every disabled control.
  QCOMPARE(tabWalk(&form, 8), QStringList({"SourceName", "Button1", "TargetName", "Button2", "MaskName", "Button3",
                                           "Button6", "SettingName"}));
  // With "Zavřít" enabled it has its place between the last "Procházet" and "Storno".
  Tree tree;
  // A name and the tree's root as both source and target, with an empty mask, meet the acceptance
  // rules. "Zavřít" is enabled and joins the chain, so the walk now needs 9 steps to wrap back to
  // SettingName.
  typeInto(d.edit("SettingName"), QStringLiteral("job"));
  typeInto(d.edit("SourceName"), tree.path());
  typeInto(d.edit("TargetName"), tree.path());
  QVERIFY(d.acceptEnabled());
  // Focus is put back on SettingName so that the second walk starts where the first did.
  d.edit("SettingName")->setFocus();
  QCOMPARE(tabWalk(&form, 9), QStringList({"SourceName", "Button1", "TargetName", "Button2", "MaskName", "Button3",
                                           "Button7", "Button6", "SettingName"}));
  // With its last argument true the walk runs backwards from SettingName: Storno, Zavřít, then the
  // third "Procházet".
  QCOMPARE(tabWalk(&form, 3, true), QStringList({"Button6", "Button7", "Button3"}));

  // "&Zdroj", "&Cíl" and "&Maska" take the user to their fields; "&Název" takes the user nowhere.
  press(&form, Qt::Key_Z, Qt::AltModifier);
  QCOMPARE(form.focusWidget(), d.edit("SourceName"));
  press(&form, Qt::Key_M, Qt::AltModifier);
  QCOMPARE(form.focusWidget(), d.edit("MaskName"));
  press(&form, Qt::Key_C, Qt::AltModifier);
  QCOMPARE(form.focusWidget(), d.edit("TargetName"));
  // Alt+N leaves focus where Alt+C put it, on TargetName, because "&Název" has no buddy.
  press(&form, Qt::Key_N, Qt::AltModifier);
  QCOMPARE(form.focusWidget(), d.edit("TargetName"));
}

// Each row is typed into a fresh form, with "<dir>" resolved against a fresh Tree. Taken together,
// the rows ask for a non-empty name, an existing folder for both source and target, and a mask
// that is empty, names a file, or matches at least one file.
void AddImpFormTest::acceptance_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("source");
  QTest::addColumn<QString>("target");
  QTest::addColumn<QString>("mask");
  QTest::addColumn<bool>("enabled");

  const QString src = QStringLiteral("<dir>/src");
  const QString dst = QStringLiteral("<dir>/dst");
  QTest::newRow("empty dialog") << ""
                                << ""
                                << ""
                                << "" << false;
  QTest::newRow("name alone") << "Sport"
                              << ""
                              << ""
                              << "" << false;
  QTest::newRow("name, folders, empty mask") << "Sport" << src << dst << "" << true;
  QTest::newRow("no name") << "" << src << dst << "" << false;
  // A single blank is kept as a name; it is not trimmed away.
  QTest::newRow("a blank is a name") << " " << src << dst << "" << true;
  QTest::newRow("same folder for both") << "Sport" << src << src << "" << true;
  QTest::newRow("source missing") << "Sport"
                                  << "<dir>/nowhere" << dst << "" << false;
  QTest::newRow("target missing") << "Sport" << src << "<dir>/nowhere"
                                  << "" << false;
  QTest::newRow("source names a file") << "Sport"
                                       << "<dir>/file.txt" << dst << "" << false;
  QTest::newRow("target names a file") << "Sport" << src << "<dir>/file.txt"
                                       << "" << false;
  QTest::newRow("folder with Czech letters") << "Sport" << QStringLiteral("<dir>/Česká složka") << dst << "" << true;
  QTest::newRow("mask names a file") << "Sport" << src << dst << "<dir>/pages/a.pg" << true;
  QTest::newRow("mask names a missing file") << "Sport" << src << dst << "<dir>/pages/c.pg" << false;
  QTest::newRow("mask names a folder") << "Sport" << src << dst << "<dir>/pages" << false;
  QTest::newRow("wildcard matching nothing") << "Sport" << src << dst << "<dir>/pages/*.txt" << false;
  QTest::newRow("wildcard matching a folder only") << "Sport" << src << dst << "<dir>/dirmask/*.pg" << false;
  QTest::newRow("wildcard matching a file") << "Sport" << src << dst << "<dir>/pages/*.pg" << true;
  QTest::newRow("single-letter wildcard") << "Sport" << src << dst << "<dir>/pages/?.pg" << true;
  QTest::newRow("mask alone does not do") << ""
                                          << ""
                                          << ""
                                          << "<dir>/pages/*.pg" << false;
}

void AddImpFormTest::acceptance() {
  QFETCH(QString, name);
  QFETCH(QString, source);
  QFETCH(QString, target);
  QFETCH(QString, mask);
  QFETCH(bool, enabled);
  // A new Tree for each row keeps one row's folders out of the next.
  Tree tree;
  QVERIFY(tree.isValid());
  Dialog d;
  QVERIFY(d.showActive());

  typeInto(d.edit("SettingName"), name);
  typeInto(d.edit("SourceName"), tree.resolve(source));
  typeInto(d.edit("TargetName"), tree.resolve(target));
  typeInto(d.edit("MaskName"), tree.resolve(mask));
  QCOMPARE(d.acceptEnabled(), enabled);

  // Relative paths count from the process's current directory.
  const auto relative = [&](QString text) { return text.replace(QStringLiteral("<dir>/"), QString()); };
  if (source.startsWith(QStringLiteral("<dir>/")) && target.startsWith(QStringLiteral("<dir>/"))) {
    CurrentDirGuard cwd(tree.path());
    typeInto(d.edit("SourceName"), relative(source));
    typeInto(d.edit("TargetName"), relative(target));
    typeInto(d.edit("MaskName"), relative(mask));
    QCOMPARE(d.acceptEnabled(), enabled);
  }
}

void AddImpFormTest::acceptanceFollowsEveryChange() {
  Tree tree;
  Dialog d;
  QVERIFY(d.showActive());
  typeInto(d.edit("SettingName"), QStringLiteral("Sport"));
  typeInto(d.edit("SourceName"), tree.path() + QStringLiteral("/src"));
  typeInto(d.edit("TargetName"), tree.path() + QStringLiteral("/dst"));
  QVERIFY(d.acceptEnabled());

  // One keystroke in any field is enough to take the offer back, and one to give it again.
  for (const char* name : {"SourceName", "TargetName"}) {
    QLineEdit* edit = d.edit(name);
    edit->setFocus();
    // end(false) moves the cursor to the end without selecting. Backspace then removes only the
    // last letter, turning ".../src" into ".../sr", which is no folder; retyping "c" (or "t" for
    // ".../dst") restores it.
    edit->end(false);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QVERIFY2(!d.acceptEnabled(), name);
    QTest::keyClicks(edit, edit == d.edit("SourceName") ? QStringLiteral("c") : QStringLiteral("t"));
    QVERIFY2(d.acceptEnabled(), name);
  }
  QLineEdit* mask = d.edit("MaskName");
  mask->setFocus();
  // Typed one key at a time, ".../pages/a.p" names no file and refuses. "g" completes a.pg and
  // accepts, and Backspace refuses again. Emptying the mask then accepts, because an empty mask is
  // allowed.
  QTest::keyClicks(mask, tree.path() + QStringLiteral("/pages/a.p"));
  QVERIFY(!d.acceptEnabled());
  QTest::keyClick(mask, Qt::Key_G);
  QVERIFY(d.acceptEnabled());
  QTest::keyClick(mask, Qt::Key_Backspace);
  QVERIFY(!d.acceptEnabled());
  emptyField(mask);
  QVERIFY(d.acceptEnabled());

  QLineEdit* name = d.edit("SettingName");
  // An empty name refuses, and a single Space is enough for a name, matching the "a blank is a
  // name" row.
  emptyField(name);
  QVERIFY(!d.acceptEnabled());
  QTest::keyClick(name, Qt::Key_Space);
  QVERIFY(d.acceptEnabled());
}

void AddImpFormTest::acceptanceRecheckedOnActivation() {
  Tree tree;
  Dialog d;
  QVERIFY(d.showActive());
  typeInto(d.edit("SettingName"), QStringLiteral("Sport"));
  typeInto(d.edit("SourceName"), tree.path() + QStringLiteral("/src"));
  // "later" does not exist yet, so the form starts refused.
  typeInto(d.edit("TargetName"), tree.path() + QStringLiteral("/later"));
  QVERIFY(!d.acceptEnabled());

  // The user makes the folder in another window and comes back.
  QWidget other;
  // A second window takes activation away from the dialog before the folder is made.
  other.show();
  other.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&other));
  QVERIFY(QDir(tree.path()).mkdir(QStringLiteral("later")));
  // Making the folder while the dialog is inactive does not enable "Zavřít" at that moment.
  QVERIFY(!d.button("Button7")->isEnabled());
  d.Form.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&d.Form));
  // QTRY_VERIFY polls until its timeout, because the recheck that follows activation may finish
  // after qWaitForWindowActive returns.
  QTRY_VERIFY(d.button("Button7")->isEnabled());
}

// addDialogEndings supplies the "how", "acceptable" and "result" columns fetched below.
void AddImpFormTest::endings_data() { addDialogEndings(); }

void AddImpFormTest::endings() {
  QFETCH(QString, how);
  QFETCH(bool, acceptable);
  QFETCH(int, result);
  Tree tree;
  Dialog d;
  bool stillOpen = false;
  // The callback runs once the dialog is shown, inside exec's event loop, so it can drive the
  // modal dialog before exec returns.
  WhenShown<ImportJobDialog> user(Once, [&](ImportJobDialog*) {
    typeInto(d.edit("SettingName"), QStringLiteral("Sport"));
    typeInto(d.edit("SourceName"), tree.path());
    // The unacceptable rows put a target outside the tree that is expected not to exist, which
    // keeps "Zavřít" refused.
    typeInto(d.edit("TargetName"), acceptable ? tree.path() : QStringLiteral("/nowhere/at/all"));
    QVERIFY(fileChecksAnswered(&d.Form));
    endDialog(&d.Form, how, d.edit("MaskName"));
    // If the ending left the dialog open, "Storno" is clicked so that exec returns; stillOpen
    // records which case happened.
    stillOpen = d.Form.isVisible();
    if (stillOpen) QTest::mouseClick(d.button("Button6"), Qt::LeftButton);
  });
  const int ended = d.Form.exec();
  // A negative result marks an ending that must not close the dialog. exec then returns Rejected
  // from the Storno click; otherwise it must return result itself.
  QCOMPARE(ended, result < 0 ? int(QDialog::Rejected) : result);
  QCOMPARE(stillOpen, result < 0);
}

void AddImpFormTest::folderChoosers() {
  Dialog d;
  QVERIFY(d.showActive());
  // Only A to Z are lowered; capitals with diacritics keep their case.
  d.Prompts.folderAnswers = {QStringLiteral("/Data/ČÁST"), QString(), QStringLiteral("/Import/Sport")};
  // The answers are used one per chooser call, in order. The first goes to Button1, the empty
  // string acts as a cancelled second call, and the third answers Button2 again.
  typeInto(d.edit("TargetName"), QStringLiteral("Keep/This"));

  QTest::mouseClick(d.button("Button1"), Qt::LeftButton);
  // "/Data/ČÁST" becomes "/data/ČÁst": D, S and T are lowered, while Č and Á keep their case.
  QCOMPARE(d.edit("SourceName")->text(), QStringLiteral("/data/ČÁst"));
  // A cancelled chooser leaves the field as it was.
  QTest::mouseClick(d.button("Button2"), Qt::LeftButton);
  QCOMPARE(d.edit("TargetName")->text(), QStringLiteral("Keep/This"));
  QTest::mouseClick(d.button("Button2"), Qt::LeftButton);
  QCOMPARE(d.edit("TargetName")->text(), QStringLiteral("/import/sport"));
  QCOMPARE(d.edit("SourceName")->text(), QStringLiteral("/data/ČÁst"));

  // The cancelled call counts as well, making three folder calls. Each gets the same prompt and
  // the form as its owner.
  QCOMPARE(d.Prompts.folderCalls.size(), 3);
  QVERIFY(d.Prompts.fileCalls.isEmpty());
  for (const auto& call : d.Prompts.folderCalls) {
    QCOMPARE(call.Argument, QStringLiteral("Vyberte adresář:"));
    QCOMPARE(call.Owner, &d.Form);
  }
  QVERIFY(d.edit("MaskName")->text().isEmpty());
}

void AddImpFormTest::pageFileChooser() {
  Dialog d;
  QVERIFY(d.showActive());
  // The empty first answer stands for a cancel.
  d.Prompts.fileAnswers = {QString(), QStringLiteral("/Pages/P100.PG")};
  typeInto(d.edit("MaskName"), QStringLiteral("*.PG"));

  // Cancelled: the mask stays; then the chosen file replaces the whole wildcard mask.
  QTest::mouseClick(d.button("Button3"), Qt::LeftButton);
  QCOMPARE(d.edit("MaskName")->text(), QStringLiteral("*.PG"));
  QTest::mouseClick(d.button("Button3"), Qt::LeftButton);
  // The chosen "/Pages/P100.PG" is lowered to "/pages/p100.pg" and replaces the whole "*.PG".
  QCOMPARE(d.edit("MaskName")->text(), QStringLiteral("/pages/p100.pg"));

  QCOMPARE(d.Prompts.fileCalls.size(), 2);
  QVERIFY(d.Prompts.folderCalls.isEmpty());
  for (const auto& call : d.Prompts.fileCalls) {
    QCOMPARE(call.Owner, &d.Form);
    // The chooser opens on the mask's text.
    QCOMPARE(call.Argument, QStringLiteral("*.PG"));
  }
  QVERIFY(d.edit("SourceName")->text().isEmpty());
  QVERIFY(d.edit("TargetName")->text().isEmpty());
}

void AddImpFormTest::chosenFoldersEnableAccept() {
  Tree tree;
  // An extra folder "pg" at the root means the mask "pg" below names a folder and is refused.
  QVERIFY(QDir(tree.path()).mkdir(QStringLiteral("pg")));
  // Relative chooser answers such as "SRC" are meant against the tree's root.
  CurrentDirGuard cwd(tree.path());
  Dialog d;
  QVERIFY(d.showActive());
  typeInto(d.edit("SettingName"), QStringLiteral("Sport"));
  // The chosen paths come back lowered and name folders that exist: the choosers' texts are checked too.
  d.Prompts.folderAnswers = {QStringLiteral("SRC"), QStringLiteral("DST")};
  // The upper-case answers only name existing entries once lowered: "SRC" becomes "src", "DST"
  // becomes "dst" and "PAGES/A.PG" becomes "pages/a.pg".
  d.Prompts.fileAnswers = {QStringLiteral("PAGES/A.PG")};
  QTest::mouseClick(d.button("Button1"), Qt::LeftButton);
  // With only the source chosen, the target is still empty, so the form refuses.
  QVERIFY(!d.acceptEnabled());
  QTest::mouseClick(d.button("Button2"), Qt::LeftButton);
  QVERIFY(d.acceptEnabled());
  typeInto(d.edit("MaskName"), QStringLiteral("pg"));
  QVERIFY(!d.acceptEnabled());
  QTest::mouseClick(d.button("Button3"), Qt::LeftButton);
  // The chosen file replaces the folder name "pg" and names an existing file, so the form accepts
  // again.
  QCOMPARE(d.edit("MaskName")->text(), QStringLiteral("pages/a.pg"));
  QVERIFY(d.acceptEnabled());
}

// In every row the refusal message comes from the text itself. "removed" starts with the character
// that Backspace deletes, and the rest of it stays in the field.
void AddImpFormTest::valueTheFileCannotCarryIsRefused_data() {
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("typed");    // "<dir>" is the tree's root
  QTest::addColumn<QString>("removed");  // the character that the user then removes, from the end
  QTest::addColumn<QString>("message");
  // The folders exist: the file alone refuses them.
  QTest::newRow("name with a semicolon") << "SettingName"
                                         << "Sport;"
                                         << ";"
                                         << "Název nesmí obsahovat středník.";
  QTest::newRow("source with a semicolon") << "SourceName"
                                           << "<dir>/a;b"
                                           << ";b"
                                           << "Zdroj nesmí obsahovat středník.";
  QTest::newRow("target with a blank before an at sign") << "TargetName"
                                                         << "<dir>/with blank @x"
                                                         << " @x"
                                                         << "Cíl: před zavináčem nesmí stát mezera.";
  QTest::newRow("mask with a semicolon") << "MaskName"
                                         << "<dir>/pages/a;.pg"
                                         << ";.pg"
                                         << "Maska nesmí obsahovat středník.";
}

void AddImpFormTest::valueTheFileCannotCarryIsRefused() {
  QFETCH(QString, field);
  QFETCH(QString, typed);
  QFETCH(QString, removed);
  QFETCH(QString, message);
  Tree tree;
  Dialog d;
  QVERIFY(d.showActive());
  typeInto(d.edit("SettingName"), QStringLiteral("Sport"));
  typeInto(d.edit("SourceName"), tree.resolve(QStringLiteral("<dir>/src")));
  typeInto(d.edit("TargetName"), tree.resolve(QStringLiteral("<dir>/dst")));
  QVERIFY(d.acceptEnabled());

  // The column holds the object name; child lookup takes it as a char pointer.
  QLineEdit* edit = d.edit(field.toLatin1().constData());
  const QString text = tree.resolve(typed);
  typeInto(edit, text);
  QVERIFY(!d.acceptEnabled());
  // shownRefusal gives the refusal text the form shows; it is compared whole.
  QCOMPARE(shownRefusal(&d.Form), message);
  // The character removed with the keys: the refusal goes at once.
  edit->setCursorPosition(int(text.size() - removed.size() + 1));
  QTest::keyClick(edit, Qt::Key_Backspace);
  QCOMPARE(shownRefusal(&d.Form), QString());
  // A source or target now names a folder that does not exist: disabled, but without a refusal.
  if (field == QLatin1String("SettingName") || field == QLatin1String("MaskName")) {
    QVERIFY(d.acceptEnabled());
  } else {
    QVERIFY(!d.acceptEnabled());
    typeInto(edit, tree.resolve(QStringLiteral("<dir>/src")));
    QVERIFY(d.acceptEnabled());
  }
}

void AddImpFormTest::chosenFolderTheFileCannotCarryIsRefused() {
  Tree tree;
  Dialog d;
  QVERIFY(d.showActive());
  typeInto(d.edit("SettingName"), QStringLiteral("Sport"));
  typeInto(d.edit("TargetName"), tree.resolve(QStringLiteral("<dir>/dst")));
  d.Prompts.folderAnswers = {tree.resolve(QStringLiteral("<dir>/a;b"))};
  QTest::mouseClick(d.button("Button1"), Qt::LeftButton);
  // The chosen folder arrives lowered, as lowerAsciiPath gives it, and is refused for its
  // semicolon.
  QCOMPARE(d.edit("SourceName")->text(), lowerAsciiPath(tree.resolve(QStringLiteral("<dir>/a;b"))));
  QVERIFY(!d.acceptEnabled());
  QCOMPARE(shownRefusal(&d.Form), QStringLiteral("Zdroj nesmí obsahovat středník."));
  d.Prompts.fileAnswers = {tree.resolve(QStringLiteral("<dir>/pages/a.pg"))};
  QTest::mouseClick(d.button("Button3"), Qt::LeftButton);
  // Choosing a good mask leaves the source's refusal in place; the refusal belongs to the text
  // still in the source field.
  QCOMPARE(shownRefusal(&d.Form), QStringLiteral("Zdroj nesmí obsahovat středník."));
  d.Prompts.folderAnswers = {tree.resolve(QStringLiteral("<dir>/src"))};
  QTest::mouseClick(d.button("Button1"), Qt::LeftButton);
  // A good source clears the refusal and, with the target already valid, enables "Zavřít".
  QCOMPARE(shownRefusal(&d.Form), QString());
  QVERIFY(d.acceptEnabled());
}

void AddImpFormTest::loadAndTextsAsTyped() {
  Dialog d;
  const TImpCfgItem stored{cp("Počasí"), "c:\\import\\pocasi", "c:\\orv\\pocasi", "*.pg"};
  // load runs before show, so the first display already carries the stored texts.
  d.Form.load(stored);
  QVERIFY(d.showActive());
  QCOMPARE(d.edit("SettingName")->text(), QStringLiteral("Počasí"));
  QCOMPARE(d.edit("SourceName")->text(), QStringLiteral("c:\\import\\pocasi"));
  QCOMPARE(d.edit("TargetName")->text(), QStringLiteral("c:\\orv\\pocasi"));
  QCOMPARE(d.edit("MaskName")->text(), QStringLiteral("*.pg"));
  // Folders that do not exist here: shown as stored, but "Zavřít" stays disabled.
  QVERIFY(!d.acceptEnabled());
  // With nothing typed, item() returns exactly what load was given.
  QVERIFY(d.Form.item() == stored);

  // Blanks at either end and the letter case stay as typed.
  typeInto(d.edit("SettingName"), QStringLiteral("  Nové Počasí "));
  typeInto(d.edit("SourceName"), QStringLiteral(" C:\\Import\\Pocasi"));
  typeInto(d.edit("TargetName"), QStringLiteral("C:\\ORV "));
  typeInto(d.edit("MaskName"), QStringLiteral("*.PG  "));
  const TImpCfgItem typed = d.Form.item();
  // Only the name goes through cp on both sides; the other three fields compare straight against
  // the typed text.
  QCOMPARE(QString::fromStdString(typed.Name), QString::fromStdString(cp("  Nové Počasí ")));
  QCOMPARE(QString::fromStdString(typed.Source), QStringLiteral(" C:\\Import\\Pocasi"));
  QCOMPARE(QString::fromStdString(typed.Target), QStringLiteral("C:\\ORV "));
  QCOMPARE(QString::fromStdString(typed.Mask), QStringLiteral("*.PG  "));
}

void AddImpFormTest::screenshot() {
  // For looking at the dialog by eye: ORV_SCREENSHOT_DIR=/some/folder.
  const QString folder = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
  // Without the variable the test is skipped, not failed.
  if (folder.isEmpty()) QSKIP("ORV_SCREENSHOT_DIR is not set");
  Dialog d;
  d.Form.load({cp("Počasí"), "c:\\import\\pocasi", "c:\\orv\\pocasi", "*.pg"});
  QVERIFY(d.showActive());
  const QString path = QDir(folder).filePath(QStringLiteral("add_imp_form.png"));
  // grab renders the form into a pixmap; save picks PNG from the ".png" suffix and returns false
  // if writing fails.
  QVERIFY(d.Form.grab().save(path));
}

// QTEST_MAIN supplies main, which creates the application and runs every slot. The .moc include is
// needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(AddImpFormTest)
#include "import_job_dialog_test.moc"
