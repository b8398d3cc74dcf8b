// Crash safety: records appended by a process that is killed before it closes its table are
// all there when the table is opened again, although the header still says 0 records and the
// end marker was never written.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "storage/common.h"
#include "storage/table_registry.h"
#include "tests/storage/interop_tables.h"
#include "tests/storage/temp_folder.h"

namespace zoren::storage {
namespace {

TEST(CrashSafety, RecordsAppendedBeforeAKillSurviveIt) {
  testing::TempFolder folder;
  FixedClock clock{CivilDate{2026, 12, 9}};
  TTableRegistry registry(posixFileSystem(), clock);
  const std::string path = folder.path() + "makac.dbf";
  registry.open(path, PagedFileMode::Create, true, false)->createTable(testing::fieldDefsOf(testing::workersLayout()));

  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child appends three records, says so, and waits to be killed with the table open.
    close(ready[0]);
    auto table = registry.open(path, PagedFileMode::Open, false, false);
    for (const char* name : {"Adam", "Bára", "Cyril"}) {
      std::vector<std::uint8_t> record = table->blankRecord();
      table->setFieldValue(0, FieldType::String, record, std::string(name));
      table->appendRecord(record);
    }
    const char done = 'x';
    if (write(ready[1], &done, 1) != 1) _exit(1);
    for (;;) pause();
  }
  close(ready[1]);
  char signal = 0;
  ASSERT_EQ(read(ready[0], &signal, 1), 1) << "the child did not append";
  close(ready[0]);
  ASSERT_EQ(kill(child, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

  auto table = registry.open(path, PagedFileMode::Open, false, true);
  EXPECT_EQ(getLE32(table->header(), 4), 0u) << "the header was never rewritten";
  EXPECT_EQ(table->fileSize(), 225u + 3 * 79) << "no end marker after the last record";
  ASSERT_EQ(table->recordCount(), 3);
  std::vector<std::uint8_t> record(static_cast<std::size_t>(table->recordLength()));
  table->readRecord(3, record);
  EXPECT_EQ(std::get<std::string>(table->getFieldValue(0, FieldType::String, record)), "Cyril");
}

}  // namespace
}  // namespace zoren::storage
