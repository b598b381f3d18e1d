// The watched-folder dialog "Položka konfigurace synchronizeru": its entry lines in fixed columns, the
// entry editor, when "Zavřít" may be pressed, removing an entry, the two "Procházet" buttons, and how
// the dialog ends. Driven with real clicks and keys; the choosers are answered through the prompts seam.

#include "sync/watched_folder_dialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "dialog_controls.h"
#include "gui_test_support.h"
#include "prompts/choosers.h"
#include "test_support.h"
#include "widgets/save_refusal.h"
#include "widgets/spin_edit.h"

using namespace orv;
using namespace orv::guitest;
using orv::test::cp;

namespace {

const QString Placeholder = QStringLiteral("Nová položka");

// A folder tree for the existence and mask checks:
//   Data/p100.pg, Data/P200.PG, Data/ČÁST/, Data/dir.pg/ (a folder that looks like a page file), plain.txt
struct Tree {
  QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/AddSyncForm-XXXXXX")};
  Tree() {
    QDir().mkpath(dir.path() + QStringLiteral("/Data/ČÁST"));
    QDir().mkpath(dir.path() + QStringLiteral("/Data/dir.pg"));
    for (const char* name : {"/Data/p100.pg", "/Data/P200.PG", "/plain.txt"}) {
      QFile file(dir.path() + QString::fromLatin1(name));
      if (file.open(QIODevice::WriteOnly)) file.write("x");
    }
  }
  QString path(const QString& relative) const {
    return QDir::toNativeSeparators(relative.isEmpty() ? dir.path() : dir.path() + QLatin1Char('/') + relative);
  }
};

// The entry that a line of the tables shows: the pages in its first 20 characters, then the mask as typed.
TSyncPages entryOf(const QString& line) { return {toCp(line.left(20).trimmed()), toCp(line.mid(20))}; }

// The dialog with its prompts, shown and active as when the page opens it.
struct Dialog {
  QueuedPrompts prompts;
  std::unique_ptr<WatchedFolderDialog> form;
  WatchedFolderControls ui;

  // The folder and the entries of `lines` loaded before the dialog is shown, as "Upravit" does.
  explicit Dialog(const QString& folder = {}, const QStringList& lines = {}, bool show = true)
      : form(std::make_unique<WatchedFolderDialog>(prompts, nullptr, immediateFileQueries())), ui(*form) {
    if (!folder.isEmpty() || !lines.isEmpty()) {
      TSyncCfgItem loaded{"", toCp(folder), {}};
      for (const QString& line : lines) loaded.PageEntries.push_back(entryOf(line));
      form->load(loaded);
    }
    if (show) open();
  }
  void open() {
    form->show();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
  }
  const WatchedFolderControls* operator->() const { return &ui; }

  QString line(int row) const { return ui.PagesList->model()->index(row, 0).data().toString(); }
  QStringList lines() const { return listTexts(ui.PagesList); }
  int selectedRow() const {
    const auto rows = ui.PagesList->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
  }
  // "Zavřít" once the folder and the mask now in the fields have been checked.
  bool acceptEnabled() const { return fileChecksAnswered(form.get()) && ui.Button7->isEnabled(); }
};

}  // namespace

class AddSyncFormTest : public QObject {
  Q_OBJECT
private slots:
  void initTestCase();
  void layoutAndStartingState();
  void tabOrder();
  void accelerators();
  void addInNewDialog();
  void singlePageLine();
  void rangeLineReadsBackIntoRange();
  void rangesAreStoredAsEntered();
  void entryTheFileCannotCarryIsRefused_data();
  void entryTheFileCannotCarryIsRefused();
  void nameFolderAndMaskTheFileCannotCarryAreRefused();
  void spinFieldsWithoutNumbers();
  void selectingLineLoadsEditor_data();
  void selectingLineLoadsEditor();
  void keyboardSelectsLines();
  void unappliedEditsAreDropped();
  void optionReceivingFocusIsChosen();
  void acceptFollowsFolder_data();
  void acceptFollowsFolder();
  void acceptFollowsMask_data();
  void acceptFollowsMask();
  void acceptFollowsEveryChange();
  void acceptStartsFromLoadedFolder_data();
  void acceptStartsFromLoadedFolder();
  void acceptRecheckedOnReturn();
  void removeEntryAsksFirst_data();
  void removeEntryAsksFirst();
  void browseForFolder();
  void browseForPageFile();
  void closing_data();
  void closing();
};

void AddSyncFormTest::initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

