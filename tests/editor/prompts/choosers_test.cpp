// The folder and page-file choosers: the paths they hand back (A-Z lowered only), what they leave in the
// field on OK and on Cancel, and the platform dialogs behind them with their titles, filters and owner.

#include "prompts/choosers.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "gui_test_support.h"
#include "prompts/ui_prompts.h"

using namespace orv;
using namespace orv::guitest;

namespace {

const QString FolderTitle = QStringLiteral("Vyberte adresář:");
const QString FileTitle = QStringLiteral("Teletextová stránka");
const QStringList PageFilters = {QStringLiteral("Teletextové stránky (*.pg)"), QStringLiteral("Všechny soubory (*.*)")};

// An owner window for the choosers, shown and active as the dialog whose "Procházet" was pressed.
struct Owner {
  QDialog window;
  QLineEdit* field;
  Owner() : field(new QLineEdit(&window)) {
    window.setWindowTitle(QStringLiteral("owner"));
    window.show();
    window.activateWindow();
  }
};

// Types into the file dialog's name field as the user would.
void typeName(QFileDialog* dialog, const QString& name) {
  auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  QVERIFY(edit);
  // The dialog follows the name field only while the field has the focus, as it has for a user. The user
  // clears the proposed name first, then types the new one.
  QVERIFY(activate(dialog));
  edit->setFocus();
  QTRY_VERIFY(edit->hasFocus());
  emptyField(edit);
  typeAtCursor(edit, name);
}

void pressAccept(QFileDialog* dialog) {
  auto* box = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
  QVERIFY(box);
  QPushButton* accept = box->button(QDialogButtonBox::Open);
  QVERIFY(accept);
  QVERIFY(QTest::qWaitFor([&] { return accept->isEnabled(); }, 3000));
  QTest::mouseClick(accept, Qt::LeftButton);
}

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

}  // namespace

class ChoosersTest : public QObject {
  Q_OBJECT
private slots:
  void lowerCasesOnlyAToZ_data();
  void lowerCasesOnlyAToZ();
  void folderChooserThroughPrompts_data();
  void folderChooserThroughPrompts();
  void pageFileChooserThroughPrompts_data();
  void pageFileChooserThroughPrompts();
  void realFolderChooser();
  void realFolderChooserCancelled();
  void realPageFileChooserTakesTypedMissingName();
  void realPageFileChooserCancelled();
  void deleteInChooserRemovesNothing_data();
  void deleteInChooserRemovesNothing();
};

void ChoosersTest::lowerCasesOnlyAToZ_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("lowered");
  QTest::newRow("czech capitals keep their case")
      << QStringLiteral("C:\\Data\\ČÁST") << QStringLiteral("c:\\data\\ČÁst");
  QTest::newRow("page file") << QStringLiteral("C:\\Pages\\P100.PG") << QStringLiteral("c:\\pages\\p100.pg");
  QTest::newRow("mixed words") << QStringLiteral("/HOME/Žluťoučký KŮŇ/ÚPĚL ĎÁBELSKÉ ÓDY")
                               << QStringLiteral("/home/Žluťoučký kŮŇ/ÚpĚl ĎÁbelskÉ Ódy");
  QTest::newRow("other latin capitals") << QStringLiteral("ĽŠČŤŽÝÁÍÉ ÄÖÜ ĹŔŐŰ") << QStringLiteral("ĽŠČŤŽÝÁÍÉ ÄÖÜ ĹŔŐŰ");
  QTest::newRow("neighbours of A-Z") << QStringLiteral("@[\\]^_`{|}~AZ") << QStringLiteral("@[\\]^_`{|}~az");
  QTest::newRow("already lower") << QStringLiteral("c:\\x\\*.pg") << QStringLiteral("c:\\x\\*.pg");
  QTest::newRow("empty") << QString() << QString();
}

void ChoosersTest::lowerCasesOnlyAToZ() {
  QFETCH(QString, path);
  QFETCH(QString, lowered);
  QCOMPARE(lowerAsciiPath(path), lowered);
}

void ChoosersTest::folderChooserThroughPrompts_data() {
  QTest::addColumn<QString>("answer");
  QTest::addColumn<QString>("result");
  QTest::newRow("chosen folder") << QStringLiteral("C:\\Data\\ČÁST") << QStringLiteral("c:\\data\\ČÁst");
  QTest::newRow("root") << QStringLiteral("D:\\") << QStringLiteral("d:\\");
  QTest::newRow("cancelled") << QString() << QString();
}

void ChoosersTest::folderChooserThroughPrompts() {
  QFETCH(QString, answer);
  QFETCH(QString, result);
  Owner owner;
  QueuedPrompts prompts;
  prompts.folderAnswers << answer;
  QCOMPARE(chooseFolder(prompts, &owner.window), result);
  QCOMPARE(prompts.folderCalls.size(), 1);
  QCOMPARE(prompts.folderCalls[0].Argument, FolderTitle);
  QCOMPARE(prompts.folderCalls[0].Owner, &owner.window);
}

