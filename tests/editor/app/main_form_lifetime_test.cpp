// The main window's end while the user is still at work in it: whatever is open, destroying the window
// frees the list views before the rows they show. The test program also runs under AddressSanitizer
// (scripts/test.sh), where a read of a freed row ends it.

#include "app/main_form.h"

#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeView>
#include <QtTest>

#include "gui_test_support.h"

using namespace orv;
using namespace orv::guitest;

class MainFormLifetimeTest : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
  void destroyVisibleWindowWithRenameBoxOpen_data();
  void destroyVisibleWindowWithRenameBoxOpen();
};

void MainFormLifetimeTest::destroyVisibleWindowWithRenameBoxOpen_data() {
  QTest::addColumn<QString>("list");
  QTest::newRow("folders") << "PageView";
  QTest::newRow("timer") << "TimerItemsView";
  QTest::newRow("import") << "ImportItemsView";
  QTest::newRow("MFTP") << "MFTPItemsView";
}

void MainFormLifetimeTest::destroyVisibleWindowWithRenameBoxOpen() {
  QFETCH(QString, list);
  Workspace ws;
  ws.copyData("gui_lists.cfg");
  const std::string before = ws.read("orv.cfg");
  auto form = makeForm(ws.executableDir());
  QVERIFY(showAndActivate(*form));
  auto* view = child<QTreeView>(*form, list.toLatin1().constData());
  QVERIFY(view);
  for (int i = 0; i < form->PageControl1->count(); ++i)
    if (form->PageControl1->widget(i)->isAncestorOf(view)) form->PageControl1->setCurrentIndex(i);

  clickRow(view, 1);
  view->edit(view->model()->index(1, 0));
  QLineEdit* renameBox = nullptr;
  QTRY_VERIFY((renameBox = qobject_cast<QLineEdit*>(view->indexWidget(view->model()->index(1, 0)))));
  QVERIFY(renameBox->hasFocus());
  typeAtCursor(renameBox, QStringLiteral(" rozepsáno"));
  QVERIFY(form->isVisible());

  form.reset();
  QApplication::processEvents();
  // Ending the window is no save.
  QCOMPARE(ws.read("orv.cfg"), before);
}

QTEST_MAIN(MainFormLifetimeTest)
#include "main_form_lifetime_test.moc"
