#include "gui_test_support.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/main_form.h"
#include "jobs/list_models.h"
#include "test_support.h"
#include "text/codepage1250.h"

namespace orv::guitest {

const QString ErrorCaption = QStringLiteral("ORV konfigurace");
const QString CaptionWarning = QStringLiteral("Pozor");
const QString RemoveQuestion = QStringLiteral("Chystáte se odebrat nastavení. Souhlasíte?");
const QString InvalidValues = QStringLiteral(
    "Byly nalezeny neplatné hodnoty. Opravte je a pokuste se uložit konfiguraci znovu. Aktuální pozice v okně se "
    "bude nacházet na neplatné položce.");
const QString LockedNotice =
    QStringLiteral("Konfigurace je právě zamčena pro editaci. Pravděpodobně je právě upravována jiným procesem.");
const QString EmptyLogQuestion = QStringLiteral("Chystáte se vymazat obsah záznamu o chybách. Souhlasíte?");
const QString WriteFailed = QStringLiteral("Došlo k chybě při ukládání souboru. Pokuste se operaci zopakovat.");

QString shown(std::string_view cp1250) { return QString::fromStdString(cp1250ToUtf8(cp1250)); }

// ---------------------------------------------------------------------------------------------------------

BoxAnswerer::BoxAnswerer(QMessageBox::StandardButton answer) : BoxAnswerer({answer}) {}

BoxAnswerer::BoxAnswerer(std::initializer_list<QMessageBox::StandardButton> answers) : m_answers(answers) {
  m_timer = new QTimer(this);
  m_timer->setInterval(5);
  connect(m_timer, &QTimer::timeout, this, [this] { poll(); });
  m_timer->start();
}

BoxAnswerer::~BoxAnswerer() { m_timer->stop(); }

void BoxAnswerer::poll() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (!box || !box->isVisible() || box == m_answering) return;
  m_answering = box;
  SeenBox seen;
  seen.Text = box->text();
  seen.Title = box->windowTitle();
  seen.Icon = box->icon();
  seen.Buttons = box->standardButtons();
  if (box->defaultButton()) seen.DefaultButton = box->standardButton(box->defaultButton());
  if (QWidget* parent = box->parentWidget()) seen.FocusWhenShown = parent->window()->focusWidget();
  if (m_probe) seen.Note = m_probe();
  m_seen.append(seen);

  const QMessageBox::StandardButton answer =
      m_answers.empty() ? QMessageBox::Ok : m_answers[std::min(m_next, m_answers.size() - 1)];
  ++m_next;
  if (answer == QMessageBox::Escape) {
    QTest::keyClick(box, Qt::Key_Escape);
  } else if (QAbstractButton* button = box->button(answer)) {
    QTest::mouseClick(button, Qt::LeftButton);
  } else {
    // The wanted answer is not on the box; the test sees that from Buttons. Close it so nothing hangs.
    box->done(QMessageBox::NoButton);
  }
}

bool BoxAnswerer::waitForCount(int n, int timeoutMs) const {
  return QTest::qWaitFor([&] { return count() >= n && !QApplication::activeModalWidget(); }, timeoutMs);
}

// ---------------------------------------------------------------------------------------------------------

Workspace::Workspace() : m_previous(QDir::currentPath()) {
  if (m_dir.isValid()) QDir::setCurrent(m_dir.path());
}

Workspace::~Workspace() {
  QDir::setCurrent(m_previous);
  // A file a test made read-only must not keep its folder from being removed.
  std::error_code ec;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(m_dir.path().toStdString(), ec))
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ec);
}

std::string Workspace::file(std::string_view name) const {
  return QFile::encodeName(m_dir.path()).toStdString() + "/" + std::string(name);
}

void Workspace::write(std::string_view name, std::string_view bytes) const { test::writeBytes(file(name), bytes); }

std::string Workspace::read(std::string_view name) const { return test::readBytes(file(name)); }

bool Workspace::exists(std::string_view name) const { return std::filesystem::exists(file(name)); }

void Workspace::copyData(std::string_view dataName, std::string_view name) const {
  write(name, test::readBytes(test::dataFile(dataName)));
}

void Workspace::setReadOnly(std::string_view name, bool readOnly) const {
  std::filesystem::permissions(file(name), std::filesystem::perms::owner_write,
                               readOnly ? std::filesystem::perm_options::remove : std::filesystem::perm_options::add);
}

bool Workspace::isReadOnly(std::string_view name) const {
  const auto perms = std::filesystem::status(file(name)).permissions();
  return (perms & std::filesystem::perms::owner_write) == std::filesystem::perms::none;
}

// ---------------------------------------------------------------------------------------------------------

std::unique_ptr<TOrvCfgMainForm> makeForm(const std::string& executableDir, const std::vector<std::string>& arguments) {
  return std::make_unique<TOrvCfgMainForm>(executableDir, arguments);
}

bool showAndActivate(TOrvCfgMainForm& form) {
  form.show();
  if (!QTest::qWaitFor([&] { return form.activated(); }, 5000)) return false;
  // Focus moves need an active window; the offscreen platform activates a shown window on request.
  form.activateWindow();
  return QTest::qWaitForWindowActive(&form, 5000);
}

void typeText(QWidget* widget, const QString& text) {
  for (QChar c : text) {
    if (c.unicode() < 128)
      QTest::keyClick(widget, static_cast<char>(c.unicode()));
    else
      QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

void typeInto(QLineEdit* edit, const QString& text) {
  edit->setFocus(Qt::OtherFocusReason);
  edit->selectAll();
  if (text.isEmpty())
    QTest::keyClick(edit, Qt::Key_Delete);
  else
    typeText(edit, text);
}

void clickCheckBox(QCheckBox* box) {
  QStyleOptionButton option;
  option.initFrom(box);
  const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
  QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, indicator.center());
}

void clickRow(QAbstractItemView* list, int row, int column) {
  const QModelIndex index = list->model()->index(row, column);
  list->scrollTo(index);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(index).center());
}

QStringList rowTexts(const QAbstractItemView* list, int row) {
  QStringList texts;
  const QAbstractItemModel* model = list->model();
  for (int c = 0; c < model->columnCount(); ++c) texts << model->index(row, c).data(Qt::DisplayRole).toString();
  return texts;
}

QStringList subItems(const QAbstractItemView* list, int row) {
  return list->model()->index(row, 0).data(orv::SubItemsRole).toStringList();
}

QByteArray withoutTime(const std::string& bytes) {
  QByteArray out = QByteArray::fromStdString(bytes);
  qsizetype start = 0;
  for (int line = 1; line < 6 && start >= 0; ++line) {
    start = out.indexOf("\r\n", start);
    if (start >= 0) start += 2;
  }
  if (start < 0) return out;
  const qsizetype end = out.indexOf("\r\n", start);
  return out.replace(start, (end < 0 ? out.size() : end) - start, "<time of writing>");
}

}  // namespace orv::guitest
