/*
 * Builds the listing window over a Vypis and keeps it in step with it. The tool buttons forward
 * their clicks to the logic's handlers, and the grid shows five columns of the counting table
 * through a DataSetModel. render fills the side panel's labels from ListingPanel and runs on every
 * change the logic announces. Window activation is passed to Vypis::FormActivate and reject to
 * SpeedButton3Click, so the logic alone decides when the window hides.
 */
#include "admin/records/vypis_window.h"

#include "admin/records/data_controls_window.h"
#include "admin/records/dataset_model.h"
#include "admin/records/vypis.h"
#include "records/table_fields.h"
#include "storage/table_dataset.h"
#include "ui/common_window.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zoren::records {
namespace {

// Each tool button shows its text beside its icon in the bold face from ui::arialBold.
QToolButton* toolButton(const char* name, const QString& caption, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setText(caption);
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setFont(ui::arialBold());
  return button;
}

QLabel* valueLabel(QWidget* parent, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
  auto* label = new QLabel(parent);
  label->setAlignment(alignment);
  label->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  // A minimum width of 56 pixels keeps an empty value frame visible.
  label->setMinimumWidth(56);
  return label;
}

}  // namespace

TVypis::TVypis(Vypis& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
  setObjectName(QStringLiteral("Vypis"));
  setWindowTitle(QStringLiteral("Výpis databáze počítání"));
  // CustomizeWindowHint with only WindowTitleHint gives a title bar without close, minimize or
  // maximize buttons, so Konec and Escape are the ways out.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowModality(Qt::NonModal);
  resize(790, 560);

  auto* bar = new QHBoxLayout;
  auto* navigator = new DBNavigator(logic_.navigator(), this);
  navigator->setObjectName(QStringLiteral("DBNavigator1"));
  bar->addWidget(navigator);
  filtr_ = toolButton("SpeedButton1", QStringLiteral("FILTR"), this);
  // Checkable, but render sets its checked state from filtrDown() after each change, so the
  // logic's toggle is what stays shown.
  filtr_->setCheckable(true);
  auto* print = toolButton("SpeedButton2", QString(), this);
  print->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
  print->setToolTip(QStringLiteral("Tisk výpisu"));
  auto* exportTable = toolButton("SpeedButton4", QStringLiteral("EXPORT"), this);
  exportTable->setToolTip(QStringLiteral("Export do souboru dBase"));
  auto* exportCsv = toolButton("exportCsv", QStringLiteral("CSV"), this);
  exportCsv->setToolTip(QStringLiteral("Export do souboru CSV pro tabulkový procesor"));
  auto* konec = toolButton("SpeedButton3", QStringLiteral("Konec"), this);
  konec->setToolTip(QStringLiteral("Zavřít okno"));
  auto* separator = new QFrame(this);
  separator->setFrameShape(QFrame::VLine);
  for (QWidget* widget : std::initializer_list<QWidget*>{filtr_, print, exportTable, exportCsv, separator, konec}) {
    bar->addWidget(widget);
  }
  bar->addStretch(1);
  connect(filtr_, &QToolButton::clicked, this, [this] { logic_.SpeedButton1Click(); });
  connect(print, &QToolButton::clicked, this, [this] { logic_.SpeedButton2Click(); });
  connect(exportTable, &QToolButton::clicked, this, [this] { logic_.SpeedButton4Click(); });
  connect(exportCsv, &QToolButton::clicked, this, [this] { logic_.exportCsvClick(); });
  connect(konec, &QToolButton::clicked, this, [this] { logic_.SpeedButton3Click(); });

  auto* model =
      new DataSetModel(logic_.table(),
                       {{counting_table::kSifra, QString(), Qt::AlignCenter},
                        {counting_table::kDatWorker, QStringLiteral("Datum")},
                        {counting_table::kZdroj, QStringLiteral("Zdroj mincí")},
                        {counting_table::kZorensuma, QStringLiteral("Zoren - SUMA"), Qt::AlignRight | Qt::AlignVCenter},
                        {counting_table::kBankovky, QStringLiteral("Bankovky"), Qt::AlignRight | Qt::AlignVCenter}},
                       logic_.locale(), this);
  auto* grid = new DBGrid(*model, this);
  grid->setObjectName(QStringLiteral("DBGrid1"));
  // Widths are set for the first four columns only; the fifth, Bankovky, keeps the grid's default
  // width.
  grid->setColumnWidth(0, 28);
  grid->setColumnWidth(1, 78);
  grid->setColumnWidth(2, 110);
  grid->setColumnWidth(3, 95);

  auto* body = new QHBoxLayout;
  body->addWidget(grid, 1);
  body->addWidget(createSidePanel());
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addLayout(body, 1);

  subscription_ = logic_.subscribe([this] { render(); });
  render();
}