void AddSyncFormTest::layoutAndStartingState() {
  Dialog d(QString(), {QStringLiteral("Stránka: 150        ")});
  QCOMPARE(d.form->windowTitle(), QStringLiteral("Položka konfigurace synchronizeru"));
  QCOMPARE(d.form->objectName(), QStringLiteral("AddSyncCfgItemForm"));
  QCOMPARE(d.form->minimumSize(), d.form->maximumSize());
  QVERIFY(d.form->width() >= 446 && d.form->height() >= 408);

  const QList<QPair<const char*, QString>> buttons = {{"Button1", "Procházet"},
                                                      {"AddPagesBtn", "Přidat"},
                                                      {"DelPagesBtn", "Odebrat"},
                                                      {"Button2", "Procházet"},
                                                      {"UpDateBtn", "Upravit přístupová práva"},
                                                      {"Button7", "Zavřít"},
                                                      {"Button6", "Storno"}};
  for (const auto& [name, text] : buttons) {
    auto* button = child<QPushButton>(*d.form, name);
    QVERIFY2(button, name);
    QCOMPARE(button->text(), text);
  }
  QCOMPARE(child<QRadioButton>(*d.form, "OnePage")->text(), QStringLiteral("Jednotlivá stránka"));
  QCOMPARE(child<QRadioButton>(*d.form, "RangePages")->text(), QStringLiteral("Rozsah"));
  QVERIFY(child<QLineEdit>(*d.form, "SettingName") && child<QLineEdit>(*d.form, "FolderName") &&
          child<QLineEdit>(*d.form, "MaskName"));
  QVERIFY(child<QListView>(*d.form, "PagesList") && child<QFrame>(*d.form, "Panel2"));
  QVERIFY(child<SpinEdit>(*d.form, "OnePageValue") && child<SpinEdit>(*d.form, "FromPage") && child<SpinEdit>(*d.form, "ToPage"));
  QVERIFY(d->Button7->isDefault());

  QStringList labels;
  for (const QLabel* label : d.form->findChildren<QLabel*>()) labels << label->text();
  for (const char* text : {"&Název", "&Adresář", "Rozsah přístupových práv", "&Stránky", "Od", "Do", "&Maska"})
    QVERIFY2(labels.contains(QString::fromUtf8(text)), text);
  for (const char* name : {"ListTitle", "FromLabel", "ToLabel"}) QVERIFY(child<QLabel>(*d.form, name)->font().bold());
  QVERIFY(child<QLabel>(*d.form, "ListTitle")->alignment() & Qt::AlignHCenter);
  // The entry lines are columns of characters: "Courier New", or a font whose letters are as wide.
  QCOMPARE(d->PagesList->font().families().value(0), QStringLiteral("Courier New"));
  const QFontMetrics pitch(d->PagesList->font());
  QCOMPARE(pitch.horizontalAdvance(QStringLiteral("iiiiiiiiii")),
           pitch.horizontalAdvance(QStringLiteral("WWWWWWWWWW")));
  QCOMPARE(pitch.horizontalAdvance(QStringLiteral("Stránka: 150")),
           pitch.horizontalAdvance(QStringLiteral("Rozsah : 100")));

  // Nothing selected: no editor, nothing to remove, nothing to accept; neither option chosen even with
  // loaded entries.
  QVERIFY(!d->Panel2->isVisible());
  QVERIFY(!d->DelPagesBtn->isEnabled());
  QVERIFY(!d.acceptEnabled());
  QVERIFY(!d->OnePage->isChecked() && !d->RangePages->isChecked());
  QCOMPARE(d.selectedRow(), -1);
  QCOMPARE(d->OnePageValue->minimum(), 100);
  QCOMPARE(d->OnePageValue->maximum(), 899);
  QCOMPARE(d->OnePageValue->text(), QStringLiteral("100"));
  for (SpinEdit* spin : {d->FromPage, d->ToPage}) {
    QVERIFY(!spin->bounded());
    QCOMPARE(spin->text(), QStringLiteral("0"));
  }

  // With the editor shown, every control fits its caption and lies inside the dialog.
  click(d->AddPagesBtn);
  click(d->RangePages);
  d->OnePageValue->show();  // both value rows at once, to check both
  const QRect inside = d.form->rect();
  for (QWidget* w : d.form->findChildren<QWidget*>()) {
    if (!w->isVisible() || w->objectName().startsWith(QLatin1String("qt_")) || !w->parentWidget() ||
        (w->parentWidget() != d.form.get() && w->parentWidget() != d->Panel2))
      continue;
    const QRect box(w->mapTo(d.form.get(), QPoint(0, 0)), w->size());
    QVERIFY2(inside.contains(box), qPrintable(w->objectName()));
    if (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w))
      QVERIFY2(w->width() >= w->minimumSizeHint().width(), qPrintable(w->objectName()));
  }
  if (qEnvironmentVariableIsSet("ORV_SCREENSHOTS")) d.form->grab().save(QStringLiteral("/tmp/add_sync_form.png"));
}

void AddSyncFormTest::tabOrder() {
  Tree tree;
  Dialog d(tree.path(QStringLiteral("Data")),
           {QStringLiteral("Stránka: 150        "), QStringLiteral("Rozsah : 100..199   ")});
  // The declared order, hidden controls included.
  const QStringList declared = {"SettingName", "FolderName", "Button1",      "PagesList", "AddPagesBtn", "DelPagesBtn",
                                "OnePage",     "RangePages", "OnePageValue", "FromPage",  "ToPage",      "UpDateBtn",
                                "MaskName",    "Button2",    "Button7",      "Button6"};
  QStringList chain;
  QWidget* w = d->SettingName;
  do {
    if (declared.contains(w->objectName()) && !chain.contains(w->objectName())) chain << w->objectName();
    w = w->nextInFocusChain();
  } while (w != d->SettingName);
  QCOMPARE(chain, declared);

  const auto walk = [&](int steps) {
    d->SettingName->setFocus(Qt::TabFocusReason);
    return tabWalk(d.form.get(), steps);
  };
  // A single page selected: Tab visits the chosen option only, and the shown value.
  clickRow(d->PagesList, 0);
  QVERIFY(d.acceptEnabled());
  QCOMPARE(walk(13),
           QStringList({"FolderName", "Button1", "PagesList", "AddPagesBtn", "DelPagesBtn", "OnePage", "OnePageValue",
                        "UpDateBtn", "MaskName", "Button2", "Button7", "Button6", "SettingName"}));
  // A range selected.
  clickRow(d->PagesList, 1);
  QCOMPARE(walk(14),
           QStringList({"FolderName", "Button1", "PagesList", "AddPagesBtn", "DelPagesBtn", "RangePages", "FromPage",
                        "ToPage", "UpDateBtn", "MaskName", "Button2", "Button7", "Button6", "SettingName"}));
  QVERIFY(d->RangePages->isChecked());  // walking through did not change the option
}

