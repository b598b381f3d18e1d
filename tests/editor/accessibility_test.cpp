// The editor as assistive technology drives it (a screen reader, voice control, switch access): every field
// has a name that is read out, and an option chosen by its accessibility action, not by a click, makes the
// window follow just the same.

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>
#include <memory>

#include "app/main_window.h"
#include "dialog_controls.h"
#include "gui_test_support.h"
#include "jobs/import_job_dialog.h"
#include "jobs/mftp_job_dialog.h"
#include "sync/watched_folder_dialog.h"
#include "timer/schedule_field_dialog.h"
#include "timer/timer_job_dialog.h"
#include "widgets/spin_edit.h"

using namespace orv;
using namespace orv::guitest;

namespace {

// What assistive technology reads for a widget.
QString accessibleName(QWidget* widget) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
  return iface ? iface->text(QAccessible::Name) : QString();
}

// The widgets a user types into, picks from or reads: the text fields (not the one inside a spin box or a
// drop-down list, which is part of it), spin boxes, drop-down lists, lists and text views.
bool isField(const QWidget* w) {
  const QWidget* parent = w->parentWidget();
  const bool part = parent && (qobject_cast<const QAbstractSpinBox*>(parent) || qobject_cast<const QComboBox*>(parent));
  if (qobject_cast<const QLineEdit*>(w)) return !part;
  if (qobject_cast<const QHeaderView*>(w)) return false;  // part of its list
  if (qobject_cast<const QAbstractItemView*>(w)) return !w->isWindow() && !qobject_cast<const QComboBox*>(parent);
  return qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w) ||
         qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w);
}

QString describe(const QWidget* w) {
  return QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName());
}

// A field's own caption: a name given to it, or a label whose buddy it is. Without one, Qt falls back to the
// caption of the group around the field (" Čas, jazyk " for a minute), or to nothing.
bool hasOwnCaption(QWidget* field) {
  if (!field->accessibleName().isEmpty()) return true;
  for (const QLabel* label : field->window()->findChildren<QLabel*>())
    if (label->buddy() == field && !label->text().isEmpty()) return true;
  return false;
}

// What is wrong with the names of one window: a name with the "&" marker anywhere, and a field without a
// name or without a caption of its own.
QStringList namingFaults(QWidget* window) {
  QStringList faults;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (w->window() != window) continue;  // a dialog owned by this one is checked on its own
    const QString name = accessibleName(w);
    if (name.contains(QLatin1Char('&'))) faults << describe(w) + QStringLiteral(" reads \"%1\"").arg(name);
    if (!isField(w)) continue;
    if (name.trimmed().isEmpty())
      faults << describe(w) + QStringLiteral(" has no name");
    else if (!hasOwnCaption(w))
      faults << describe(w) + QStringLiteral(" reads \"%1\", not a caption of its own").arg(name);
  }
  return faults;
}

// One window of the editor as it comes up, with what it needs around it.
struct OpenWindow {
  Workspace ws;
  QueuedPrompts prompts;
  std::unique_ptr<QWidget> window;

  explicit OpenWindow(const QString& which) {
    if (which == QLatin1String("main window")) {
      ws.copyData("gui_lists.cfg");
      window = makeForm(ws.executableDir());
    } else if (which == QLatin1String("main window without a file")) {
      window = makeForm(ws.executableDir());
    } else if (which == QLatin1String("watched-folder dialog")) {
      window = std::make_unique<WatchedFolderDialog>(prompts);
    } else if (which == QLatin1String("timer job dialog")) {
      window = std::make_unique<TimerJobDialog>(prompts);
    } else if (which == QLatin1String("schedule field editor")) {
      auto editor = std::make_unique<ScheduleFieldDialog>();
      editor->load({ScheduleField::Minutes, ""});
      window = std::move(editor);
    } else if (which == QLatin1String("import dialog")) {
      window = std::make_unique<ImportJobDialog>(prompts);
    } else if (which == QLatin1String("MFTP dialog")) {
      window = std::make_unique<MftpJobDialog>();
    }
  }
  bool show() {
    if (auto* form = qobject_cast<MainWindow*>(window.get())) return showAndActivate(*form);
    return showActive(window.get());
  }
};

