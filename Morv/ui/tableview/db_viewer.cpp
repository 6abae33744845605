/*
 * Shows a table's record slots as grid rows by turning a row number into a file position and
 * reading that slot when the grid asks for a cell. OpenTable takes a snapshot of the record file's
 * statistics; row count and positions come from it until Tick finds a difference and replaces it.
 * The cells of a row share the record in the table's buffer, so row reads go through ReadRow,
 * which knows which row is there. After CloseTable the grid callbacks still work and answer with
 * no rows and empty cells.
 */
#include "Morv/ui/tableview/db_viewer.h"

#include <QCloseEvent>
#include <QMessageBox>
#include <QResizeEvent>
#include <QTimerEvent>
#include <algorithm>
#include <cstring>

#include "Qvtcom/store/qvterror.h"
#include "Qvtappl/ui/grid/qvt_grid.h"
#include "Qvtdb/fields/dbfield.h"
#include "Qvtdb/tables/qvtfile.h"
#include "Qvtdb/tables/statistics.h"
#include "platform/text/codepage.h"

namespace morvui {

namespace {

QString FromText(const std::string& text) {
  return QString::fromStdString(platform::ToUtf8(platform::CodePage::k1252, text));
}

// Does not throw for a missing file: no path or a failed query gives the default time. Two
// failures in a row therefore compare equal and cause no redraw.
std::filesystem::file_time_type WrittenAt(const QVTFile& table) {
  std::error_code error;
  const char* path = table.Files().RecordFilePath().GetData();
  if (path == nullptr || *path == '\0') return {};
  const auto at = std::filesystem::last_write_time(path, error);
  return error ? std::filesystem::file_time_type{} : at;
}

// Besides signalling a change, end, first_data_position and slot_size determine how many rows
// there are and where each one lies.
bool SameStatistics(const LFileInfo& a, const LFileInfo& b) {
  return a.end == b.end && a.free_head == b.free_head && a.free_count == b.free_count &&
         a.first_data_position == b.first_data_position && a.slot_size == b.slot_size;
}

}  // namespace

CDBViewer::CDBViewer(QWidget* parent) : QWidget(parent), grid_(new QVTGrid) {
  setObjectName("dbViewer");
  grid_->Create(rect(), this, kViewerGridId, this, 0);
  grid_->show();
  grid_->SetMode(kGridSelectRows);
  grid_->Activate();
}

CDBViewer::~CDBViewer() {
  // With table_ null, whatever the grid asks while it is deleted is answered without a read.
  CloseTable();
  // The grid asks its source while it goes; it goes first.
  delete grid_;
}

bool CDBViewer::OpenTable(const std::string& shortName) {
  name_ = shortName;
  setWindowTitle(FromText(shortName));
  try {
    auto table = std::make_unique<QVTFile>();
    table->Open(shortName.c_str(), false);
    QVTFileInfo info;
    table->Locks().FileInfo(info);
    info_ = info.record_file;
    // Zero instead of the current counter: if the table's counter is not zero, the first tick
    // redraws once.
    counter_ = 0;
    written_ = WrittenAt(*table);
    // BuildColumns works on table_, so the table is handed over first; the catch drops it again if
    // that step throws.
    table_ = std::move(table);
    BuildColumns();
  } catch (const QVTError&) {
    table_.reset();
    ShowError(QString::fromUtf8("Die Tabelle ") + FromText(shortName) + QString::fromUtf8(" konnte nicht geöffnet werden"));
    close();
    return false;
  }
  timer_.start(kViewerTickMs, this);
  grid_->UpdateRow(-1);
  return true;
}

// May be called repeatedly: closing the window and the destructor both come here, and a null table
// is skipped.
void CDBViewer::CloseTable() {
  timer_.stop();
  if (table_ != nullptr) {
    try {
      table_->Close();
    } catch (const QVTError&) {
      // Nothing was written: a failing close loses nothing.
    }
    table_.reset();
  }
  rowInBuffer_ = -1;
}

void CDBViewer::BuildColumns() {
  grid_->DeleteColumn(0, -1);
  int position = 0;
  grid_->InsertColumn(position++, kColumnPos, "Pos",
                      1, std::max(grid_->GetStringWidth("Pos"), grid_->GetStringWidth(std::string(10, '0'))));
  if (table_->Definition().IsExtendedFile()) {
    grid_->InsertColumn(position++, kColumnLink, "Link", 1,
                        std::max(grid_->GetStringWidth("Link"), grid_->GetStringWidth(std::string(8, '0'))));
  }
  table_->SetRecType(0);
  DBField* fields = table_->Buffer().FieldTable(0);
  const int count = table_->Buffer().FieldCount(0);
  // Fields count from 1, and the column id is the field's index, so GetGridData can index the
  // field table with it. That leaves 0 for Link and -2 for Pos.
  for (int n = 1; n <= count; ++n) {
    const DBField& field = fields[n];
    const std::string name(field.Symbol().GetData() != nullptr ? field.Symbol().GetData() : "");
    // A field of length 8 gets the width of eight M or of its title plus 10, whichever is larger.
    // The clamp keeps a negative length from becoming a huge string size and stops at 256
    // characters.
    const int width = std::max(grid_->GetStringWidth(name) + 10,
                               grid_->GetStringWidth(std::string(static_cast<std::size_t>(std::clamp(field.GetLa(), 0, 256)), 'M')));
    grid_->InsertColumn(position++, n, name, field.GetType() == 0 ? 1 : 0, width);
  }
}

int CDBViewer::GetGridRowCount() {
  // Also guards the division below against a slot size of zero.
  if (table_ == nullptr || info_.slot_size <= 0 || info_.end <= info_.first_data_position) return 0;
  // Only whole slots count: data from 1000 to 1250 with slots of 100 gives two rows.
  const std::int64_t rows = (info_.end - info_.first_data_position) / info_.slot_size;
  return static_cast<int>(std::min<std::int64_t>(rows, 0x7fffffff));
}

bool CDBViewer::ReadRow(int row) {
  if (table_ == nullptr) return false;
  // Failures are remembered too, so a damaged slot costs one read for all its cells.
  if (row == rowInBuffer_) return !lastReadFailed_;
  if (row < 0 || row >= GetGridRowCount()) {
    lastReadFailed_ = true;
    rowInBuffer_ = row;
    return false;
  }
  // Widened before multiplying: row 3,000,000 with slots of 1,000 lies at 3,000,000,000, beyond a
  // 32-bit int.
  const std::int64_t position = info_.first_data_position + static_cast<std::int64_t>(row) * info_.slot_size;
  ++reads_;
  try {
    lastReadFailed_ = table_->Read(0, nullptr, position) != 0;
  } catch (const std::exception&) {
    // A free, deleted, half-written or damaged slot.
    lastReadFailed_ = true;
  }
  rowInBuffer_ = row;
  return !lastReadFailed_;
}

std::string CDBViewer::GetGridData(int column_id, int row) {
  if (table_ == nullptr) return {};
  // Comes before the column cases because Pos and Link are also taken from the record just read;
  // on a failed slot they show the star as well.
  if (!ReadRow(row)) return "*";
  if (column_id == kColumnLink) return std::to_string(static_cast<std::uint64_t>(table_->Buffer().GetRecordLink()));
  if (column_id == kColumnPos) return std::to_string(static_cast<std::uint64_t>(table_->GetCurrent()));
  if (column_id < 1 || column_id > table_->Buffer().FieldCount(0)) return "*";
  const DBField& field = table_->Buffer().FieldTable(0)[column_id];
  const char* data = field.GetData();
  if (data == nullptr) return {};
  // A value that fills its field need not end in a zero byte, so at most GetLa() bytes are looked
  // at.
  return std::string(data, strnlen(data, static_cast<std::size_t>(std::max(field.GetLa(), 0))));
}

// Shares the read with GetGridData: whichever is asked first for a row reads it, the other reuses
// the outcome.
bool CDBViewer::GetGridDisabled(int, int row) {
  if (table_ == nullptr) return false;
  ReadRow(row);
  return lastReadFailed_;
}

void CDBViewer::Tick() {
  if (table_ == nullptr) return;
  // Forgotten even if nothing turns out to have changed, so the next draw reads its slots afresh.
  rowInBuffer_ = -1;
  try {
    const int counter = table_->Locks().GetStatusCounter();
    QVTFileInfo info;
    table_->Locks().FileInfo(info);
    // The counter moves with the writes seen through this connection; a program writing
    // the local files directly shows in the statistics and the file's time.
    const auto written = WrittenAt(*table_);
    if (counter == counter_ && SameStatistics(info.record_file, info_) && written == written_) return;
    // Replaced only once all three values were obtained; an exception above leaves the old
    // snapshot whole for the next comparison.
    counter_ = counter;
    written_ = written;
    info_ = info.record_file;
  } catch (const std::exception&) {
    return;  // tried again at the next tick
  }
  ++redraws_;
  grid_->UpdateRow(-1);
}

void CDBViewer::timerEvent(QTimerEvent* event) {
  if (event->timerId() == timer_.timerId()) {
    Tick();
  } else {
    QWidget::timerEvent(event);
  }
}

void CDBViewer::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (grid_->geometry() != rect()) grid_->setGeometry(rect());
}

void CDBViewer::closeEvent(QCloseEvent* event) {
  CloseTable();
  QWidget::closeEvent(event);
}

void CDBViewer::ShowError(const QString& text) {
  // The message box waits for the user; a callback takes its place, which lets tests run
  // unattended.
  if (showError) {
    showError(text);
  } else {
    QMessageBox::warning(this, QString(), text);
  }
}

}  // namespace morvui
