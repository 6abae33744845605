/*
 * Replays the recorded pages of a page file through a painter into a PDF, once per copy. Run works
 * out the page order, then for each copy opens a job, paints the pages onto the job's device and
 * ends or aborts the job. The two job classes hide where the PDF goes: straight into a file, or
 * into memory and from there to a CUPS queue. The hooks are asked before each copy and each page,
 * and a cancel or an error drops the copy in progress but keeps the finished ones.
 */
#include "Qvt/printview/page_file_printer.h"

#include <QBuffer>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "Qvt/print/paged_metafile.h"
#include "platform/files/native_name.h"
#include "platform/print/cups_calls.h"
#include "platform/text/codepage.h"

namespace {

constexpr int kPdfResolution = 1200;
constexpr double kFormUnitsPerInch = 1000.0;

// Paths are native bytes already (the form resolved them); titles are 1252.
QString FromLocal(const std::string& text) { return QString::fromLocal8Bit(text.data(), static_cast<qsizetype>(text.size())); }
std::string Utf8Title(const std::string& title) { return platform::ToUtf8(platform::CodePage::k1252, title); }

// The paper of a page: A4 while the printable area fits it, else the area itself.
QPageLayout LayoutFor(int width, int height) {
  const QPageSize a4(QPageSize::A4);
  const QSizeF inches = a4.size(QPageSize::Inch);
  // A width or height of zero or less counts as one unit, so the paper size stays positive.
  const double w = std::max(width, 1) / kFormUnitsPerInch;
  const double h = std::max(height, 1) / kFormUnitsPerInch;
  // A4 is about 8.27 by 11.69 inches. An area of 8000 by 11000 units is 8 by 11 inches and gets
  // A4; 8500 by 11000 is too wide and gets paper of exactly 8.5 by 11. The small addend absorbs
  // rounding, and ExactMatch stops Qt from choosing a similar standard size.
  const QPageSize size = (w <= inches.width() + 1e-6 && h <= inches.height() + 1e-6)
                             ? a4
                             : QPageSize(QSizeF(w, h), QPageSize::Inch, QString(), QPageSize::ExactMatch);
  return QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

// One print job: a PDF document written to its device page by page.
class CopyJob {
 public:
  virtual ~CopyJob() = default;
  // Begin comes first. After true, Run calls either End or Abort, once; after false it calls
  // neither, so a failing Begin must leave nothing open.
  virtual bool Begin(const std::string& title, std::string* error) = 0;
  virtual QIODevice& Device() = 0;
  virtual bool End(std::string* error) = 0;
  virtual void Abort() = 0;
};

class FileJob final : public CopyJob {
 public:
  explicit FileJob(std::string path) : path_(std::move(path)), file_(FromLocal(path_)) {}
  bool Begin(const std::string&, std::string* errorUtf8) override {
    // Only a plain file is overwritten (and removed again when the copy fails): the name
    // comes from a file on disk, and a device or a link must never be written or removed.
    const platform::NativeKind kind = platform::LookAtNativeName(path_).kind;
    // A missing name is fine too: the file is then created.
    if (kind != platform::NativeKind::kMissing && kind != platform::NativeKind::kPlainFile) {
      *errorUtf8 = "Ausgabedatei " + path_ + " ist keine Datei";
      return false;
    }
    if (file_.open(QIODevice::WriteOnly | QIODevice::Truncate)) return true;
    *errorUtf8 = "Kann Ausgabedatei " + path_ + " nicht öffnen: " + file_.errorString().toStdString();
    return false;
  }
  QIODevice& Device() override { return file_; }
  bool End(std::string* error) override {
    // The flush brings out write errors still waiting in the buffer, and error() also reports
    // those from painting. The message is built before close(), which resets the error.
    const bool ok = file_.flush() && file_.error() == QFileDevice::NoError;
    if (!ok) *error = "Fehler beim Schreiben von " + path_ + ": " + file_.errorString().toStdString();
    file_.close();
    if (!ok) std::filesystem::remove(path_);
    return ok;
  }
  void Abort() override {
    file_.close();
    // With an error code a failed removal does not throw.
    std::error_code ec;
    std::filesystem::remove(path_, ec);  // a cancelled copy leaves nothing behind
  }

 private:
  // Must stay declared before file_, whose initializer reads it.
  std::string path_;
  QFile file_;
};

// Creates the CUPS job at the start, so an unusable queue is noticed before any page is painted,
// but collects the PDF in memory and sends it in End.
class QueueJob final : public CopyJob {
 public:
  explicit QueueJob(std::string queue) : queue_(std::move(queue)) {}
  bool Begin(const std::string& title, std::string* error) override {
    title_ = title;
    if (queue_.empty()) {
      *error = "Es ist kein Drucker eingerichtet";
      return false;
    }
    job_ = platform::Cups().CreateJob(CUPS_HTTP_DEFAULT, queue_.c_str(), Utf8Title(title).c_str(), 0, nullptr);
    if (job_ <= 0) {
      *error = "Drucker " + queue_ + ": " + platform::Cups().LastErrorString();
      return false;
    }
    buffer_.open(QIODevice::WriteOnly);
    return true;
  }
  QIODevice& Device() override { return buffer_; }
  bool End(std::string* error) override {
    buffer_.close();
    const QByteArray& bytes = buffer_.data();
    bool ok = platform::Cups().StartDocument(CUPS_HTTP_DEFAULT, queue_.c_str(), job_, Utf8Title(title_).c_str(), CUPS_FORMAT_PDF, 1) ==
              HTTP_STATUS_CONTINUE;
    ok = ok && platform::Cups().WriteRequestData(CUPS_HTTP_DEFAULT, bytes.constData(), static_cast<std::size_t>(bytes.size())) ==
                   HTTP_STATUS_CONTINUE;
    // FinishDocument stands before "&& ok" so that it is called even when starting or writing
    // failed; the result still stays false.
    ok = platform::Cups().FinishDocument(CUPS_HTTP_DEFAULT, queue_.c_str()) == IPP_STATUS_OK && ok;
    // The error text is fetched first, because the cancel is a CUPS call of its own and may
    // replace it.
    if (!ok) {
      *error = "Drucker " + queue_ + ": " + platform::Cups().LastErrorString();
      platform::Cups().CancelJob2(CUPS_HTTP_DEFAULT, queue_.c_str(), job_, 0);
    }
    return ok;
  }
  // No document has been sent yet, so cancelling the empty job is enough.
  void Abort() override {
    buffer_.close();
    platform::Cups().CancelJob2(CUPS_HTTP_DEFAULT, queue_.c_str(), job_, 0);
  }

 private:
  std::string queue_;
  std::string title_;
  int job_ = 0;
  QBuffer buffer_;
};

}  // namespace

// Defined here rather than inline, which places the class's vtable in this library.
PrintRunHooks::~PrintRunHooks() = default;

// The range is cut to the pages there are: with 10 pages, first 3, last 5 and reverse order the
// result is 5, 4, 3; first 0 counts as 1 and last 20 as 10. A first page beyond the last gives an
// empty list, which Run reports as an error.
std::vector<int> PageOrder(int pageCount, const PrintOptions& options) {
  std::vector<int> order;
  const int first = std::max(options.firstPage, 1);
  const int last = options.lastPage > 0 ? std::min(options.lastPage, pageCount) : pageCount;
  for (int page = first; page <= last; ++page) order.push_back(page);
  if (options.reverseOrder) std::reverse(order.begin(), order.end());
  return order;
}

// Copy 1 keeps the name; copy 2 of "out/form.pdf" becomes "out/form_2.pdf". Just the last path
// component changes.
std::string CopyOutputFile(const std::string& outputFile, int copy) {
  if (copy <= 1) return outputFile;
  std::filesystem::path path(outputFile);
  const std::string name = path.stem().string() + "_" + std::to_string(copy) + path.extension().string();
  return path.replace_filename(name).string();
}

PageFilePrinter::PageFilePrinter(const qvtprint::PagedMetaFile& file, std::string printer,
                                 PrintOptions options)
    : file_(file), printer_(std::move(printer)), options_(options) {}

// Errors and cancels end the run, with jobs counting the copies finished before. If copies is
// below 1 the loop does not run, and the result shows neither a job nor an error.
PrintRunResult PageFilePrinter::Run(PrintRunHooks& hooks) {
  PrintRunResult result;
  const auto& header = file_.Header();
  const std::vector<int> order = PageOrder(static_cast<int>(file_.Pages().size()), options_);
  if (order.empty()) {
    static constexpr char kNoPageUtf8[] = "Keine Seite im gewählten Bereich";
    result.error = kNoPageUtf8;
    return result;
  }
  for (int copy = 1; copy <= options_.copies && !result.cancelled; ++copy) {
    if (hooks.Cancelled() || !hooks.CheckPrinter()) {
      result.cancelled = true;
      break;
    }
    // Declared before the writer and the painter, so it is destroyed after them: both may still
    // use its device.
    std::unique_ptr<CopyJob> job;
    if (!header.outputFile.empty()) job = std::make_unique<FileJob>(CopyOutputFile(header.outputFile, copy));
    else job = std::make_unique<QueueJob>(printer_);
    if (!job->Begin(header.title, &result.error)) return result;

    QPdfWriter writer(&job->Device());
    writer.setResolution(kPdfResolution);
    writer.setTitle(QString::fromStdString(Utf8Title(header.title)));
    writer.setCreator(QStringLiteral("QVT"));
    QPainter painter;
    int done = 0;
    for (const int number : order) {
      if (hooks.Cancelled() || !hooks.CheckPrinter()) {
        result.cancelled = true;
        break;
      }
      // Page numbers start at 1 and indexes at 0; PageOrder keeps the numbers within 1 and the
      // page count.
      const auto& entry = file_.Pages()[static_cast<std::size_t>(number - 1)];
      std::vector<unsigned char> bytes;
      file_.ReadPage(static_cast<std::size_t>(number - 1), &bytes);
      QPicture picture;
      picture.setData(reinterpret_cast<const char*>(bytes.data()), static_cast<uint>(bytes.size()));
      // The layout applies to the page started next, so it is set before begin or newPage.
      writer.setPageLayout(LayoutFor(entry.width, entry.height));
      // begin opens the first page itself; a newPage there would leave an empty sheet in front.
      const bool started = done == 0 ? painter.begin(&writer) : writer.newPage();
      if (!started) {
        result.error = "Fehler beim Drucken auf " + (header.outputFile.empty() ? printer_ : header.outputFile);
        break;
      }
      // The transform outlasts a page change, so without the reset the scales would multiply. For
      // a picture of 96 dpi the scale is 0.096: 1000 form units become 96 picture units, which the
      // playback turns into 1200 dots, one inch.
      painter.resetTransform();
      // A picture plays itself scaled from its own resolution to the device's; the form
      // units need only the picture's.
      painter.scale(picture.logicalDpiX() / kFormUnitsPerInch, picture.logicalDpiY() / kFormUnitsPerInch);
      painter.drawPicture(0, 0, picture);
      ++done;
      ++result.pagesPrinted;
      // The percentage is of this copy and rounds down: three pages report 33, 66 and 100.
      hooks.Progress(number, done * 100 / static_cast<int>(order.size()));
    }
    // Ending the painter writes the rest of the PDF to the device, so it must come before End or
    // Abort closes that device. The painter is inactive if its begin failed.
    if (painter.isActive()) painter.end();
    if (result.cancelled || !result.error.empty()) {
      job->Abort();
      return result;
    }
    if (!job->End(&result.error)) return result;
    ++result.jobs;
  }
  return result;
}
