// The application's style draws every group box, and so every page of the window, to the pixel as Fusion
// draws them, and reads the frame's image without loading the image format plugins.
#include "app/group_box_style.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QStyleFactory>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

#include "app/main_window.h"
#include "gui_test_support.h"

using namespace orv;
using namespace orv::guitest;

namespace {

// A style that draws no group box frame: a comparison that cannot tell it from Fusion compares nothing.
class NoFrameStyle : public QProxyStyle {
public:
  NoFrameStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("fusion"))) {}
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element != PE_FrameGroupBox) QProxyStyle::drawPrimitive(element, option, painter, widget);
  }
};

struct BoxCase {
  const char* Title;
  bool Checkable;
};
constexpr BoxCase BoxCases[] = {{" Síť Kavren ", false}, {"", false}, {" Úloha ", true}, {"", true}};

// A group box with a field in it, in the forms' 8-point font, drawn wholly by `style`.
QImage drawnBox(QStyle* style, const BoxCase& c) {
  QWidget form;
  QFont font = form.font();
  font.setPointSize(8);
  form.setFont(font);
  auto* box = new QGroupBox(QString::fromUtf8(c.Title), &form);
  box->setCheckable(c.Checkable);
  auto* field = new QLineEdit(QStringLiteral("c:\\orvane"), box);
  (new QVBoxLayout(box))->addWidget(field);
  (new QVBoxLayout(&form))->addWidget(box);
  for (QWidget* w : {&form, static_cast<QWidget*>(box), static_cast<QWidget*>(field)}) w->setStyle(style);
  form.resize(220, 110);
  return form.grab().toImage();
}

// Whether an image format plugin is loaded into this process (Linux: the mapped libraries).
bool imagePluginLoaded() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  if (!maps.open(QIODevice::ReadOnly)) return false;
  return maps.readAll().contains("/imageformats/");
}

}  // namespace

class GroupBoxStyleTest : public QObject {
  Q_OBJECT

private slots:
  // First: no other test of this process has drawn an image yet.
  void readsTheFrameWithoutImagePlugins();
  void boxesLookAsFusionDrawsThem();
  void windowPagesLookAsFusionDrawsThem();
};

void GroupBoxStyleTest::readsTheFrameWithoutImagePlugins() {
#ifndef Q_OS_LINUX
  QSKIP("the loaded libraries are read from /proc");
#endif
  QVERIFY(!imagePluginLoaded());
  GroupBoxFrameStyle style;
  drawnBox(&style, BoxCases[0]);
  QVERIFY(!imagePluginLoaded());
  // Fusion itself loads them, where the system has any: the check above can see them.
  const QDir plugins(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/imageformats"));
  if (plugins.entryList({QStringLiteral("*.so")}, QDir::Files).isEmpty()) QSKIP("no image format plugins here");
  std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
  drawnBox(fusion.get(), BoxCases[0]);
  QVERIFY(imagePluginLoaded());
}

void GroupBoxStyleTest::boxesLookAsFusionDrawsThem() {
  std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("fusion")));
  GroupBoxFrameStyle style;
  NoFrameStyle noFrame;
  for (const BoxCase& c : BoxCases) {
    const QImage expected = drawnBox(fusion.get(), c);
    QCOMPARE(drawnBox(&style, c), expected);
    QVERIFY2(drawnBox(&noFrame, c) != expected, c.Title);
  }
}

void GroupBoxStyleTest::windowPagesLookAsFusionDrawsThem() {
  Workspace ws;
  ws.copyData("gui_lists.cfg");
  // First in the style the application starts with, as the window is drawn without the editor's style.
  auto form = makeForm(ws.executableDir());
  QVERIFY(showAndActivate(*form));
  auto* pages = child<QTabWidget>(*form, "PageControl1");
  QList<QImage> expected;
  for (int i = 0; i < pages->count(); ++i) {
    pages->setCurrentIndex(i);
    expected.append(form->grab().toImage());
  }
  QApplication::setStyle(new GroupBoxFrameStyle);
  QCOMPARE(form->size(), expected.front().size());
  for (int i = 0; i < pages->count(); ++i) {
    pages->setCurrentIndex(i);
    QVERIFY2(form->grab().toImage() == expected[i], qPrintable(pages->tabText(i)));
  }
}

QTEST_MAIN(GroupBoxStyleTest)
#include "group_box_style_test.moc"