QWidget* TVypis::createSidePanel() {
  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("Panel1"));
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  auto* layout = new QGridLayout(panel);
  sifra_ = new QCheckBox(QStringLiteral("správné počítání"), panel);
  sifra_->setObjectName(QStringLiteral("DBCheckBox1"));
  // The check box ignores the mouse and takes no focus, so it only displays the record's value.
  sifra_->setAttribute(Qt::WA_TransparentForMouseEvents);
  sifra_->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(sifra_, 0, 0, 1, 4);
  const std::array<QString, 7> captions{
      QStringLiteral("Zdroj:"),    QStringLiteral("Datum PC:"),         QStringLiteral("Datum zdroje:"),
      QStringLiteral("Počítal:"),  QStringLiteral("Suma v počítačce:"), QStringLiteral("Bankovky:"),
      QStringLiteral("Inventura:")};
  int row = 1;
  for (std::size_t k = 0; k < captions.size(); ++k, ++row) {
    layout->addWidget(new QLabel(captions[k], panel), row, 0);
    // k >= 4 right-aligns the three amounts (Suma v počítačce, Bankovky, Inventura); the first
    // four values are text and dates.
    values_[k] = valueLabel(panel, k >= 4 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(values_[k], row, 1, 1, 3);
  }
  // row is 8 here: row 0 holds the check box and rows 1 to 7 the captions. These headers sit above
  // the three channel columns.
  layout->addWidget(new QLabel(QStringLiteral("Čidla:"), panel), row, 1);
  layout->addWidget(new QLabel(QStringLiteral("Mince:"), panel), row, 2);
  layout->addWidget(new QLabel(QStringLiteral("Stav na čidle:"), panel), row, 3);
  ++row;
  for (std::size_t channel = 0; channel < 6; ++channel, ++row) {
    for (std::size_t part = 0; part < 3; ++part) {
      QLabel* label = valueLabel(panel, Qt::AlignRight | Qt::AlignVCenter);
      // channels_ holds coin values at 0–5, pieces at 6–11 and sensors at 12–17, the order render
      // fills them in. Each channel is one row, with its three parts in columns 1 to 3.
      channels_[part * 6 + channel] = label;
      layout->addWidget(label, row, static_cast<int>(part) + 1);
    }
  }
  layout->addWidget(new QLabel(QStringLiteral("Poznámka:"), panel), row++, 0);
  // values_[7] is the note, the last of the eight values render fills.
  values_[7] = valueLabel(panel);
  values_[7]->setWordWrap(true);
  values_[7]->setMinimumHeight(40);
  layout->addWidget(values_[7], row++, 0, 1, 4);
  const std::array<QString, 5> figureCaptions{QStringLiteral("Suma v PC:"), QStringLiteral("Včetně bankovek:"),
                                              QStringLiteral("Celkový počet m.:"), QStringLiteral("Průměrná hodnota:"),
                                              QStringLiteral("Suma filtru:")};
  const std::array<const char*, 5> figureNames{"Label15", "Label16", "Label17", "Label18", "Label20"};
  // The fifth figure, Label20, is filled from Vypis::label20 rather than from the panel.
  for (std::size_t k = 0; k < figureCaptions.size(); ++k, ++row) {
    auto* caption = new QLabel(figureCaptions[k], panel);
    caption->setFont(ui::arialBold());
    layout->addWidget(caption, row, 0, 1, 2);
    figures_[k] = valueLabel(panel, Qt::AlignRight | Qt::AlignVCenter);
    figures_[k]->setObjectName(QString::fromLatin1(figureNames[k]));
    figures_[k]->setFont(ui::arialBold());
    layout->addWidget(figures_[k], row, 2, 1, 2);
  }
  // Stretch on the row after the last figure keeps the panel's rows packed at the top.
  layout->setRowStretch(row, 1);
  return panel;
}

bool TVypis::event(QEvent* event) {
  // Every activation reaches FormActivate, including the return from the filter window; the logic
  // tells those apart.
  if (event->type() == QEvent::WindowActivate) logic_.FormActivate();
  return QDialog::event(event);
}

// Escape only asks the logic and does not hide the window itself; the window hides when render
// sees visible() false.
void TVypis::reject() { logic_.SpeedButton3Click(); }

void TVypis::render() {
  const ListingPanel& panel = logic_.panel();
  filtr_->setChecked(logic_.filtrDown());
  sifra_->setChecked(panel.sifra);
  const std::array<const QString*, 8> values{&panel.zdroj,     &panel.datPc,    &panel.datWorker, &panel.poridil,
                                             &panel.zorensuma, &panel.bankovky, &panel.inventura, &panel.poznamka};
  // The order of the pointers matches the order of values_ built in createSidePanel.
  for (std::size_t k = 0; k < values.size(); ++k) values_[k]->setText(*values[k]);
  for (std::size_t channel = 0; channel < 6; ++channel) {
    channels_[channel]->setText(panel.coinValues[channel]);
    channels_[6 + channel]->setText(panel.pieces[channel]);
    channels_[12 + channel]->setText(panel.sensors[channel]);
  }
  const std::array<const QString*, 5> figures{&panel.label15, &panel.label16, &panel.label17, &panel.label18,
                                              &logic_.label20()};
  for (std::size_t k = 0; k < figures.size(); ++k) figures_[k]->setText(*figures[k]);
  // The window is centred only when followVisibility returns true, not on every render.
  if (ui::followVisibility(*this, logic_.visible(), ui::Modality::Modeless)) ui::centreOnScreen(*this);
}

}  // namespace zoren::records