void AddSyncFormTest::accelerators() {
  Dialog d(QString(), {QStringLiteral("Rozsah : 100..199   ")});
  clickRow(d->PagesList, 0);
  QVERIFY(d->RangePages->isChecked());
  d->SettingName->setFocus();
  QTest::keyClick(d.form.get(), Qt::Key_A, Qt::AltModifier);
  QCOMPARE(focusName(d.form.get()), QStringLiteral("FolderName"));
  QTest::keyClick(d.form.get(), Qt::Key_M, Qt::AltModifier);
  QCOMPARE(focusName(d.form.get()), QStringLiteral("MaskName"));
  // "&Stránky" leads to "Jednotlivá stránka", which becomes the chosen option.
  QTest::keyClick(d.form.get(), Qt::Key_S, Qt::AltModifier);
  QCOMPARE(focusName(d.form.get()), QStringLiteral("OnePage"));
  QVERIFY(d->OnePage->isChecked());
  QVERIFY(d->OnePageValue->isVisible() && !d->FromPage->isVisible());
  // "&Název" shows its letter but leads nowhere.
  d->FolderName->setFocus();
  QTest::keyClick(d.form.get(), Qt::Key_N, Qt::AltModifier);
  QCOMPARE(focusName(d.form.get()), QStringLiteral("FolderName"));
}

void AddSyncFormTest::addInNewDialog() {
  Tree tree;
  Dialog d(tree.path(QStringLiteral("Data")));
  click(d->AddPagesBtn);
  QCOMPARE(d.lines(), QStringList{Placeholder});
  QCOMPARE(d.selectedRow(), 0);
  QVERIFY(d->OnePage->isChecked() && !d->RangePages->isChecked());
  QCOMPARE(focusName(d.form.get()), QStringLiteral("OnePage"));
  QVERIFY(d->Panel2->isVisible() && d->Panel2->isEnabled());
  QVERIFY(d->OnePageValue->isVisible());
  QVERIFY(!d->FromPage->isVisible() && !d->ToPage->isVisible());
  QCOMPARE(d->OnePageValue->text(), QStringLiteral("100"));
  QCOMPARE(d->MaskName->text(), QString());
  QVERIFY(d->DelPagesBtn->isEnabled());
  QVERIFY(!!d.form->item().PageEntries.empty());
  QVERIFY(!d.acceptEnabled());  // the folder exists, but no entry is filled yet
  // A second placeholder is appended at the end and selected.
  click(d->AddPagesBtn);
  QCOMPARE(d.lines(), QStringList({Placeholder, Placeholder}));
  QCOMPARE(d.selectedRow(), 1);
  QVERIFY(!d.acceptEnabled());
}

void AddSyncFormTest::singlePageLine() {
  Tree tree;
  Dialog d;
  addEntry(d.ui, 150, -1);
  QCOMPARE(d.lines(), QStringList{QStringLiteral("Stránka: 150        ")});
  QCOMPARE(d.line(0).size(), 20);
  QCOMPARE(d.selectedRow(), 0);  // the line stays selected and the editor shows it
  QCOMPARE(d->OnePageValue->text(), QStringLiteral("150"));
  QVERIFY(!d.form->item().PageEntries.empty());
  QVERIFY(!d.acceptEnabled());
  typeInto(d->FolderName, tree.path(QStringLiteral("Data")));
  QVERIFY(d.acceptEnabled());

  // With a mask the mask follows the 20 columns directly, exactly as typed.
  click(d->AddPagesBtn);
  typeInto(d->OnePageValue, QStringLiteral("899"));
  typeInto(d->MaskName, QStringLiteral(" c:\\Pages\\A.pg"));
  click(d->UpDateBtn);
  QCOMPARE(d.line(1), QStringLiteral("Stránka: 899         c:\\Pages\\A.pg"));
  QCOMPARE(d->MaskName->text(), QStringLiteral("c:\\Pages\\A.pg"));  // read back trimmed
}

