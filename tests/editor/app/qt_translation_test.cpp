// Qt's own texts in the Czech editor: the buttons of the message boxes and the choosers read Czech once Qt's
// translation is installed, and without the translation file the editor still runs, in Qt's English.

#include "app/qt_translation.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "app/main_window.h"
#include "gui_test_support.h"
#include "prompts/ui_prompts.h"
#include "widgets/widget_parts.h"

using namespace orv;
using namespace orv::guitest;

namespace {

// The buttons of the message box that is up, as the user reads them, in the order Yes, No, Cancel, OK.
QString boxButtons() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (!box) return QStringLiteral("<no box>");
  QStringList texts;
  for (QMessageBox::StandardButton b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel, QMessageBox::Ok})
    if (QAbstractButton* button = box->button(b)) texts << withoutMnemonic(button->text());
  if (QPushButton* preset = box->defaultButton()) texts << QStringLiteral("default ") + withoutMnemonic(preset->text());
  return texts.join(QStringLiteral(", "));
}

// The buttons of a chooser as the user reads them, accept button first.
QString chooserButtons(QFileDialog* dialog) {
  auto* box = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
  if (!box) return QStringLiteral("<no buttons>");
  QStringList texts;
  for (QAbstractButton* button : box->buttons()) texts << withoutMnemonic(button->text());
  return texts.join(QStringLiteral(", "));
}

// In the program (the Windows build) or in Qt's translations folder.
bool czechInstalled() {
  return QFile::exists(BuiltInTranslations + QStringLiteral("/qtbase_cs.qm")) ||
         QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_cs.qm"));
}

}  // namespace

class QtTranslationTest : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
  // Runs first, while no translation is installed.
  void withoutTheTranslationTheEditorRunsInQtsEnglish();
  void messageBoxesAnswerInCzech();
  void choosersAreCzech();
};

void QtTranslationTest::withoutTheTranslationTheEditorRunsInQtsEnglish() {
  QTemporaryDir empty;
  QVERIFY(!installQtCzech(qApp, empty.path()));
  Workspace ws;
  auto form = makeForm(ws.executableDir());
  QVERIFY(showAndActivate(*form));
  BoxAnswerer boxes(QMessageBox::No);
  boxes.setProbe(boxButtons);
  UiPrompts().confirm(form.get(), QStringLiteral("Souhlasíte?"));
  QVERIFY(boxes.waitForCount(1));
  QCOMPARE(boxes.seen().at(0).Note, QStringLiteral("Yes, No, Cancel, default No"));
}

void QtTranslationTest::messageBoxesAnswerInCzech() {
  if (!czechInstalled()) QSKIP("Qt's Czech translation (qt6-translations-l10n) is not installed");
  QVERIFY(installQtCzech(qApp));
  Workspace ws;
  auto form = makeForm(ws.executableDir());
  QVERIFY(showAndActivate(*form));
  BoxAnswerer boxes(QMessageBox::Ok);
  boxes.setProbe(boxButtons);
  UiPrompts prompts;
  prompts.confirm(form.get(), QStringLiteral("Souhlasíte?"));
  prompts.warning(form.get(), QStringLiteral("Pozor"));
  prompts.error(form.get(), QStringLiteral("Chyba"));
  QVERIFY(boxes.waitForCount(3));
  QCOMPARE(boxes.seen().at(0).Note, QStringLiteral("Ano, Ne, Zrušit, default Ne"));
  QCOMPARE(boxes.seen().at(1).Note, QStringLiteral("OK"));
  QCOMPARE(boxes.seen().at(2).Note, QStringLiteral("OK"));
}

void QtTranslationTest::choosersAreCzech() {
  if (!czechInstalled()) QSKIP("Qt's Czech translation (qt6-translations-l10n) is not installed");
  QVERIFY(installQtCzech(qApp));
  QDialog owner;
  QVERIFY(showActive(&owner));
  QStringList seen;
  WhenShown<QFileDialog> chooser(EveryTime, [&](QFileDialog* dialog) {
    QStringList labels;
    for (const char* name : {"fileNameLabel", "fileTypeLabel", "lookInLabel"})
      if (auto* label = dialog->findChild<QLabel*>(QString::fromLatin1(name))) labels << withoutMnemonic(label->text());
    seen << chooserButtons(dialog) + QStringLiteral(" | ") + labels.join(QStringLiteral(", "));
    dialog->reject();
  });
  UiPrompts prompts;
  prompts.openPageFile(&owner, QString());
  prompts.browseForFolder(&owner, QStringLiteral("Vyberte adresář:"));
  QVERIFY(chooser.waitForCount(2));
  QCOMPARE(seen, QStringList({QStringLiteral("Otevřít, Zrušit | Název souboru:, Soubory typu:, Hledat v:"),
                              QStringLiteral("Vybrat, Zrušit | Adresář:, Soubory typu:, Hledat v:")}));
}

QTEST_MAIN(QtTranslationTest)
#include "qt_translation_test.moc"
