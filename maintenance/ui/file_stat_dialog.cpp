// The statistics dialog: the table objects it opens, the columns, the timer and the two
// actions.
#include "maintenance/ui/file_stat_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "Qvtappl/program/main_window.h"
#include "Qvtappl/program/message_box.h"
#include "Qvtappl/ui/dbd_chooser.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/tables/qvtfile.h"
#include "Qvtdb/tables/statistics.h"
#include "maintenance/serv_state.h"
#include "maintenance/ui/maintenance_dialogs.h"
#include "platform/window/ids.h"
#include "platform/window/text.h"

namespace qvtserv {
namespace {

// Shows live statistics for one table and offers two actions on it. Typing or choosing a
// two-letter name runs OpenTable, which closes the previous pair of tables, opens the named one
// and its extended table if it has one, and starts the timer. Each tick calls Refresh, which reads
// the file headers, has FormatStatistics turn them into text and fills three columns of eight
// fields. The members table_ and extended_ are the shared state: a null table_ means nothing is
// open, and Refresh and both actions then return at once.
constexpr int kRefreshTimer = 1;
constexpr int kRefreshMs = 1000;
constexpr int kIdMbOk = 1;
constexpr int kMbOkCancelStyle = 1;

// The order is that of the entries in a StatisticsColumn, since labels, control ids and figures
// are matched by row index alone. Reordering one of them puts figures beside the wrong label.
const char* const kRowLabelsUtf8[8] = {
    "Logische Satzlänge", "Physikalische Satzlänge", "Sätze gesamt",           "Sätze frei",
    "Sätze Überlauf",     "Dateigrösse",             "Erster freier Satz", "Konkurrierender Zugriff",
};

// The label is created without a parent; the dialog becomes its owner once the grid holding it is
// added to the dialog's layout.
QLabel* FigureField(int id) {
  auto* figure = new QLabel;
  figure->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  figure->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  figure->setMinimumWidth(90);
  qvtwin::SetControlId(figure, id);
  return figure;
}

// Takes the owning pointer by reference so that it is null afterwards even when Close throws a
// QVTError. A second call on the same pointer does nothing, so the destructor can follow a failed
// OpenTable.
void CloseQuietly(std::unique_ptr<QVTFile>& table) {
  if (table == nullptr) return;
  try {
    table->Close();
  } catch (const QVTError&) {
    // The table goes anyway; its figures were only read.
  }
  table.reset();
}

}  // namespace

FileStatDlg::FileStatDlg(QWidget* parent) : qvtwin::Dialog(kFileStatTemplate, parent) {
  setWindowTitle("Q.V.T.-System 51/2 - Dateistatistik");
  auto* layout = new QVBoxLayout(this);
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(new QLabel("Arbeitsdatei "));
  auto* name = new QLineEdit;
  name->setMaxLength(20);
  qvtwin::SetControlId(name, kTableField);
  nameRow->addWidget(name);
  nameRow->addWidget(MakeButton(kChooseTable, ".."));
  layout->addLayout(nameRow);

  // One row per figure, one column per file: the record file ("Daten"), the index file
  // ("Isam") and the extended table's record file ("Positionen").
  auto* figures = new QGridLayout;
  const char* const titles[3] = {"Daten", "Isam", "Positionen"};
  // Pointers to whole arrays keep the length 8 in the type. Grid row 0 holds the titles and grid
  // column 0 the labels, hence the + 1 on both: row 5 of column 1 is control 1037, the index
  // file's size, at grid position (6, 2).
  const int (*const columns[3])[8] = {&kDataFigures, &kIsamFigures, &kPositionFigures};
  for (int column = 0; column < 3; ++column)
    figures->addWidget(new QLabel(titles[column]), 0, column + 1, Qt::AlignHCenter);
  for (int row = 0; row < 8; ++row) {
    figures->addWidget(new QLabel(QString::fromUtf8(kRowLabelsUtf8[row])), row + 1, 0);
    for (int column = 0; column < 3; ++column)
      figures->addWidget(FigureField((*columns[column])[row]), row + 1, column + 1);
  }
  layout->addLayout(figures);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(MakeButton(kClearFreeRecords, QString::fromUtf8("Freie Sätze reorganisieren")));
  buttons->addWidget(MakeButton(kWriteSymbolFiles, "Symboldatei"));
  buttons->addStretch();
  buttons->addWidget(MakeButton(qvtwin::kIdCancel, "Abbrechen"));
  layout->addLayout(buttons);

  // Only a text of exactly two bytes opens a table. While the user is still typing, or has deleted
  // a character, the table opened before stays open and keeps refreshing.
  connect(name, &QLineEdit::textChanged, this, [this](const QString& text) {
    const std::string table = qvtwin::FromQString(text);
    if (table.size() == 2) OpenTable(table);
  });
}

FileStatDlg::~FileStatDlg() { CloseTables(); }

void FileStatDlg::OnInitDialog() {
  EnableItem(kClearFreeRecords, false);
  EnableItem(kWriteSymbolFiles, false);
  Item(kTableField)->setFocus();
}

void FileStatDlg::CloseTables() {
  CloseQuietly(table_);
  CloseQuietly(extended_);
}

// Replaces the open pair of tables. The timer is stopped first and started again only at the end,
// so after a failed open no ticks arrive.
void FileStatDlg::OpenTable(const std::string& name) {
  KillTimer(kRefreshTimer);
  CloseTables();
  try {
    // Both tables are opened into locals and handed to the members only when they are ready. If
    // the extended table fails to open, table_ is still null and no half-opened pair is left for
    // Refresh to use.
    auto table = std::make_unique<QVTFile>();
    table->Open(name.c_str());
    setWindowTitle(qvtwin::ToQString(std::string("Dateistatistik - ") + table->Definition().GetFullName()));
    if (table->Definition().IsExtendedFile()) {
      auto extended = std::make_unique<QVTFile>();
      extended->Open(table->Definition().ExFileName().GetData());
      extended_ = std::move(extended);
    }
    table_ = std::move(table);
  } catch (const QVTError&) {
    // No table, no actions; what the columns show belongs to the table before.
    CloseTables();
    // The title may already name the new table when opening its extended table fails, so it is set
    // back here.
    setWindowTitle("Q.V.T.-System 51/2 - Dateistatistik");
    EnableItem(kClearFreeRecords, false);
    EnableItem(kWriteSymbolFiles, false);
    SetFiguresCurrent(false);
    return;
  }
  Refresh();
  EnableItem(kClearFreeRecords, true);
  EnableItem(kWriteSymbolFiles, true);
  SetTimer(kRefreshTimer, kRefreshMs);
}

void FileStatDlg::SetFiguresCurrent(bool current) {
  for (const auto* ids : {&kDataFigures, &kIsamFigures, &kPositionFigures})
    for (int id : *ids) Item(id)->setEnabled(current);
}

// A null `figures` empties the column, which means there is no such file; "?" in contrast means
// the file exists but its figure could not be had. The array reference lets only lists of exactly
// eight ids compile.
void FileStatDlg::ShowColumn(const int (&ids)[8], const StatisticsColumn* figures) {
  for (int row = 0; row < 8; ++row) SetItemText(ids[row], figures != nullptr ? (*figures)[row] : "");
}

void FileStatDlg::Refresh() {
  if (table_ == nullptr) return;
  const StatisticsColumn unknown = {kUnknownFigure, kUnknownFigure, kUnknownFigure, kUnknownFigure,
                                    kUnknownFigure, kUnknownFigure, kUnknownFigure, kUnknownFigure};
  QVTFileInfo info;
  try {
    // Data and index figures come from one call, so a failure turns both columns to "?".
    table_->Locks().FileInfo(info);
    const bool shared = info.record_file.share_flag;
    const StatisticsColumn data = FormatStatistics(info.record_file, shared);
    ShowColumn(kDataFigures, &data);
    // A slot size of 0 is taken as no index file, and the column is left blank.
    if (info.index_file.slot_size != 0) {
      const StatisticsColumn isam = FormatStatistics(info.index_file, shared);
      ShowColumn(kIsamFigures, &isam);
    } else {
      ShowColumn(kIsamFigures, nullptr);
    }
  } catch (const QVTError&) {
    ShowColumn(kDataFigures, &unknown);
    ShowColumn(kIsamFigures, &unknown);
  }
  if (extended_ == nullptr) {
    ShowColumn(kPositionFigures, nullptr);
  } else {
    // The extended table is read in its own try block: if it fails, only "Positionen" shows "?"
    // and the other two columns keep the figures just read.
    QVTFileInfo positions;
    try {
      extended_->Locks().FileInfo(positions);
      const StatisticsColumn figures =
          FormatStatistics(positions.record_file, positions.record_file.share_flag);
      ShowColumn(kPositionFigures, &figures);
    } catch (const QVTError&) {
      ShowColumn(kPositionFigures, &unknown);
    }
  }
  // Lifts the greying that a failed OpenTable left behind, once all columns have been rewritten.
  SetFiguresCurrent(true);
}

void FileStatDlg::OnTimer(int id) {
  if (id == kRefreshTimer) Refresh();
}

void FileStatDlg::OnCommand(int id) {
  if (id == kChooseTable) {
    CDBDApps chooser(this, TableKinds::kMaintained);
    // Only the first two characters of the selection go into the field; the field's change handler
    // does the opening, so there is one path for typed and chosen names.
    if (chooser.DoModal() == qvtwin::kIdOk) SetItemText(kTableField, chooser.SelectFile().substr(0, 2));
  } else if (id == kClearFreeRecords) {
    ClearFreeRecords();
  } else if (id == kWriteSymbolFiles) {
    WriteSymbolFiles();
  }
}

// Ends only the timer and the modal loop; the tables are closed by the destructor.
void FileStatDlg::OnCancel() {
  KillTimer(kRefreshTimer);
  EndDialog(qvtwin::kIdCancel);
}

void FileStatDlg::ClearFreeRecords() {
  if (table_ == nullptr) return;
  if (QVTMessageBox(Text1252("Die Verwaltung der freien Sätze wird gelöscht !").GetData(),
                    kMbOkCancelStyle | kMbIconQuestion, GetQVTMainWnd()) != kIdMbOk)
    return;
  try {
    // The extended table comes second in the same try block, so its list is left alone if clearing
    // the first one throws. Refresh follows in either case and shows what the files now hold.
    table_->Locks().ClearFreeRecs();
    if (extended_ != nullptr) extended_->Locks().ClearFreeRecs();
  } catch (const QVTError& e) {
    ReportError(e.ErrorText().GetData());
  }
  Refresh();
}

void FileStatDlg::WriteSymbolFiles() {
  if (table_ == nullptr) return;
  const std::string shortName(table_->Definition().GetShortName().GetData());
  const std::string first = shortName + ".sym";
  const std::string second = shortName + "1.sym";
  // Builds the callback for WriteInPlace, which passes it a temporary name instead of the final
  // one. The record type is captured by value because the inner lambda outlives this call's
  // parameter.
  auto writerOf = [this](int recordType) {
    return [this, recordType](const std::string& path) {
      SString name(path.c_str());
      table_->WriteSymbolFile(name, recordType);
    };
  };
  // Record type 0 goes to the first file and type 1 to the second: for the short name "ab" these
  // are "ab.sym" and "ab1.sym".
  bool written = WriteInPlace(first, writerOf(0));
  bool secondWritten = false;
  std::string failed = first;
  // The second file is tried only after the first succeeded. If it then fails, the first file
  // stays in place and the message names the second.
  if (written && table_->Buffer().RecTypeCount() > 1) {
    secondWritten = WriteInPlace(second, writerOf(1));
    if (!secondWritten) {
      written = false;
      failed = second;
    }
  }
  if (!written) {
    const std::string text = "Die Symboldatei(n) \"" + failed + "\" konnte nicht erstellt werden";
    QVTMessageBox(text.c_str(), kMbOk | kMbIconStop, GetQVTMainWnd());
    return;
  }
  std::string text = "Die Symboldatei(n) \"" + first;
  if (secondWritten) text += " und " + second;
  text += "\" wurde(n) erstellt";
  QVTMessageBox(text.c_str(), kMbOk | kMbIconInformation, GetQVTMainWnd());
}

}  // namespace qvtserv