const char* const Windows[] = {"main window",      "main window without a file", "watched-folder dialog",
                               "timer job dialog", "schedule field editor",      "import dialog",
                               "MFTP dialog"};

// The two ways of choosing without a click: what assistive technology invokes, and setChecked or click()
// from code.
enum class Means { AccessibilityAction, FromCode };

// Chooses an option, or flips a check box, without a click: as the option's accessibility action does (what
// a screen reader, voice control or switch access invokes), or from code.
void choose(QAbstractButton* option, Means means) {
  if (means == Means::FromCode) {
    option->setChecked(qobject_cast<QRadioButton*>(option) ? true : !option->isChecked());
    return;
  }
  QAccessibleActionInterface* actions = QAccessible::queryAccessibleInterface(option)->actionInterface();
  QVERIFY(actions);
  QVERIFY2(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()),
           qPrintable(actions->actionNames().join(QLatin1Char(','))));
  actions->doAction(QAccessibleActionInterface::toggleAction());
}

// A button pressed the same two ways.
void press(QAbstractButton* button, Means means) {
  if (means == Means::FromCode) {
    button->click();
    return;
  }
  QAccessibleActionInterface* actions = QAccessible::queryAccessibleInterface(button)->actionInterface();
  QVERIFY(actions && actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
  QSignalSpy clicked(button, &QAbstractButton::clicked);
  actions->doAction(QAccessibleActionInterface::pressAction());
  QVERIFY(clicked.wait(2000));  // the action animates the press and clicks a moment later
}

void addMeansTable() {
  QTest::addColumn<Means>("means");
  QTest::newRow("accessibility action") << Means::AccessibilityAction;
  QTest::newRow("from code") << Means::FromCode;
}

}  // namespace

Q_DECLARE_METATYPE(Means)

class AccessibilityTest : public QObject {
  Q_OBJECT
private slots:
  void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
  void everyFieldHasANameWithoutTheMarker_data();
  void everyFieldHasANameWithoutTheMarker();
  void fieldsReadTheirOwnCaptions_data();
  void fieldsReadTheirOwnCaptions();
  void watchedFolderEntryEditorFollowsTheOption_data();
  void watchedFolderEntryEditorFollowsTheOption();
  void scheduleEditorFollowsItsOptions_data();
  void scheduleEditorFollowsItsOptions();
  void networkGroupFollowsItsCheckBox_data();
  void networkGroupFollowsItsCheckBox();
};

void AccessibilityTest::everyFieldHasANameWithoutTheMarker_data() {
  QTest::addColumn<QString>("which");
  for (const char* which : Windows) QTest::newRow(which) << QString::fromLatin1(which);
}

void AccessibilityTest::everyFieldHasANameWithoutTheMarker() {
  QFETCH(QString, which);
  OpenWindow open(which);
  QVERIFY(open.window);
  QVERIFY(open.show());
  // Hidden parts count too: the other pages, the entry editor, the mode areas of the field editor.
  const QStringList faults = namingFaults(open.window.get());
  QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
  // The walk reached the fields at all.
  int fields = 0;
  for (QWidget* w : open.window->findChildren<QWidget*>()) fields += isField(w) && w->window() == open.window.get();
  QVERIFY(fields >= 3);
}