void AddSyncFormTest::rangeLineReadsBackIntoRange() {
  Tree tree;
  const QString mask = tree.path(QStringLiteral("Data/p100.pg"));
  Dialog d(tree.path(QStringLiteral("Data")));
  click(d->AddPagesBtn);
  click(d->RangePages);
  QVERIFY(d->FromPage->isVisible() && d->ToPage->isVisible() && !d->OnePageValue->isVisible());
  QVERIFY(child<QLabel>(*d.form, "FromLabel")->isVisible() && child<QLabel>(*d.form, "ToLabel")->isVisible());
  // The placeholder holds no range: the editor offers the whole span.
  QCOMPARE(d->FromPage->text(), QStringLiteral("100"));
  QCOMPARE(d->ToPage->text(), QStringLiteral("899"));
  typeInto(d->FromPage, QStringLiteral("100"));
  typeInto(d->ToPage, QStringLiteral("199"));
  typeInto(d->MaskName, mask);
  click(d->UpDateBtn);
  QCOMPARE(d.line(0), QStringLiteral("Rozsah : 100..199   ") + mask);
  QVERIFY(d.acceptEnabled());

  click(d->AddPagesBtn);
  QVERIFY(d->OnePage->isChecked());
  clickRow(d->PagesList, 0);
  QVERIFY(d->RangePages->isChecked());
  QCOMPARE(d->FromPage->text(), QStringLiteral("100"));
  QCOMPARE(d->ToPage->text(), QStringLiteral("199"));
  QCOMPARE(d->MaskName->text(), mask);
  QVERIFY(!d->OnePageValue->isVisible());
}

void AddSyncFormTest::rangesAreStoredAsEntered() {
  Dialog d;
  addEntry(d.ui, 500, 100);
  QCOMPARE(d.line(0), QStringLiteral("Rozsah : 500..100   "));
  QCOMPARE(d->FromPage->text(), QStringLiteral("500"));
  QCOMPARE(d->ToPage->text(), QStringLiteral("100"));
  addEntry(d.ui, 100, 99999, QStringLiteral("m.pg"));
  QCOMPARE(d.line(1), QStringLiteral("Rozsah : 100..99999 m.pg"));
  // Ranges that the file cannot carry are refused (see entryTheFileCannotCarryIsRefused).
  QCOMPARE(d.lines().size(), 2);
}

void AddSyncFormTest::entryTheFileCannotCarryIsRefused_data() {
  QTest::addColumn<int>("from");
  QTest::addColumn<int>("to");
  QTest::addColumn<QString>("mask");
  QTest::addColumn<QString>("message");
  const QString threeDigits = QStringLiteral("Stránky: rozsah musí začínat trojmístným číslem.");
  // The file reads a range's first number from its first three characters.
  QTest::newRow("range from 5") << 5 << 1200 << "" << threeDigits;
  QTest::newRow("range from 50") << 50 << 120 << "" << threeDigits;
  QTest::newRow("range from 1000") << 1000 << 2000 << "" << threeDigits;
  // The list keeps the labelled pages in a column of 20 characters.
  QTest::newRow("range to 1000000") << 100 << 1000000 << ""
                                    << "Stránky: rozsah smí mít nejvýše 10 znaků.";
  QTest::newRow("mask with a semicolon") << 100 << 199 << "*.pg;x"
                                         << "Maska nesmí obsahovat středník.";
}

void AddSyncFormTest::entryTheFileCannotCarryIsRefused() {
  QFETCH(int, from);
  QFETCH(int, to);
  QFETCH(QString, mask);
  QFETCH(QString, message);
  Tree tree;
  Dialog d(tree.path(QStringLiteral("Data")), {QStringLiteral("Stránka: 150        ")});
  QVERIFY(d.acceptEnabled());
  click(d->AddPagesBtn);
  click(d->RangePages);
  typeInto(d->FromPage, QString::number(from));
  typeInto(d->ToPage, QString::number(to));
  typeInto(d->MaskName, mask);
  QVERIFY(!d->UpDateBtn->isEnabled());
  QCOMPARE(shownRefusal(d.form.get()), message);
  // Only a refused mask keeps "Zavřít" disabled: the range is scratch until it is put into the line.
  QCOMPARE(d.acceptEnabled(), mask.isEmpty());
  click(d->UpDateBtn);
  QCOMPARE(d.line(1), Placeholder);

  // Put right, the entry goes in.
  typeInto(d->FromPage, QStringLiteral("100"));
  typeInto(d->ToPage, QStringLiteral("199"));
  typeInto(d->MaskName, QString());
  QCOMPARE(shownRefusal(d.form.get()), QString());
  QVERIFY(d->UpDateBtn->isEnabled());
  click(d->UpDateBtn);
  QCOMPARE(d.line(1), QStringLiteral("Rozsah : 100..199   "));
  QVERIFY(d.acceptEnabled());
}