void ChoosersTest::pageFileChooserThroughPrompts_data() {
  QTest::addColumn<QString>("fieldText");
  QTest::addColumn<QString>("answer");
  QTest::addColumn<QString>("fieldAfter");
  QTest::newRow("chosen file") << QStringLiteral("C:\\Pages\\Old.PG") << QStringLiteral("C:\\Pages\\P100.PG")
                               << QStringLiteral("c:\\pages\\p100.pg");
  QTest::newRow("wildcard mask replaced whole")
      << QStringLiteral("c:\\tt\\*.pg") << QStringLiteral("C:\\TT\\Stránky\\ŽLUTÁ150.PG")
      << QStringLiteral("c:\\tt\\stránky\\ŽlutÁ150.pg");
  QTest::newRow("empty field") << QString() << QStringLiteral("/srv/PAGES/P899.PG")
                               << QStringLiteral("/srv/pages/p899.pg");
  // Cancel leaves the text exactly as it was, capitals included.
  QTest::newRow("cancelled") << QStringLiteral("C:\\KEEP\\*.PG") << QString() << QStringLiteral("C:\\KEEP\\*.PG");
}

void ChoosersTest::pageFileChooserThroughPrompts() {
  QFETCH(QString, fieldText);
  QFETCH(QString, answer);
  QFETCH(QString, fieldAfter);
  Owner owner;
  owner.field->setText(fieldText);
  QueuedPrompts prompts;
  prompts.fileAnswers << answer;
  choosePageFile(prompts, &owner.window, owner.field);
  QCOMPARE(owner.field->text(), fieldAfter);
  QCOMPARE(prompts.fileCalls.size(), 1);
  QCOMPARE(prompts.fileCalls[0].Argument, fieldText);  // starts from the field's text
  QCOMPARE(prompts.fileCalls[0].Owner, &owner.window);
}

void ChoosersTest::realFolderChooser() {
  QTemporaryDir temp(QDir::tempPath() + QStringLiteral("/ChooserTest-XXXXXX"));
  QVERIFY(temp.isValid());
  const QString chosen = temp.path() + QStringLiteral("/Data/ČÁST");
  QVERIFY(QDir().mkpath(chosen));
  QVERIFY(QDir().mkpath(temp.path() + QStringLiteral("/Data/other")));
  const QString cwd = QDir::currentPath();
  Owner owner;
  UiPrompts prompts;

  WhenShown<QFileDialog> driver(Once, [&](QFileDialog* dialog) {
    QCOMPARE(dialog->windowTitle(), FolderTitle);
    QCOMPARE(dialog->parentWidget(), &owner.window);
    QVERIFY(dialog->isModal());
    QCOMPARE(dialog->fileMode(), QFileDialog::Directory);
    QVERIFY(dialog->testOption(QFileDialog::ShowDirsOnly));
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
    typeName(dialog, chosen);
    pressAccept(dialog);
  });
  const QString result = chooseFolder(prompts, &owner.window);
  QVERIFY(driver.waitForCount(1));
  QVERIFY(!driver.leftOpen());
  QCOMPARE(result, lowerAsciiPath(native(chosen)));
  QVERIFY(result.endsWith(native(QStringLiteral("/data/ČÁst"))));
  QCOMPARE(QDir::currentPath(), cwd);
}