void AccessibilityTest::fieldsReadTheirOwnCaptions_data() {
  QTest::addColumn<QString>("which");
  QTest::addColumn<QString>("widget");
  QTest::addColumn<QString>("name");
  const struct {
    const char* Which;
    const char* Widget;
    const char* Name;
  } rows[] = {
      {"main window", "Pc1", "Síťová karta Kavren, pár 1"},
      {"main window", "Pc3", "Síťová karta Kavren, pár 3"},
      {"main window", "Pc6", "Síťová karta Kavren, pár 6"},
      {"main window", "Pn1", "Číslo sítě Kavren, pár 1"},
      {"main window", "Pn4", "Číslo sítě Kavren, pár 4"},
      {"main window", "Socket", "IPX soket"},
      {"main window", "TimerValue", "Interval prozkoumávání"},
      {"main window", "Ck1", "Čas rekonfigurace, hodiny"},
      {"main window", "Ck2", "Čas rekonfigurace, minuty"},
      {"main window", "DelayLoopSpin", "Zpoždění cyklu"},
      {"main window", "PageView", "Sledované adresáře"},
      {"main window", "PagesList", "Stránky"},
      {"main window", "TimerItemsView", "Časovač"},
      {"main window", "MFTPItemsView", "MFTP"},
      {"main window", "Status_Syn", "Status synchronizeru"},
      {"main window", "Error_Log", "Error.log"},
      {"main window", "ErrorLogLimitSpin", "Velikost maximálně"},
      {"watched-folder dialog", "SettingName", "Název"},
      {"watched-folder dialog", "NameLabel", "Název"},
      {"watched-folder dialog", "FolderName", "Adresář"},
      {"watched-folder dialog", "PagesList", "Rozsah přístupových práv"},
      {"watched-folder dialog", "OnePageValue", "Jednotlivá stránka"},
      {"watched-folder dialog", "FromPage", "Od"},
      {"watched-folder dialog", "ToPage", "Do"},
      {"watched-folder dialog", "MaskName", "Maska"},
      {"timer job dialog", "SettingName", "Název"},
      {"timer job dialog", "SourceName", "Zdroj"},
      {"timer job dialog", "Minute", "Minuty"},
      {"timer job dialog", "Day", "Dny"},
      {"timer job dialog", "Month", "Měsíce"},
      {"schedule field editor", "ConcreteSpin", "Hodnota"},
      {"schedule field editor", "RepeatSpin", "Opakovat vždy po"},
      {"schedule field editor", "StartValue", "Začátek"},
      {"schedule field editor", "EndValue", "Konec"},
      {"import dialog", "SettingName", "Název"},
      {"import dialog", "Label1", "Název"},
      {"import dialog", "SourceName", "Zdroj"},
      {"MFTP dialog", "SettingName", "Název"},
      {"MFTP dialog", "Label1", "Název"},
      {"MFTP dialog", "PageNo", "Stránka"},
      {"MFTP dialog", "Delay", "Interval"},
      {"MFTP dialog", "Label3", "Interval"},
  };
  for (const auto& row : rows)
    QTest::addRow("%s, %s", row.Which, row.Widget)
        << QString::fromLatin1(row.Which) << QString::fromLatin1(row.Widget) << QString::fromUtf8(row.Name);
}

void AccessibilityTest::fieldsReadTheirOwnCaptions() {
  QFETCH(QString, which);
  QFETCH(QString, widget);
  QFETCH(QString, name);
  OpenWindow open(which);
  QVERIFY(open.show());
  auto* w = open.window->findChild<QWidget*>(widget);
  QVERIFY(w);
  QCOMPARE(accessibleName(w), name);
}

void AccessibilityTest::watchedFolderEntryEditorFollowsTheOption_data() { addMeansTable(); }