void AddSyncFormTest::nameFolderAndMaskTheFileCannotCarryAreRefused() {
  Tree tree;
  Dialog d(tree.path(QStringLiteral("Data")), {QStringLiteral("Stránka: 150        ")});
  QVERIFY(d.acceptEnabled());
  typeInto(d->SettingName, QStringLiteral("Zprávy;ráno"));
  QVERIFY(!d.acceptEnabled());
  QCOMPARE(shownRefusal(d.form.get()), QStringLiteral("Název nesmí obsahovat středník."));
  d->SettingName->setCursorPosition(7);
  QTest::keyClick(d->SettingName, Qt::Key_Backspace);
  QCOMPARE(shownRefusal(d.form.get()), QString());
  QVERIFY(d.acceptEnabled());

  // A chosen folder whose path the file would cut.
  QDir().mkpath(tree.path(QStringLiteral("a;b")));
  d.prompts.folderAnswers << tree.path(QStringLiteral("a;b"));
  click(d->Button1);
  QCOMPARE(d->FolderName->text(), lowerAsciiPath(tree.path(QStringLiteral("a;b"))));
  QVERIFY(!d.acceptEnabled());
  QCOMPARE(shownRefusal(d.form.get()), QStringLiteral("Adresář nesmí obsahovat středník."));
  d.prompts.folderAnswers << tree.path(QStringLiteral("Data"));
  click(d->Button1);
  QVERIFY(d.acceptEnabled());

  // A chosen page file likewise; the entry cannot be updated with it.
  QFile file(tree.path(QStringLiteral("Data/x;y.pg")));
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.close();
  clickRow(d->PagesList, 0);
  d.prompts.fileAnswers << tree.path(QStringLiteral("Data/x;y.pg"));
  click(d->Button2);
  QVERIFY(!d->UpDateBtn->isEnabled());
  QVERIFY(!d.acceptEnabled());
  QCOMPARE(shownRefusal(d.form.get()), QStringLiteral("Maska nesmí obsahovat středník."));
  click(d->UpDateBtn);
  QCOMPARE(d.line(0), QStringLiteral("Stránka: 150        "));
}

void AddSyncFormTest::spinFieldsWithoutNumbers() {
  Dialog d;
  click(d->AddPagesBtn);
  typeInto(d->OnePageValue, QStringLiteral("1234"));
  QCOMPARE(d->OnePageValue->text(), QStringLiteral("123"));  // three characters at most
  typeInto(d->OnePageValue, QString());
  click(d->UpDateBtn);
  QCOMPARE(d.line(0), QStringLiteral("Stránka: 100        "));

  // Emptied range fields count as 0, and the file drops a range "0..0": it is refused.
  click(d->RangePages);
  typeInto(d->FromPage, QString());
  typeInto(d->ToPage, QString());
  QVERIFY(!d->UpDateBtn->isEnabled());
  QCOMPARE(shownRefusal(d.form.get()), QStringLiteral("Stránky: rozsah musí začínat trojmístným číslem."));
  click(d->UpDateBtn);
  QCOMPARE(d.line(0), QStringLiteral("Stránka: 100        "));
}

void AddSyncFormTest::selectingLineLoadsEditor_data() {
  QTest::addColumn<QString>("line");
  QTest::addColumn<bool>("range");
  QTest::addColumn<int>("page");  // OnePageValue, for a single page
  QTest::addColumn<int>("from");
  QTest::addColumn<int>("to");
  QTest::addColumn<QString>("mask");
  QTest::newRow("single page with mask") << "Stránka: 150        c:\\pages\\p150.pg" << false << 150 << 0 << 0
                                         << "c:\\pages\\p150.pg";
  QTest::newRow("single page without mask") << "Stránka: 899        " << false << 899 << 0 << 0 << "";
  QTest::newRow("range") << "Rozsah : 100..199   c:\\m\\*.pg" << true << 0 << 100 << 199 << "c:\\m\\*.pg";
  QTest::newRow("reader's label on a single page") << "Rozsah : 150        x.pg" << false << 150 << 0 << 0 << "x.pg";
  QTest::newRow("range under text 1") << "Stránka: 200..300   " << true << 0 << 200 << 300 << "";
  QTest::newRow("reversed range") << "Rozsah : 500..100   " << true << 0 << 500 << 100 << "";
  QTest::newRow("short numbers fall back") << "Rozsah : 5..7       " << true << 0 << 100 << 899 << "";
  QTest::newRow("placeholder") << Placeholder << false << 100 << 0 << 0 << "";
  QTest::newRow("page above the field's bounds") << "Stránka: 950        " << false << 899 << 0 << 0 << "";
  QTest::newRow("mask trimmed") << "Stránka: 150          a b.pg  " << false << 150 << 0 << 0 << "a b.pg";
  // The whole line decides the option, the mask included.
  QTest::newRow("dots in the mask") << "Stránka: 150        c:\\a\\..\\b.pg" << true << 0 << 100 << 899
                                    << "c:\\a\\..\\b.pg";
}

void AddSyncFormTest::selectingLineLoadsEditor() {
  QFETCH(QString, line);
  QFETCH(bool, range);
  QFETCH(int, page);
  QFETCH(int, from);
  QFETCH(int, to);
  QFETCH(QString, mask);
  // Start from the other kind of line, so that nothing is left over from it.
  const QString other =
      range ? QStringLiteral("Stránka: 777        other.pg") : QStringLiteral("Rozsah : 300..400   other.pg");
  // A new entry is never loaded: it is added with "Přidat", after the other line.
  const bool newEntry = line == Placeholder;
  Dialog d(QString(), newEntry ? QStringList{other} : QStringList{line, other});
  if (newEntry) click(d->AddPagesBtn);
  const int at = newEntry ? 1 : 0;
  clickRow(d->PagesList, 1 - at);
  clickRow(d->PagesList, at);
  QVERIFY(d->Panel2->isVisible());
  QCOMPARE(d->RangePages->isChecked(), range);
  QCOMPARE(d->OnePage->isChecked(), !range);
  QCOMPARE(d->OnePageValue->isVisible(), !range);
  QCOMPARE(d->FromPage->isVisible(), range);
  QCOMPARE(d->ToPage->isVisible(), range);
  if (range) {
    QCOMPARE(d->FromPage->text(), QString::number(from));
    QCOMPARE(d->ToPage->text(), QString::number(to));
  } else {
    QCOMPARE(d->OnePageValue->text(), QString::number(page));
  }
  QCOMPARE(d->MaskName->text(), mask);
  QCOMPARE(d.lines(), newEntry ? QStringList({other, line}) : QStringList({line, other}));  // selecting changes no line
}

