// Operators name folders and files in Czech. Every file-system call of the core must reach the same file
// for such a name: the reader, the edit lock, the save and its temporary file, the status files and the
// dialogs' checks. On Windows the core's text is code page 1250, which the wide file API does not speak and
// the narrow one reads in whatever code page the machine has; a name with letters that Latin-1 lacks (č, ř,
// ů, ž, ť) shows at once when one call reads the bytes otherwise.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "config/config_file.h"
#include "config/reader.h"
#include "config/sync_fields.h"
#include "config/writer.h"
#include "storage/edit_lock.h"
#include "storage/file_queries.h"
#include "storage/safe_save.h"
#include "storage/status_files.h"
#include "test_support.h"

namespace orv {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// A path of the core: the temporary folder (plain letters) and names in the core's text.
std::string inFolder(const std::string& folder, const std::string& name) { return folder + "/" + name; }

std::set<std::string> namesIn(const std::string& corePath) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(test::diskPath(corePath))) {
    const std::u8string name = entry.path().filename().u8string();
    names.insert(test::fileName(std::string(name.begin(), name.end())));
  }
  return names;
}

bool readOnlyOnDisk(const std::string& corePath) {
  return (fs::status(test::diskPath(corePath)).permissions() & fs::perms::owner_write) == fs::perms::none;
}

std::string bytesOnDisk(const std::string& corePath) {
  std::ifstream in(test::diskPath(corePath), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeOnDisk(const std::string& corePath, std::string_view bytes) {
  std::ofstream out(test::diskPath(corePath), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << corePath;
}

class CzechFileNames : public ::testing::Test {
protected:
  void SetUp() override {
    m_folder = inFolder(m_dir.path().string(), test::fileName("Služby příliš"));
    ASSERT_TRUE(fs::create_directory(test::diskPath(m_folder)));
    m_file = inFolder(m_folder, test::fileName("žluťoučký kůň.cfg"));
  }

  static TCfgModel model(const std::string& name) {
    TCfgModel m;
    m.Main = TSyncCfgRec::sectionDefaults();
    m.ImportJobs.push_back({test::cp(name), test::cp("c:\\příjem"), test::cp("c:\\čtení"), "*.pg"});
    return m;
  }

  TempDir m_dir;
  std::string m_folder;
  std::string m_file;
};

TEST_F(CzechFileNames, AConfigurationIsCreatedReadLockedAndSavedUnderItsOwnName) {
  const TCfgModel first = model("Úterní příjem");
  const SaveResult created = SaveConfig(m_file, first, LoadSyncControls(first.Main));
  ASSERT_TRUE(created.ok()) << created.Error.Message;
  EXPECT_EQ(namesIn(m_folder), std::set<std::string>{test::fileName("žluťoučký kůň.cfg")})
      << "the file under another name, or a temporary file left beside it";
  EXPECT_TRUE(configFileExists(m_file));

  TCfgModel back;
  const LoadResult loaded = LoadConfig(m_file, back);
  ASSERT_EQ(loaded.Status, LoadStatus::Loaded) << loaded.Error.Message;
  EXPECT_EQ(back.ImportJobs, first.ImportJobs);
  EXPECT_FALSE(readOnlyOnDisk(m_file)) << "the reader's lock is released on the same file";

  // The edit lock is the attribute of the very file the reader opens.
  EXPECT_FALSE(IsConfigLocked(m_file));
  LockConfig(m_file);
  EXPECT_TRUE(IsConfigLocked(m_file));
  EXPECT_TRUE(readOnlyOnDisk(m_file));
  UnlockConfig(m_file);
  EXPECT_FALSE(readOnlyOnDisk(m_file));

  // A save after that load checks and replaces the same file.
  const TCfgModel second = model("Středeční příjem");
  SaveOptions options;
  options.Loaded = loaded.Fingerprint;
  const SaveResult saved = SaveConfig(m_file, second, LoadSyncControls(second.Main), options);
  ASSERT_TRUE(saved.ok()) << saved.Error.Message;
  EXPECT_EQ(namesIn(m_folder), std::set<std::string>{test::fileName("žluťoučký kůň.cfg")});
  TCfgModel again;
  ASSERT_TRUE(LoadConfig(m_file, again).editable());
  EXPECT_EQ(again.ImportJobs, second.ImportJobs);

  // A stale lock is cleared on that file too.
  LockConfig(m_file);
  EXPECT_EQ(clearStaleLock(m_file).Outcome, UnlockOutcome::Unlocked);
  EXPECT_FALSE(readOnlyOnDisk(m_file));
}

TEST_F(CzechFileNames, AFileMadeByAnotherProgramIsFoundAndRead) {
  writeOnDisk(m_file, test::crlf({"[IMPORT_START]", "[FOLDER]    @" + test::cp("Čtvrteční"), "SOURCE=c:\\a",
                                  "TARGET=c:\\b", "MASK=*.pg", "[END]", "[IMPORT_END]"}));
  TCfgModel model;
  const LoadResult loaded = LoadConfig(m_file, model);
  ASSERT_EQ(loaded.Status, LoadStatus::Loaded) << loaded.Error.Message;
  ASSERT_EQ(model.ImportJobs.size(), 1u);
  EXPECT_EQ(model.ImportJobs[0].Name, test::cp("Čtvrteční"));
  const FileContent read = readFile(m_file);
  EXPECT_TRUE(read.ok()) << read.Error.Message;
  EXPECT_EQ(read.Bytes, bytesOnDisk(m_file));
}

TEST_F(CzechFileNames, StatusFilesAndTheDialogsChecksFindThem) {
  const std::string log = inFolder(m_folder, test::fileName("chybový záznam.log"));
  writeOnDisk(log, "Chyba\r\n");
  const StatusFileContent read = readStatusFile(log);
  ASSERT_TRUE(read.Content.ok()) << read.Content.Error.Message;
  EXPECT_EQ(read.Content.Bytes, "Chyba\r\n");
  EXPECT_TRUE(emptyFile(log));
  EXPECT_EQ(bytesOnDisk(log), "");
  EXPECT_EQ(namesIn(m_folder), std::set<std::string>{test::fileName("chybový záznam.log")})
      << "emptying made another file";

  EXPECT_TRUE(folderExists(m_folder));
  EXPECT_TRUE(maskFindsFile(inFolder(m_folder, "*.log")));
  EXPECT_TRUE(maskFindsFile(inFolder(m_folder, test::fileName("chybový*"))));
  EXPECT_FALSE(maskFindsFile(inFolder(m_folder, test::fileName("chybový*.pg"))));
}

}  // namespace
}  // namespace orv