void AccessibilityTest::watchedFolderEntryEditorFollowsTheOption() {
  QFETCH(Means, means);
  QueuedPrompts prompts;
  WatchedFolderDialog dialog(prompts);
  const WatchedFolderControls d(dialog);
  d.FolderName->setText(QDir::tempPath());
  QVERIFY(showActive(&dialog));
  press(d.AddPagesBtn, means);  // a new line, "Jednotlivá stránka" chosen
  QVERIFY(d.OnePage->isChecked());
  const QStringList rangeShown{"FromLabel", "FromPage", "ToLabel", "ToPage"};
  const auto shown = [&] {
    QStringList names;
    for (QWidget* w : std::initializer_list<QWidget*>{d.OnePageValue, d.FromLabel, d.FromPage, d.ToLabel, d.ToPage})
      if (w->isVisible()) names << w->objectName();
    return names;
  };

  choose(d.RangePages, means);
  QTRY_VERIFY(d.RangePages->isChecked());
  QCOMPARE(shown(), rangeShown);
  // The new line has no range yet: the editor offers the whole range of pages.
  QCOMPARE(d.FromPage->value(), 100);
  QCOMPARE(d.ToPage->value(), 899);
  press(d.UpDateBtn, means);
  QCOMPARE(listTexts(d.PagesList).value(0), QStringLiteral("Rozsah : 100..899   "));
  QVERIFY(fileChecksAnswered(&dialog));
  QVERIFY(d.Button7->isEnabled());

  choose(d.OnePage, means);
  QTRY_VERIFY(d.OnePage->isChecked());
  QCOMPARE(shown(), QStringList{"OnePageValue"});
  typeInto(d.OnePageValue, QStringLiteral("150"));
  press(d.UpDateBtn, means);
  QCOMPARE(listTexts(d.PagesList).value(0), QStringLiteral("Stránka: 150        "));
}

void AccessibilityTest::scheduleEditorFollowsItsOptions_data() { addMeansTable(); }

void AccessibilityTest::scheduleEditorFollowsItsOptions() {
  QFETCH(Means, means);
  ScheduleFieldDialog dialog;
  dialog.load({ScheduleField::Minutes, ""});
  const ScheduleFieldControls f(dialog);
  QVERIFY(showActive(&dialog));
  const auto area = [&] {
    QStringList shown;
    for (QWidget* w : {static_cast<QWidget*>(f.UnNecessary), static_cast<QWidget*>(f.ConcreteValue),
                       static_cast<QWidget*>(f.Repeately), static_cast<QWidget*>(f.ManyValues)})
      if (w->isVisible()) shown << w->objectName();
    return shown.join(QLatin1Char('+'));
  };
  const struct {
    QRadioButton* Mode;
    const char* Area;
  } modes[] = {{f.UnNecessaryBtn, "UnNecessary"},
               {f.RepeatelyBtn, "Repeately"},
               {f.ConcreteBtn, "ConcreteValue"},
               {f.ManyValuesBtn, "ManyValues"}};
  for (const auto& mode : modes) {
    choose(mode.Mode, means);
    QTRY_VERIFY(mode.Mode->isChecked());
    QCOMPARE(area(), QString::fromLatin1(mode.Area));
    QCOMPARE(f.Button7->isEnabled(), mode.Mode != f.ManyValuesBtn);  // an empty list gives nothing
  }

  choose(f.ValueBtn, means);
  QTRY_VERIFY(f.ValueBtn->isChecked());
  QVERIFY(!f.EndValue->isVisible());
  QCOMPARE(f.StartLbl->text(), QStringLiteral("Termín"));
  QCOMPARE(accessibleName(f.StartValue), QStringLiteral("Termín"));
  choose(f.IntervalBtn, means);
  QTRY_VERIFY(f.IntervalBtn->isChecked());
  QVERIFY(f.EndValue->isVisible());
  QCOMPARE(accessibleName(f.StartValue), QStringLiteral("Začátek"));
  QCOMPARE(f.EndValue->value(), 59);
}

void AccessibilityTest::networkGroupFollowsItsCheckBox_data() { addMeansTable(); }

void AccessibilityTest::networkGroupFollowsItsCheckBox() {
  QFETCH(Means, means);
  Workspace ws;
  auto form = makeForm(ws.executableDir());
  QVERIFY(showAndActivate(*form));
  auto* box = child<QCheckBox>(*form, "CheckBox1");
  auto* pc3 = child<QLineEdit>(*form, "Pc3");
  QVERIFY(box->isChecked());
  QVERIFY(!pc3->isEnabled());
  choose(box, means);
  QTRY_VERIFY(!box->isChecked());
  QVERIFY(child<QGroupBox>(*form, "GroupBox1")->isEnabled() && pc3->isEnabled());
  choose(box, means);
  QTRY_VERIFY(box->isChecked());
  QVERIFY(!pc3->isEnabled());
}

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