void AddSyncFormTest::keyboardSelectsLines() {
  Dialog d(QString(), {QStringLiteral("Stránka: 150        a.pg"), QStringLiteral("Rozsah : 200..300   b.pg")});
  clickRow(d->PagesList, 0);
  QCOMPARE(d->OnePageValue->text(), QStringLiteral("150"));
  QTest::keyClick(d->PagesList, Qt::Key_Down);
  QCOMPARE(d.selectedRow(), 1);
  QVERIFY(d->RangePages->isChecked());
  QCOMPARE(d->FromPage->text(), QStringLiteral("200"));
  QCOMPARE(d->ToPage->text(), QStringLiteral("300"));
  QCOMPARE(d->MaskName->text(), QStringLiteral("b.pg"));
  QTest::keyClick(d->PagesList, Qt::Key_Up);
  QVERIFY(d->OnePage->isChecked());
  QCOMPARE(d->MaskName->text(), QStringLiteral("a.pg"));
}

void AddSyncFormTest::unappliedEditsAreDropped() {
  const QStringList lines = {QStringLiteral("Stránka: 150        a.pg"), QStringLiteral("Rozsah : 200..300   ")};
  Dialog d(QString(), lines);
  clickRow(d->PagesList, 0);
  typeInto(d->OnePageValue, QStringLiteral("222"));
  typeInto(d->MaskName, QStringLiteral("zzz"));
  click(d->RangePages);
  clickRow(d->PagesList, 1);
  clickRow(d->PagesList, 0);
  QVERIFY(d->OnePage->isChecked());
  QCOMPARE(d->OnePageValue->text(), QStringLiteral("150"));
  QCOMPARE(d->MaskName->text(), QStringLiteral("a.pg"));
  QCOMPARE(d.lines(), lines);
}

void AddSyncFormTest::optionReceivingFocusIsChosen() {
  Dialog d;
  click(d->AddPagesBtn);
  QCOMPARE(focusName(d.form.get()), QStringLiteral("OnePage"));
  // The arrow moves the focus to "Rozsah", which becomes the chosen option.
  QTest::keyClick(d->OnePage, Qt::Key_Right);
  QCOMPARE(focusName(d.form.get()), QStringLiteral("RangePages"));
  QVERIFY(d->RangePages->isChecked());
  QVERIFY(d->FromPage->isVisible() && !d->OnePageValue->isVisible());
  QTest::keyClick(d->RangePages, Qt::Key_Left);
  QVERIFY(d->OnePage->isChecked());
  QVERIFY(d->OnePageValue->isVisible() && !d->FromPage->isVisible());
  // Focus given from code counts too.
  d->RangePages->setFocus(Qt::OtherFocusReason);
  QVERIFY(d->RangePages->isChecked());
  QVERIFY(d->FromPage->isVisible());
  // A mouse click chooses, as always.
  click(d->OnePage);
  QVERIFY(d->OnePage->isChecked());
  QCOMPARE(d.lines(), QStringList{Placeholder});  // choosing changes no line
}

void AddSyncFormTest::acceptFollowsFolder_data() {
  QTest::addColumn<QString>("folder");  // relative to the tree; "<empty>" for an empty field
  QTest::addColumn<bool>("enabled");
  QTest::newRow("existing folder") << "Data" << true;
  QTest::newRow("with trailing separator") << "Data/" << true;
  QTest::newRow("A-Z in other case") << "DATA/ČÁst" << true;
  // Linux names keep the case of letters with diacritics; Windows ignores the case of every letter.
#ifdef _WIN32
  QTest::newRow("diacritics in other case") << "Data/část" << true;
#else
  QTest::newRow("diacritics in other case") << "Data/část" << false;
#endif
  QTest::newRow("a file") << "plain.txt" << false;
  QTest::newRow("missing folder") << "Missing" << false;
  QTest::newRow("empty") << "<empty>" << false;
}

void AddSyncFormTest::acceptFollowsFolder() {
  QFETCH(QString, folder);
  QFETCH(bool, enabled);
  Tree tree;
  Dialog d(QString(), {QStringLiteral("Stránka: 150        ")});
  typeInto(d->FolderName, tree.path(QStringLiteral("Data")));
  QVERIFY(d.acceptEnabled());
  typeInto(d->FolderName, folder == QLatin1String("<empty>") ? QString() : tree.path(folder));
  QCOMPARE(d.acceptEnabled(), enabled);
}

void AddSyncFormTest::acceptFollowsMask_data() {
  QTest::addColumn<QString>("mask");  // relative to the tree, "<empty>" for none, "=" prefix for literal text
  QTest::addColumn<bool>("enabled");
  QTest::newRow("no mask") << "<empty>" << true;
  QTest::newRow("existing file") << "Data/p100.pg" << true;
  QTest::newRow("file in other case") << "data/p200.pg" << true;
  QTest::newRow("wildcards finding a file") << "Data/p?0*.pg" << true;
  QTest::newRow("matching nothing") << "Data/*.none" << false;
  QTest::newRow("only a folder matches") << "Data/d*.pg" << false;
  QTest::newRow("a folder") << "Data" << false;
  QTest::newRow("missing folder") << "Missing/*.pg" << false;
  QTest::newRow("blank") << "= " << false;
}

