// The Czech lines of the question before editing a file that holds what a save would not write back: one
// line for every kind of finding (and every reason to drop an item), as the user reads it, and the cut of
// a long list.

#include "prompts/unread_notice.h"

#include <QtTest>
#include <sstream>
#include <string>
#include <vector>

#include "cli.h"
#include "config/config_file.h"
#include "config/file_format.h"
#include "config/reader.h"
#include "test_support.h"

using namespace orv;
using orv::test::cp;

namespace {

// Builds a finding about one line of the file. Only LineText is passed through cp; Key is kept as
// given and Value is stored as given, so a row can give the raw line and its parsed value
// separately.
Finding aboutLine(FindingKind kind, std::size_t line, std::string_view lineText, std::string_view key = {},
                  std::string_view value = {}) {
  Finding f;
  f.Kind = kind;
  f.Line = line;
  f.Key = key;
  f.Value = std::string(value);
  f.LineText = cp(lineText);
  return f;
}

// Builds a finding for a whole item the load dropped. The line is fixed at 9, which is why every
// expected text for these rows starts with "řádek 9". Field 0 and an empty key are the defaults
// for reasons that name neither.
Finding dropped(ItemKind item, std::string_view name, DropReason reason, std::string_view value = {}, int field = 0,
                std::string_view key = {}) {
  Finding f;
  f.Kind = FindingKind::ItemDropped;
  f.Line = 9;
  f.Item = item;
  f.Name = cp(name);
  f.Reason = reason;
  f.Value = cp(value);
  f.Field = field;
  f.Key = key;
  return f;
}

// The expected texts are UTF-8 literals with Czech letters and quotes, so they are read as UTF-8
// rather than Latin-1.
QString str(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

// Finding is used as a QTest column type and with QFETCH, which needs it registered as a metatype.
Q_DECLARE_METATYPE(Finding)

class UnreadNoticeTest : public QObject {
  Q_OBJECT
private slots:
  void everyKindHasItsLine_data();
  void everyKindHasItsLine();
  void longListIsCut_data();
  void longListIsCut();
  void nothingLostAsksNothing();
  void linesCountedByTheLoadJoinTheCut();
  void checkWarnsOfWhatTheQuestionLists_data();
  void checkWarnsOfWhatTheQuestionLists();
};

// Each row pairs a finding with the exact line unreadLine must give for it; an empty expected line
// marks a finding that loses nothing on save.
void UnreadNoticeTest::everyKindHasItsLine_data() {
  QTest::addColumn<Finding>("finding");
  QTest::addColumn<QString>("line");

  using K = FindingKind;
  using I = ItemKind;
  using R = DropReason;
  // QTest::newRow takes the row name; the finding and its expected UTF-8 line follow as the row's
  // two columns.
  auto row = [](const char* name, const Finding& f, const char* line) { QTest::newRow(name) << f << str(line); };

  row("folder without its folder", dropped(I::WatchedFolder, "Zprávy", R::NoWorkingDir),
      "řádek 9: sledovaný adresář „Zprávy“ (nemá WORKING DIR=)");
  row("folder without pages", dropped(I::WatchedFolder, "", R::NoAcceptedPages),
      "řádek 9: sledovaný adresář bez názvu (nemá žádný platný řádek PAGES=)");
  row("import job without source", dropped(I::ImportJob, "Sport", R::NoSource),
      "řádek 9: úloha importu „Sport“ (nemá SOURCE=)");
  row("import job without target", dropped(I::ImportJob, "Ztracená", R::NoTarget),
      "řádek 9: úloha importu „Ztracená“ (nemá TARGET=)");
  // A bad schedule field names the field by its index: field 2 comes out as "Dny týdne" here and
  // field 4 as "Měsíce" in the next row, each with the offending value in quotes.
  row("timer job with a bad field", dropped(I::TimerJob, "Archiv", R::BadScheduleField, "**", 2),
      "řádek 9: úloha časovače „Archiv“ (pole Dny týdne „**“ není platný výraz)");
  row("timer job with a bad month", dropped(I::TimerJob, "Archiv", R::BadScheduleField, "13", 4),
      "řádek 9: úloha časovače „Archiv“ (pole Měsíce „13“ není platný výraz)");
  // An empty name is shown as "bez názvu" rather than as empty quotes.
  row("timer job with a bad action", dropped(I::TimerJob, "", R::BadAction, "X"),
      "řádek 9: úloha časovače bez názvu (akce „X“ není C, D ani M)");
  row("timer job without source", dropped(I::TimerJob, "Úklid", R::NoSource),
      "řádek 9: úloha časovače „Úklid“ (nemá zdroj)");
  row("timer job without target", dropped(I::TimerJob, "Přesun", R::NoTarget),
      "řádek 9: úloha časovače „Přesun“ (nemá cíl, bez cíle smí být jen mazání)");
  // The key (PAGE=) is what names the bad number in the text; Field stays 0 because no schedule
  // field is involved.
  row("MFTP job with a bad number", dropped(I::MftpJob, "Titulky", R::NotAnInteger, "ABC", 0, key::Page),
      "řádek 9: úloha MFTP „Titulky“ (PAGE= „ABC“ není celé číslo)");
  row("MFTP job without page", dropped(I::MftpJob, "Titulky", R::NoPage),
      "řádek 9: úloha MFTP „Titulky“ (nemá PAGE= (nebo je -1))");
  row("MFTP job without interval", dropped(I::MftpJob, "Titulky", R::NoInterval),
      "řádek 9: úloha MFTP „Titulky“ (nemá INTERVAL= (nebo je -1))");
  // The whole line text is quoted, not just the Value "1..5". The reason comes from the key Pages.
  row("page entry", aboutLine(K::PageEntrySkipped, 35, "pages=1..5 mask=*.pg", key::Pages, "1..5"),
      "řádek 35: záznam „pages=1..5 mask=*.pg“ (stránky nejsou číslo ani rozsah jako 100..199)");
  {
    // The quoted text is LineText "timer=abc" as written in the file, not the upper-cased Value.
    // Replacement is what the line promises a save will write (30000).
    Finding f = aboutLine(K::NotAnInteger, 23, "timer=abc", key::Timer, "ABC");
    f.Replacement = 30000;
    row("value replaced", f, "řádek 23: hodnota „timer=abc“ (není celé číslo, uloží se 30000)");
  }
  row("hex pair", aboutLine(K::BadHexPair, 46, "KAVREN CARD=00:C0:DF", key::KavrenCard, "00:C0:DF"),
      "řádek 46: hodnota „KAVREN CARD=00:C0:DF“ (nejsou to dvojice šestnáctkových číslic, uloží se nuly)");
  {
    // Count is set on both findings. The byte count in the text follows the key: 4 for KavrenNet
    // and 6 for KavrenCard. This holds even though the card finding's Value is empty.
    Finding net = aboutLine(K::HexPairsBeyondField, 45, "KAVREN NET=0A0B0C0D0E", key::KavrenNet, "0A0B0C0D0E");
    net.Count = 1;
    row("hex pairs beyond the network number", net,
        "řádek 45: konec hodnoty „KAVREN NET=0A0B0C0D0E“ (pole má jen 4 bajty)");
    Finding card = aboutLine(K::HexPairsBeyondField, 4, "KAVREN CARD=00C0DF1A2B3C4D", key::KavrenCard, "");
    card.Count = 1;
    row("hex pairs beyond the card address", card,
        "řádek 4: konec hodnoty „KAVREN CARD=00C0DF1A2B3C4D“ (pole má jen 6 bajtů)");
  }
  // LineText keeps the file's case ("OWNER=jan") while Value holds the upper-cased form; the line
  // quotes LineText.
  row("ignored line", aboutLine(K::LineIgnored, 18, "OWNER=jan", {}, "OWNER=JAN"),
      "řádek 18: „OWNER=jan“ (editor tento řádek nezná)");
  row("second section", aboutLine(K::SecondSection, 52, "[sync_start]", {}, "[SYNC_START]"),
      "řádek 52: druhá sekce „[sync_start]“ (editor čte jen první)");
  {
    // An unseen marker with the default Cause gets the "ends only in LF" reason. The copy below
    // changes only Cause to AfterEndOfFile and gets the 0x1A reason, with the same line and
    // section.
    Finding lf;
    lf.Kind = K::UnseenMarker;
    lf.Line = 1;
    lf.Value = "[TIMER_START]";
    row("marker behind LF", lf, "řádek 1: sekce „[TIMER_START]“ (řádek končí jen znakem LF)");
    Finding sub = lf;
    sub.Cause = UnseenCause::AfterEndOfFile;
    row("marker after 0x1A", sub, "řádek 1: sekce „[TIMER_START]“ (stojí za znakem konce souboru 0x1A)");
  }
  // A long line is quoted by its first 60 characters.
  row("long line", aboutLine(K::LineIgnored, 3, std::string(59, 'a') + "bc"),
      ("řádek 3: „" + std::string(59, 'a') + "b…“ (editor tento řádek nezná)").c_str());
  // What loses nothing has no line.
  {
    // AutomaticName and SectionMissing rows expect an empty line. The test method then also
    // requires isLostOnSave to be false for these kinds.
    Finding automatic;
    automatic.Kind = K::AutomaticName;
    automatic.Line = 4;
    automatic.Name = "#2";
    row("automatic name", automatic, "");
    Finding missing;
    missing.Kind = K::SectionMissing;
    missing.Line = 1;
    row("missing section", missing, "");
  }
}

// The two checks tie the text to the kind: a finding gets a line exactly when its kind is lost on
// save, so a new kind cannot get one without the other.
void UnreadNoticeTest::everyKindHasItsLine() {
  QFETCH(Finding, finding);
  QFETCH(QString, line);
  QCOMPARE(unreadLine(finding), line);
  QCOMPARE(isLostOnSave(finding.Kind), !line.isEmpty());
}

// By these rows UnreadLinesShown is 12. Up to 12 findings are all listed. From 13 on, only 10 are
// listed, and the "more" line counts the rest: 13 gives "a 3 další", 14 gives "a 4 další", 500
// gives "a 490 dalších". The Czech word changes with the count.
void UnreadNoticeTest::longListIsCut_data() {
  QTest::addColumn<int>("count");
  QTest::addColumn<int>("listed");
  QTest::addColumn<QString>("more");  // the last line before the question, "" when all are listed
  QTest::newRow("one") << 1 << 1 << QString();
  QTest::newRow("as many as fit") << UnreadLinesShown << UnreadLinesShown << QString();
  QTest::newRow("one more than fit") << UnreadLinesShown + 1 << UnreadLinesShown - 2 << str("… a 3 další");
  QTest::newRow("two more than fit") << UnreadLinesShown + 2 << UnreadLinesShown - 2 << str("… a 4 další");
  QTest::newRow("many") << 500 << UnreadLinesShown - 2 << str("… a 490 dalších");
}

void UnreadNoticeTest::longListIsCut() {
  QFETCH(int, count);
  QFETCH(int, listed);
  QFETCH(QString, more);
  std::vector<Finding> lost;
  for (int i = 1; i <= count; ++i)
    lost.push_back(aboutLine(FindingKind::LineIgnored, static_cast<std::size_t>(i), "x" + std::to_string(i)));
  const std::string path = test::fileName("/srv/orvane/služby/orv.cfg");

  QStringList expected{
      str("Soubor /srv/orvane/služby/orv.cfg obsahuje údaje, které editor nepřečetl. Uložením se ze "
          "souboru odstraní:")};
  for (int i = 1; i <= listed; ++i) expected << str("řádek %1: „x%1“ (editor tento řádek nezná)").arg(i);
  if (!more.isEmpty()) expected << more;
  expected << QString() << str("Chcete soubor přesto upravovat?");
  // The question is compared line by line after splitting on '\n', so both the order and the empty
  // line before the question are checked.
  QCOMPARE(unreadDataQuestion(path, lost).split(QLatin1Char('\n')), expected);
}

// With nothing lost the question is an empty string; a caller can take that as "do not ask".
void UnreadNoticeTest::nothingLostAsksNothing() { QCOMPARE(unreadDataQuestion("/srv/orv.cfg", {}), QString()); }

// The editor's load keeps only the first lines that no pass used and counts the rest (a file may hold
// millions of them); the question still lists the first by line and counts every one.
void UnreadNoticeTest::linesCountedByTheLoadJoinTheCut() {
  test::TempDir dir;
  std::string file = "[TIMER_START]\r\n";
  for (int i = 2; i <= 501; ++i) file += "x" + std::to_string(i) + "\r\n";
  file += "[TIMER]\r\n* * * * * Q c:\\a c:\\b    @Zlá akce\r\n[END]\r\n[TIMER_END]\r\n";
  test::writeBytes(dir.file("orv.cfg"), test::cp(file));
  TCfgModel model;
  ReadFindings findings;
  // The load keeps only the first 12 ignored lines as findings and only counts the other 488.
  findings.setIgnoredLinesKept(UnreadLinesShown);
  QCOMPARE(LoadConfig(dir.file("orv.cfg"), model, &findings).Status, LoadStatus::Loaded);
  QCOMPARE(findings.ignoredLinesNotKept(), std::size_t(500 - UnreadLinesShown));
  // Sorting by line puts x2..x11 first, which is what the loop below expects to see listed.
  findings.sortByLine();

  // The third argument adds the 488 counted lines to the "more" count. Without it, the question
  // would count only the kept findings.
  const QStringList lines =
      unreadDataQuestion(dir.file("orv.cfg"), findings.lostOnSave(), findings.ignoredLinesNotKept())
          .split(QLatin1Char('\n'));
  // 1 header line, 10 listed lines, 1 "more" line, then the empty line and the question: 14 in
  // all.
  QCOMPARE(lines.size(), 1 + (UnreadLinesShown - 2) + 1 + 2);
  for (int i = 1; i <= UnreadLinesShown - 2; ++i)
    QCOMPARE(lines[i], str("řádek %1: „x%1“ (editor tento řádek nezná)").arg(i + 1));
  // 500 ignored lines and the dropped job, 10 of them listed.
  QCOMPARE(lines[UnreadLinesShown - 1], str("… a 491 dalších"));
}

// orvcfg-cli check warns of exactly what the question lists, with the same line numbers, and notes only what
// loses nothing: a script can tell from check's exit status whether the editor would ask.
void UnreadNoticeTest::checkWarnsOfWhatTheQuestionLists_data() {
  // Each row's text is split on '\n' with empty parts skipped, so the "nothing at all" row writes
  // an empty file.
  QTest::addColumn<QString>("file");  // UTF-8 lines, each ended by CR LF once written
  const auto row = [](const char* name, const char* file) { QTest::newRow(name) << str(file); };
  row("a line the reader passes over inside a block",
      "[IMPORT_START]\n[FOLDER] @Sport\nSOURCE=c:\\a\nTARGET=c:\\b\nOWNER=jan\n[END]\n[IMPORT_END]");
  row("lines outside the sections and a second section",
      "poznámka bez středníku\n[SYNC_START]\n[SYNC_END]\n[SYNC_START]\nTIMER=1\n[SYNC_END]");
  row("hex pairs beyond a field and values that are replaced",
      "[SYNC_START]\n[MAIN]\nKAVREN NET=0A0B0C0D0E\nKAVREN CARD=00:C0\nTIMER=abc\nLOOP DELAY=99999\n[END]\n[SYNC_END]");
  row("items dropped and a page entry skipped",
      "[SYNC_START]\n[FOLDER] @Bez adresáře\nPAGES=100\n[END]\n[FOLDER] @Dobrá\nWORKING DIR=c:\\a\n"
      "PAGES=1..5\nPAGES=150\n[END]\n[SYNC_END]\n[TIMER_START]\n[TIMER]\n0 2 * * * X c:\\a c:\\b    @Akce\n"
      "[END]\n[TIMER_END]\n[MFTP_START]\n[PAGE] @Text\nPAGE=abc\nINTERVAL=5\n[END]\n[MFTP_END]");
  // An unnamed [FOLDER] gets an automatic name, absent sections are noted, and TIMER=1 is brought
  // into range. None of this loses data, so check must print only notes and exit with ExitOk.
  row("only what loses nothing: automatic names, missing sections, a value brought into range",
      "[SYNC_START]\n[FOLDER]\nWORKING DIR=c:\\a\nPAGES=100\n[END]\n[MAIN]\nTIMER=1\n[END]\n[SYNC_END]");
  row("nothing at all", "");
}

void UnreadNoticeTest::checkWarnsOfWhatTheQuestionLists() {
  QFETCH(QString, file);
  test::TempDir dir;
  const std::string path = dir.file("orv.cfg");
  std::string bytes;
  for (const QString& line : file.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    bytes += test::cp(line.toStdString()) + "\r\n";
  test::writeBytes(path, bytes);

  // The question, made as the main window makes it.
  TCfgModel model;
  ReadFindings findings;
  // The question is built exactly as in linesCountedByTheLoadJoinTheCut: keep 12 ignored lines,
  // sort by line, pass the count of the rest.
  findings.setIgnoredLinesKept(UnreadLinesShown);
  QCOMPARE(LoadConfig(path, model, &findings).Status, LoadStatus::Loaded);
  findings.sortByLine();
  const QString question = unreadDataQuestion(path, findings.lostOnSave(), findings.ignoredLinesNotKept());
  QStringList asked;
  // Only listed findings start with "řádek N: ". The header, the empty line and the question do
  // not match, so asked holds the listed line numbers in order.
  static const QRegularExpression listed(str("^řádek (\\d+): "));
  for (const QString& line : question.split(QLatin1Char('\n')))
    if (const auto match = listed.match(line); match.hasMatch()) asked << match.captured(1);

  std::ostringstream out;
  std::ostringstream err;
  // check is run in-process with string streams standing in for stdout and stderr.
  const int code = cli::run({"check", path}, out, err);
  QStringList warned;
  for (const QString& line : QString::fromStdString(out.str()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    // Each output line starts with the path and a colon; skipping path.size() + 1 characters
    // leaves "N: warning: …" or "N: note: …". The next colon then ends the line number.
    const QString rest = line.mid(static_cast<qsizetype>(path.size()) + 1);  // after "PATH:"
    const qsizetype colon = rest.indexOf(QLatin1Char(':'));
    // Any other kind of line fails the test, and the line itself is printed as the message.
    QVERIFY2(rest.mid(colon).startsWith(QStringLiteral(": warning: ")) ||
                 rest.mid(colon).startsWith(QStringLiteral(": note: ")),
             qPrintable(line));
    // Only warnings are collected; notes stand for findings that lose nothing and so have no
    // counterpart in the question.
    if (rest.mid(colon).startsWith(QStringLiteral(": warning: "))) warned << rest.left(colon);
  }
  // Compared as ordered lists, so check must warn in the same line order the sorted question uses.
  QCOMPARE(warned, asked);
  // The exit status must be ExitWarnings exactly when the question lists something, so a script
  // can rely on it.
  QCOMPARE(code, asked.isEmpty() ? cli::ExitOk : cli::ExitWarnings);
  QCOMPARE(QString::fromStdString(err.str()), QString());
}

QTEST_MAIN(UnreadNoticeTest)
#include "unread_notice_test.moc"
