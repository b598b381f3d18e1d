// The yardstick of the editor's start-up: a bare Qt Widgets window of the editor's size and shape (nine
// empty tabs with the editor's captions, two buttons, the same 8-point font) that does nothing else.
// An argument WIDTHxHEIGHT gives it the editor's size, which depends on the fonts.
#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Orvane - konfigurace"));
  QFont font = window.font();
  font.setPointSize(8);
  window.setFont(font);
  auto* tabs = new QTabWidget(&window);
  tabs->setUsesScrollButtons(false);
  for (const char* caption : {"Synchronizer", "Časovač", "Import", "MFTP", "Status synchronizeru", "Status časovače",
                              "Status importu", "Status MFTP", "Error.log"})
    tabs->addTab(new QWidget, QString::fromUtf8(caption));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(new QPushButton(QStringLiteral("Použít"), &window));
  buttons->addWidget(new QPushButton(QStringLiteral("Zavřít"), &window));
  auto* layout = new QVBoxLayout(&window);
  layout->addWidget(tabs, 1);
  layout->addLayout(buttons);
  QSize size = window.sizeHint().expandedTo(QSize(550, 403));
  if (argc > 1) {
    const QStringList given = QString::fromLocal8Bit(argv[1]).split(QLatin1Char('x'));
    if (given.size() == 2) size = QSize(given[0].toInt(), given[1].toInt());
  }
  window.setFixedSize(size);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    window.move(screen->availableGeometry().center() - window.rect().center());
  window.show();
  return QApplication::exec();
}