void ChoosersTest::realFolderChooserCancelled() {
  Owner owner;
  owner.field->setText(QStringLiteral("C:\\Before"));
  UiPrompts prompts;
  WhenShown<QFileDialog> driver(Once, [](QFileDialog* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
  QCOMPARE(chooseFolder(prompts, &owner.window), QString());
  QVERIFY(driver.waitForCount(1));
  QVERIFY(!driver.leftOpen());
}

void ChoosersTest::realPageFileChooserTakesTypedMissingName() {
  QTemporaryDir temp(QDir::tempPath() + QStringLiteral("/ChooserTest-XXXXXX"));
  QVERIFY(temp.isValid());
  const QString pages = temp.path() + QStringLiteral("/Pages");
  QVERIFY(QDir().mkpath(pages));
  QFile existing(pages + QStringLiteral("/P100.PG"));
  QVERIFY(existing.open(QIODevice::WriteOnly));
  existing.close();
  QTemporaryDir elsewhere;
  QVERIFY(elsewhere.isValid());
  CurrentDirGuard cwd(elsewhere.path());
  QVERIFY(cwd.moved());

  Owner owner;
  owner.field->setText(native(pages + QStringLiteral("/P100.PG")));
  UiPrompts prompts;
  WhenShown<QFileDialog> driver(Once, [&](QFileDialog* dialog) {
    QCOMPARE(dialog->windowTitle(), FileTitle);
    QCOMPARE(dialog->parentWidget(), &owner.window);
    QVERIFY(dialog->isModal());
    QCOMPARE(dialog->nameFilters(), PageFilters);
    QCOMPARE(dialog->selectedNameFilter(), PageFilters[0]);
    QCOMPARE(dialog->defaultSuffix(), QStringLiteral("pg"));
    QCOMPARE(dialog->fileMode(), QFileDialog::AnyFile);
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
    // It starts where the field's file is.
    QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(pages).canonicalPath());
    // A name that is not there yet, typed without an extension.
    typeName(dialog, QStringLiteral("NewPage"));
    pressAccept(dialog);
  });
  choosePageFile(prompts, &owner.window, owner.field);
  QVERIFY(driver.waitForCount(1));
  QVERIFY(!driver.leftOpen());
  // The default suffix went on, and the whole path came back with A-Z lowered.
  QCOMPARE(owner.field->text(), lowerAsciiPath(native(pages + QStringLiteral("/NewPage.pg"))));
  // The process stays where it was.
  QCOMPARE(QDir::currentPath(), elsewhere.path());
}

void ChoosersTest::realPageFileChooserCancelled() {
  QTemporaryDir temp;
  QVERIFY(temp.isValid());
  CurrentDirGuard cwd(temp.path());
  QVERIFY(cwd.moved());
  Owner owner;
  owner.field->setText(QStringLiteral("C:\\Keep\\*.PG"));
  UiPrompts prompts;
  WhenShown<QFileDialog> driver(Once, [](QFileDialog* dialog) {
    auto* box = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    QVERIFY(box && box->button(QDialogButtonBox::Cancel));
    QTest::mouseClick(box->button(QDialogButtonBox::Cancel), Qt::LeftButton);
  });
  choosePageFile(prompts, &owner.window, owner.field);
  QVERIFY(driver.waitForCount(1));
  QVERIFY(!driver.leftOpen());
  QCOMPARE(owner.field->text(), QStringLiteral("C:\\Keep\\*.PG"));
  QCOMPARE(QDir::currentPath(), temp.path());
}

void ChoosersTest::deleteInChooserRemovesNothing_data() {
  QTest::addColumn<bool>("folderChooser");
  QTest::newRow("folder chooser") << true;
  QTest::newRow("page-file chooser") << false;
}

// A chooser only chooses: Delete on the selected entry, and Yes to any question that follows, removes
// nothing (run as root, the dialog could otherwise remove any file of the system).
void ChoosersTest::deleteInChooserRemovesNothing() {
  QFETCH(bool, folderChooser);
  QTemporaryDir temp(QDir::tempPath() + QStringLiteral("/ChooserTest-XXXXXX"));
  QVERIFY(temp.isValid());
  // An empty folder for the folder chooser (the dialog would remove only an empty one), a page for the other.
  const QString victim = temp.path() + (folderChooser ? QStringLiteral("/Empty") : QStringLiteral("/P100.PG"));
  if (folderChooser) {
    QVERIFY(QDir().mkpath(victim));
  } else {
    QFile page(victim);
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.close();
  }
  Owner owner;
  owner.field->setText(native(temp.path() + QStringLiteral("/P100.PG")));
  UiPrompts prompts;
  BoxAnswerer yesToAll(QMessageBox::Yes);
  WhenShown<QFileDialog> driver(Once, ActivateFirst, [&](QFileDialog* dialog) {
    QVERIFY(dialog->testOption(QFileDialog::ReadOnly));
    // The user walks to the folder and selects the entry in the list.
    if (folderChooser) dialog->setDirectory(temp.path());
    QAbstractItemView* view = nullptr;
    for (auto* candidate : dialog->findChildren<QAbstractItemView*>())
      if (candidate->isVisible() && candidate->objectName().endsWith(QStringLiteral("View"))) view = candidate;
    QVERIFY(view);
    // The folder is listed in the background; the user clicks the entry once it is there.
    const QString name = QFileInfo(victim).fileName();
    QModelIndex entry;
    QVERIFY(QTest::qWaitFor(
        [&] {
          const QAbstractItemModel* model = view->model();
          for (int row = 0; row < model->rowCount(view->rootIndex()) && !entry.isValid(); ++row)
            if (model->index(row, 0, view->rootIndex()).data().toString() == name)
              entry = model->index(row, 0, view->rootIndex());
          return entry.isValid();
        },
        3000));
    view->scrollTo(entry);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(entry).center());
    QVERIFY(view->selectionModel()->isSelected(entry));
    QTest::keyClick(view, Qt::Key_Delete);
    QTest::qWait(100);
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  if (folderChooser)
    chooseFolder(prompts, &owner.window);
  else
    choosePageFile(prompts, &owner.window, owner.field);
  QVERIFY(driver.waitForCount(1));
  QVERIFY(!driver.leftOpen());
  QVERIFY2(QFileInfo::exists(victim), qPrintable(victim));
}

QTEST_MAIN(ChoosersTest)
#include "choosers_test.moc"