void AddSyncFormTest::acceptFollowsMask() {
  QFETCH(QString, mask);
  QFETCH(bool, enabled);
  Tree tree;
  Dialog d(tree.path(QStringLiteral("Data")), {QStringLiteral("Stránka: 150        ")});
  QVERIFY(d.acceptEnabled());
  clickRow(d->PagesList, 0);
  const QString text = mask == QLatin1String("<empty>")    ? QString()
                       : mask.startsWith(QLatin1Char('=')) ? mask.mid(1)
                                                           : tree.path(mask);
  typeInto(d->MaskName, text);
  QCOMPARE(d.acceptEnabled(), enabled);
  // The mask in the field counts, not the one in the line.
  QCOMPARE(d.line(0), QStringLiteral("Stránka: 150        "));
}

void AddSyncFormTest::acceptFollowsEveryChange() {
  Tree tree;
  Dialog d;
  addEntry(d.ui, 150, -1);
  // Every key in the folder field: enabled exactly while the text names an existing folder.
  const QString folder = tree.path(QStringLiteral("Data"));
  d->FolderName->setFocus();
  QString typed;
  for (const QChar c : folder) {
    typeAtCursor(d->FolderName, QString(c));
    typed += c;
    QCOMPARE(d->FolderName->text(), typed);
    QVERIFY2(d.acceptEnabled() == QFileInfo(typed).isDir(), qPrintable(typed));
  }
  QVERIFY(d.acceptEnabled());
  QTest::keyClick(d->FolderName, Qt::Key_X);
  QVERIFY(!d.acceptEnabled());
  QTest::keyClick(d->FolderName, Qt::Key_Backspace);
  QVERIFY(d.acceptEnabled());

  // Every key in the mask field.
  const QString mask = tree.path(QStringLiteral("Data/p100.pg"));
  d->MaskName->setFocus();
  typed.clear();
  for (const QChar c : mask) {
    typeAtCursor(d->MaskName, QString(c));
    typed += c;
    QVERIFY2(d.acceptEnabled() == (QFileInfo(typed).isFile()), qPrintable(typed));
  }
  QVERIFY(d.acceptEnabled());
  QTest::keyClick(d->MaskName, Qt::Key_Backspace);
  QVERIFY(!d.acceptEnabled());
  QTest::keyClick(d->MaskName, Qt::Key_G);
  QVERIFY(d.acceptEnabled());

  // The entries: a placeholder alone is no entry; deleting the only filled one disables.
  BoxAnswerer yes(QMessageBox::Yes);
  clickRow(d->PagesList, 0);
  click(d->DelPagesBtn);
  QVERIFY(yes.waitForCount(1));
  QVERIFY(d.lines().isEmpty());
  QVERIFY(!d.acceptEnabled());
  click(d->AddPagesBtn);
  QVERIFY(!d.acceptEnabled());
  click(d->UpDateBtn);
  QVERIFY(d.acceptEnabled());
}

void AddSyncFormTest::acceptStartsFromLoadedFolder_data() {
  QTest::addColumn<QString>("folder");
  QTest::addColumn<QStringList>("lines");
  QTest::addColumn<int>("added");  // new entries added with "Přidat" once the dialog is up
  QTest::addColumn<bool>("enabled");
  const QStringList filled = {QStringLiteral("Stránka: 150        ")};
  QTest::newRow("existing folder with entries") << "Data" << filled << 1 << true;
  QTest::newRow("missing folder") << "Missing" << filled << 1 << false;
  QTest::newRow("placeholder only") << "Data" << QStringList() << 1 << false;
  QTest::newRow("no entries") << "Data" << QStringList() << 0 << false;
}

void AddSyncFormTest::acceptStartsFromLoadedFolder() {
  QFETCH(QString, folder);
  QFETCH(QStringList, lines);
  QFETCH(int, added);
  QFETCH(bool, enabled);
  Tree tree;
  // Loaded as the page loads it, then shown.
  Dialog d(tree.path(folder), lines);
  QVERIFY(!d->Panel2->isVisible());
  for (int i = 0; i < added; ++i) click(d->AddPagesBtn);
  QCOMPARE(d.acceptEnabled(), enabled);
}

void AddSyncFormTest::acceptRecheckedOnReturn() {
  Tree tree;
  QVERIFY(QDir().mkpath(tree.path(QStringLiteral("Gone"))));
  Dialog d(tree.path(QStringLiteral("Gone")), {QStringLiteral("Stránka: 150        ")});
  QVERIFY(d.acceptEnabled());
  // The folder disappears while the user is elsewhere; coming back to the dialog checks again.
  QWidget elsewhere;
  elsewhere.show();
  elsewhere.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
  QVERIFY(QDir(tree.path(QStringLiteral("Gone"))).removeRecursively());
  d.open();
  QTRY_VERIFY(!d->Button7->isEnabled());
}

void AddSyncFormTest::removeEntryAsksFirst_data() {
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("removed");
  for (const auto& [name, button] : RemovalAnswers) QTest::newRow(name) << int(button) << (button == QMessageBox::Yes);
}

