// Count reports through the console's whole path: characters → line assembler → message parser
// → processCountReport → display state. The serial line carries about 60 reports a second; the
// console must never lag it. The lower bound measured beside it touches every byte once (the sum
// a line checksum needs), which no parser can avoid.
#include "counting/form1.h"
#include "link/command_sender.h"
#include "link/line_checksum.h"
#include "link/line_intake.h"
#include "link/link_state.h"
#include "link/transfer_log.h"
#include "platform/sim/scripted_dialogs.h"
#include "platform/sim/sim_scheduler.h"
#include "platform/sim/sim_serial_port.h"
#include "settings/settings_record.h"

#include <QDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

using namespace zoren;

constexpr int kReports = 1000;
constexpr qsizetype kChunk = 32;  // bytes per delivery, as a serial port hands them over

// Reports with growing counts in every channel, as while the motor runs.
QByteArray reportStream() {
  QByteArray stream;
  for (int i = 0; i < kReports; ++i) {
    char content[64];
    std::snprintf(content, sizeof content, "U%06X  %06X  %06X  %06X  %06X  %06X  %06X     ", i, 2 * i, 3 * i, i / 2,
                  i / 3, i / 5, 0);
    stream += QByteArray::fromStdString(link::withLineChecksum(content) + "\r\n");
  }
  return stream;
}

std::vector<QByteArray> chunksOf(const QByteArray& stream) {
  std::vector<QByteArray> chunks;
  for (qsizetype at = 0; at < stream.size(); at += kChunk) chunks.push_back(stream.mid(at, kChunk));
  return chunks;
}

void BM_CountReportsThroughTheWholePath(benchmark::State& state) {
  const std::vector<QByteArray> chunks = chunksOf(reportStream());
  platform::SimScheduler scheduler;
  platform::ScriptedDialogs dialogs;
  platform::SimSerialPort port(scheduler);
  settings::SettingsRecord settingsRecord;
  link::LinkState linkState;
  linkState.firstRunMarker = QStringLiteral("1");
  link::TransferLog log(QDir::tempPath(), dialogs, [] { return false; });
  link::CommandSender sender(log, port);
  counting::Form1 counting(settingsRecord, sender, linkState, scheduler, dialogs);
  counting.clearCountingState();
  counting.applyChannelSettings();
  link::LineIntake intake(linkState, log, settingsRecord, counting, scheduler);

  for (auto _ : state) {
    for (const QByteArray& chunk : chunks) intake.receive(chunk);
    benchmark::DoNotOptimize(counting.sumicka());
  }
  state.SetItemsProcessed(state.iterations() * kReports);
}
BENCHMARK(BM_CountReportsThroughTheWholePath);

void BM_LowerBoundTouchEveryByte(benchmark::State& state) {
  const std::vector<QByteArray> chunks = chunksOf(reportStream());
  for (auto _ : state) {
    unsigned sum = 0;
    for (const QByteArray& chunk : chunks) {
      for (const char c : chunk) sum += static_cast<unsigned char>(c);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kReports);
}
BENCHMARK(BM_LowerBoundTouchEveryByte);

}  // namespace

BENCHMARK_MAIN();
