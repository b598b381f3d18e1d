#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

namespace orv {

// What the item dialogs ask the file system before they offer "Zavřít". By default the core's queries; a
// test seam, through which tests make them slow or count them.
struct FileQueries {
  std::function<bool(const std::string& path)> FolderExists;
  std::function<bool(const std::string& mask)> MaskFindsFile;
  // How long after the last change of the texts they are asked about: while the user types, not every key
  // needs its own answer.
  int DelayMs = 200;
  static FileQueries system();
};

// The folder and mask fields of a dialog, checked off the UI thread: on a share whose server does not
// answer, one query blocks for the system's time-out, and the dialog must not freeze meanwhile, let alone
// on every key. A question is asked a short moment after the last change of its texts, in a worker
// thread; only the answer to the question last asked counts, older ones are dropped when they come in,
// and until it is in there is no answer (pending()), so a dialog never offers "Zavřít" on the answer
// about a text no longer in its fields.
class FileChecks : public QObject {
  Q_OBJECT
public:
  // Every folder must exist, in this order, and then the mask, unless it is empty, must find a file; the
  // first that fails ends the question. Paths are the dialog's texts.
  struct Question {
    std::vector<QString> Folders;
    QString Mask;
    bool operator==(const Question&) const = default;
  };

  explicit FileChecks(FileQueries queries, QObject* parent = nullptr);

  // Asks about these texts a moment from now; an answer to an earlier question no longer counts.
  void ask(Question question);
  // Asks about the same texts again, as the files may have changed while the user was elsewhere; the
  // answer in hand stands for them until the new one comes in.
  void askAgain();
  // No answer yet to the question last asked.
  bool pending() const { return m_pending; }
  // The answer to it: true when every folder exists and the mask, if any, finds a file.
  bool passed() const { return !m_pending && m_passed; }

signals:
  // The answer to the question last asked is in.
  void answered();

private:
  void start();

  FileQueries m_queries;
  Question m_question;
  QTimer m_delay;
  unsigned m_asked = 0;  // the number of the question last asked
  bool m_pending = false;
  bool m_passed = false;
};

}  // namespace orv