void AddSyncFormTest::removeEntryAsksFirst() {
  QFETCH(int, answer);
  QFETCH(bool, removed);
  Tree tree;
  const QString mask = tree.path(QStringLiteral("Data/p100.pg"));
  const QStringList lines = {QStringLiteral("Stránka: 150        "), QStringLiteral("Rozsah : 200..300   ") + mask};
  Dialog d(tree.path(QStringLiteral("Data")), lines);
  clickRow(d->PagesList, 1);
  BoxAnswerer answerer(static_cast<QMessageBox::StandardButton>(answer));
  click(d->DelPagesBtn);
  QVERIFY(answerer.waitForCount(1));
  const SeenBox& box = answerer.seen().first();
  QCOMPARE(box.Text, QStringLiteral("Chystáte se odebrat nastavení. Souhlasíte?"));
  QCOMPARE(box.Title, QStringLiteral("Pozor"));
  QCOMPARE(box.Icon, QMessageBox::Question);
  QCOMPARE(box.Buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  QCOMPARE(box.DefaultButton, QMessageBox::No);
  if (removed) {
    QCOMPARE(d.lines(), QStringList{lines[0]});
    QCOMPARE(d.selectedRow(), -1);
    QVERIFY(!d->Panel2->isVisible());
    QVERIFY(!d->DelPagesBtn->isEnabled());
    QVERIFY(d.acceptEnabled());  // the single page is still there
  } else {
    QCOMPARE(d.lines(), lines);
    QCOMPARE(d.selectedRow(), 1);
    QVERIFY(d->Panel2->isVisible());
    QCOMPARE(d->MaskName->text(), mask);
  }
}

void AddSyncFormTest::browseForFolder() {
  Tree tree;
  Dialog d(QString(), {QStringLiteral("Stránka: 150        ")});
  typeInto(d->FolderName, QStringLiteral("C:\\Keep"));
  // Cancelled: the field keeps its text.
  click(d->Button1);
  QCOMPARE(d->FolderName->text(), QStringLiteral("C:\\Keep"));
  QCOMPARE(d.prompts.folderCalls.size(), 1);
  QCOMPARE(d.prompts.folderCalls[0].Argument, QStringLiteral("Vyberte adresář:"));
  QCOMPARE(d.prompts.folderCalls[0].Owner, d.form.get());
  // Chosen: A-Z lowered, letters with diacritics as they are; the lowered path still names the folder.
  const QString chosen = tree.path(QStringLiteral("Data/ČÁST"));
  d.prompts.folderAnswers << chosen;
  click(d->Button1);
  QCOMPARE(d->FolderName->text(), lowerAsciiPath(chosen));
  QVERIFY(d->FolderName->text().endsWith(QDir::toNativeSeparators(QStringLiteral("/data/ČÁst"))));
  QVERIFY(d.acceptEnabled());
}

void AddSyncFormTest::browseForPageFile() {
  Tree tree;
  Dialog d(tree.path(QStringLiteral("Data")), {QStringLiteral("Stránka: 150        c:\\x\\*.pg")});
  clickRow(d->PagesList, 0);
  QCOMPARE(d->MaskName->text(), QStringLiteral("c:\\x\\*.pg"));
  QVERIFY(!d.acceptEnabled());
  click(d->Button2);
  QCOMPARE(d->MaskName->text(), QStringLiteral("c:\\x\\*.pg"));
  QCOMPARE(d.prompts.fileCalls.size(), 1);
  QCOMPARE(d.prompts.fileCalls[0].Argument, QStringLiteral("c:\\x\\*.pg"));  // starts from the mask
  QCOMPARE(d.prompts.fileCalls[0].Owner, d.form.get());
  const QString chosen = tree.path(QStringLiteral("Data/P200.PG"));
  d.prompts.fileAnswers << chosen;
  click(d->Button2);
  QCOMPARE(d->MaskName->text(), lowerAsciiPath(chosen));
  QVERIFY(d.acceptEnabled());
  // The chosen file becomes part of the line only through "Upravit přístupová práva".
  QCOMPARE(d.line(0), QStringLiteral("Stránka: 150        c:\\x\\*.pg"));
  click(d->UpDateBtn);
  QCOMPARE(d.line(0), QStringLiteral("Stránka: 150        ") + lowerAsciiPath(chosen));
}

void AddSyncFormTest::closing_data() { addDialogEndings(); }

void AddSyncFormTest::closing() {
  QFETCH(QString, how);
  QFETCH(bool, acceptable);
  QFETCH(int, result);
  Tree tree;
  Dialog d(tree.path(acceptable ? QStringLiteral("Data") : QStringLiteral("Missing")),
           {QStringLiteral("Stránka: 150        ")}, false);
  int finished = -1;
  QObject::connect(d.form.get(), &QDialog::finished, [&](int r) { finished = r; });
  d.open();
  QCOMPARE(d.acceptEnabled(), acceptable);
  endDialog(d.form.get(), how, d->SettingName);
  if (result < 0) {
    QVERIFY(d.form->isVisible());
    QCOMPARE(finished, -1);
  } else {
    QVERIFY(!d.form->isVisible());
    QCOMPARE(finished, result);
    QCOMPARE(d.form->result(), result);
  }
}

QTEST_MAIN(AddSyncFormTest)
#include "watched_folder_dialog_test.moc"
