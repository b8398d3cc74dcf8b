// A console killed at any step of a save, on the real disk: a child saves a correction, a new
// record and a deletion through a journaled table and is killed after each write and sync it
// makes (and in the middle of each write); after the restart table and journal agree.
#include "storage/testing/file_doubles.h"
#include "tests/journal/journal_fixture.h"
#include "tests/storage/temp_folder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zoren::journal {
namespace {

using testing::JournaledWorkers;

// Passes every call to the disk; once armed, stops the process at its n-th write or sync (after
// it, or for a write, when half of its bytes are written), telling the parent through a pipe.
class StoppingFileSystem : public storage::FileSystem {
 public:
  StoppingFileSystem(int step, bool tearWrites, int signalFd) : step_(step), tear_(tearWrites), signal_(signalFd) {}
  void arm() { armed_ = true; }

  std::unique_ptr<storage::File> open(const std::string& path, storage::FileAccess access) override {
    return std::make_unique<StoppingFile>(*this, disk().open(path, access));
  }
  std::unique_ptr<storage::File> create(const std::string& path) override {
    return std::make_unique<StoppingFile>(*this, disk().create(path));
  }
  bool exists(const std::string& path) override { return disk().exists(path); }
  void remove(const std::string& path) override { disk().remove(path); }
  void rename(const std::string& from, const std::string& to) override { disk().rename(from, to); }
  void setReadOnly(const std::string& path, bool readOnly) override { disk().setReadOnly(path, readOnly); }
  bool isReadOnly(const std::string& path) override { return disk().isReadOnly(path); }
  std::string resolveCase(const std::string& path) override { return disk().resolveCase(path); }

 private:
  class StoppingFile : public storage::File {
   public:
    StoppingFile(StoppingFileSystem& owner, std::unique_ptr<storage::File> inner)
        : owner_(owner), inner_(std::move(inner)) {}
    std::size_t read(std::uint64_t offset, std::span<std::uint8_t> buffer) override {
      return inner_->read(offset, buffer);
    }
    void write(std::uint64_t offset, std::span<const std::uint8_t> data) override {
      if (owner_.reached() && owner_.tear_ && data.size() > 1) {
        inner_->write(offset, data.first(data.size() / 2));
        owner_.stop();
      }
      inner_->write(offset, data);
      if (owner_.atStep()) owner_.stop();
    }
    std::uint64_t size() override { return inner_->size(); }
    void setSize(std::uint64_t size) override { inner_->setSize(size); }
    void flush() override {
      owner_.reached();
      inner_->flush();
      if (owner_.atStep()) owner_.stop();
    }
    const std::string& path() const override { return inner_->path(); }

   private:
    StoppingFileSystem& owner_;
    std::unique_ptr<storage::File> inner_;
  };

  static storage::FileSystem& disk() { return storage::diskFileSystem(); }
  // Counts a write or sync; true when it is the step to stop at.
  bool reached() {
    if (!armed_) return false;
    counted_ = ++calls_ == step_;
    return counted_;
  }
  bool atStep() const { return counted_; }
  void stop() const {
    const char stopped = 's';
    if (::write(signal_, &stopped, 1) != 1) _exit(1);
    for (;;) pause();
  }

  int step_;
  bool tear_;
  int signal_;
  bool armed_ = false;
  int calls_ = 0;
  bool counted_ = false;
};

TEST(JournalKill, AKillAtAnyStepOfASaveLeavesTableAndJournalAgreeing) {
  for (const bool tear : {false, true}) {
    bool finished = false;
    for (int step = 1; !finished; ++step) {
      SCOPED_TRACE(std::string(tear ? "torn write " : "after write or sync ") + std::to_string(step));
      storage::testing::TempFolder folder;
      {
        JournaledWorkers workers(storage::diskFileSystem(), folder.path());
        workers.open();
        workers.append("Adam", "a", 1);
      }
      int channel[2];
      ASSERT_EQ(pipe(channel), 0);
      const pid_t child = fork();
      if (child == 0) {
        close(channel[0]);
        StoppingFileSystem files(step, tear, channel[1]);
        JournaledWorkers workers(files, folder.path());
        workers.open();
        files.arm();
        workers.table->First();
        workers.table->Edit();
        workers.table->FieldByName("CASTKA").setAsFloat(1234.5);
        workers.table->Post();
        workers.append("Bára", "b", 2);
        workers.table->First();
        workers.table->Delete();
        const char end = 'e';
        if (::write(channel[1], &end, 1) != 1) _exit(1);
        for (;;) pause();
      }
      close(channel[1]);
      char said = 0;
      ASSERT_EQ(read(channel[0], &said, 1), 1) << "the child died";
      close(channel[0]);
      kill(child, SIGKILL);
      int status = 0;
      waitpid(child, &status, 0);
      finished = said == 'e';

      JournaledWorkers restarted(storage::diskFileSystem(), folder.path());
      restarted.open();
      EXPECT_TRUE(restarted.journal->pendingEntries().empty());
      std::vector<std::string> replayed;
      std::vector<std::string> amounts;
      for (const Entry& entry : JournalReader(folder.path()).readDone(0, 100)) {
        const auto index = static_cast<std::size_t>(entry.record - 1);
        if (replayed.size() <= index) replayed.resize(index + 1);
        replayed[index] = (entry.deleted ? "*" : "") + entry.fields.at(0).newText;
        if (entry.record == 1) amounts.push_back(entry.fields.at(2).newText);
      }
      EXPECT_EQ(replayed, restarted.names());
      EXPECT_EQ(amounts.back(), restarted.text(1, 3)) << "the correction in both or neither";
      restarted.append("Cyril", "c", 3);
      EXPECT_EQ(JournalReader(folder.path()).readDone(0, 100).back().fields.at(0).newText, "Cyril")
          << "the journal goes on after the restart";
    }
  }
}

}  // namespace
}  // namespace zoren::journal
