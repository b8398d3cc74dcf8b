// The report windows on Qt's offscreen platform: "Součty počítání" renders and forwards its
// controls, and the print preview shows the pages and saves a PDF.
#include "platform/sim/scripted_dialogs.h"
#include "platform/sim/sim_scheduler.h"
#include "reports/count_sheet_document.h"
#include "reports/report_preview_window.h"
#include "reports/sestavfrm.h"
#include "reports/sestavfrm_window.h"
#include "tests/reports/counting_table.h"
#include "tests/reports/rendered_output.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace zoren::reports::testing {
namespace {

template <typename T>
T& child(QWidget& window, const char* name) {
  T* found = window.findChild<T*>(QString::fromLatin1(name));
  if (!found) throw std::runtime_error(std::string("no control ") + name);
  return *found;
}

TEST(TsestavfrmWindow, RendersTheControlsAndForwardsThem) {
  CountingTable table;
  platform::SimScheduler scheduler;
  platform::ScriptedDialogs dialogs;
  Sestavfrm logic(table.table, scheduler, dialogs, QDate(2026, 6, 1), QLocale(QLocale::Czech));
  Tsestavfrm window(logic);
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Součty počítání"));
  EXPECT_EQ(child<QDateEdit>(window, "oddata").date(), QDate(2026, 5, 2));
  EXPECT_EQ(child<QDateEdit>(window, "podatum").date(), QDate(2026, 6, 1));
  EXPECT_TRUE(child<QCheckBox>(window, "sloupce").isChecked());
  EXPECT_EQ(child<QSpinBox>(window, "koliksl").value(), 3);
  EXPECT_EQ(child<QLabel>(window, "sloupectext").text(), QStringLiteral("sloupců"));

  child<QCheckBox>(window, "strankovat").click();
  EXPECT_TRUE(logic.strankovat());
  EXPECT_FALSE(child<QCheckBox>(window, "sloupce").isChecked());
  child<QSpinBox>(window, "koliksl").stepDown();
  child<QSpinBox>(window, "koliksl").stepDown();
  EXPECT_EQ(logic.koliksl(), 1);
  EXPECT_EQ(child<QLabel>(window, "sloupectext").text(), QStringLiteral("sloupce"));
  child<QDateEdit>(window, "oddata").setDate(QDate(2026, 1, 1));
  EXPECT_EQ(logic.oddata(), QDate(2026, 1, 1));

  KeptPreview preview;
  logic.setPreview(&preview);
  Row row;
  table.add(row);
  child<QPushButton>(window, "Button1").click();
  EXPECT_EQ(preview.shown.size(), 1u);
  child<QPushButton>(window, "Button2").click();
  EXPECT_FALSE(logic.visible());
}

TEST(QtReportPreviewWindow, ShowsThePagesAndSavesAPdf) {
  QTemporaryDir folder;
  const QString chosen = folder.filePath(QStringLiteral("protokol"));  // ".pdf" is added
  QtReportPreview preview(nullptr, [&chosen](QWidget*, const QString& suggested) {
    EXPECT_EQ(suggested, kCountSheetTitle + QStringLiteral(".pdf"));
    return chosen;
  });
  int pages = -1;
  QString caption;
  preview.onOpened([&](QPrintPreviewDialog& dialog) {
    caption = dialog.windowTitle();
    if (auto* widget = dialog.findChild<QPrintPreviewWidget*>()) pages = widget->pageCount();
    if (auto* save = dialog.findChild<QAction*>(QString::fromLatin1(QtReportPreview::kSavePdfAction))) save->trigger();
    dialog.close();
  });
  CountSheetRecord sheet;
  sheet.worker = QStringLiteral("Řehoř");
  preview.preview(countSheetDocument(sheet, {QStringLiteral("Žluťoučký kůň"), {}, QStringLiteral("Kč")},
                                     QLocale(QLocale::Czech), QDateTime(QDate(2026, 6, 1), QTime(8, 0))));
  EXPECT_EQ(caption, kCountSheetTitle);
  EXPECT_EQ(pages, 1);
  const QString text = pdfText(chosen + QStringLiteral(".pdf"));
  EXPECT_TRUE(text.contains(QStringLiteral("Žluťoučký kůň"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Řehoř")));
}

}  // namespace
}  // namespace zoren::reports::testing
