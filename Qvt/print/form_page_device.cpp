/*
 * Carries a form's pages to a printer, a PDF file or recorded pictures through one shared
 * QPainter. A caller runs BeginDocument, then StartPage, drawing and EndPage for one page after
 * another, then EndDocument; documentOpen_ and pageOpen_ hold that order, so StartPage without a
 * document and EndPage without a page return false. In printer mode the painter stays active from
 * the first page until CloseOutput, while in the other modes it begins and ends with the page.
 * Printer failures leave their text in error_.
 */
#include "Qvt/print/form_page_device.h"

#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>

#include "platform/files/replace_file.h"

namespace qvtprint {

namespace {

constexpr double kMmPerInch = 25.4;

int MmToForm(double mm) { return static_cast<int>(mm / kMmPerInch * kFormUnitsPerInch + 0.5); }

// Width and height are those of the upright sheet; QPageLayout swaps them for landscape, so 210 x
// 297 mm becomes 297 mm wide. The margins are not swapped and apply to the page as turned.
QPageLayout LayoutOf(const PageSetup& setup) {
  const QPageSize size(QSizeF(setup.widthMm, setup.heightMm), QPageSize::Millimeter);
  return QPageLayout(size, setup.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                     QMarginsF(setup.leftMm, setup.topMm, setup.rightMm, setup.bottomMm),
                     QPageLayout::Millimeter);
}

}  // namespace

FormPageDevice::FormPageDevice(PageMode mode, QString outputFile, QString printerName,
                               PageSetup setup)
    : mode_(mode),
      outputFile_(std::move(outputFile)),
      printerName_(std::move(printerName)),
      setup_(setup) {}

// current_ is declared after painter_ and so destroyed before it; ending the painter here keeps it
// from outliving the picture it paints on.
FormPageDevice::~FormPageDevice() {
  // A form that ends without its document's end still gets the pages it printed.
  if (painter_.isActive()) CloseOutput();
}

bool FormPageDevice::CloseOutput() {
  // The order matters: the painter has to end while its device exists, and the PDF writer has to
  // be gone before Commit puts its file in place. With no painter active, as after a pictures
  // page, there is nothing to end.
  bool ok = true;
  if (painter_.isActive()) ok = painter_.end();
  printer_.reset();
  std::unique_ptr<platform::FileReplacement> output = std::move(output_);
  if (ok && output != nullptr) {
    const platform::FileStatus status = output->Commit();
    if (!status.ok()) {
      error_ = QStringLiteral("Kann Ausgabedatei nicht schreiben: ") + QString::fromStdString(status.text());
      ok = false;
    }
  }
  // Not committed, the new file goes and an old file of that name stays.
  return ok;
}

void FormPageDevice::ApplySetup(QPagedPaintDevice& device) const {
  device.setPageLayout(LayoutOf(setup_));
}

bool FormPageDevice::OpenPrinter(const QString& title) {
  if (!outputFile_.isEmpty()) {
    // The PDF goes into a new file that takes the old one's place only when complete.
    output_ = std::make_unique<platform::FileReplacement>();
    const platform::FileStatus status =
        output_->Begin(platform::FromUtf8(platform::CodePage::k1252, outputFile_.toStdString()));
    if (!status.ok()) {
      output_.reset();
      error_ = QStringLiteral("Kann Ausgabedatei nicht anlegen: ") + QString::fromStdString(status.text());
      return false;
    }
    auto writer = std::make_unique<QPdfWriter>(QString::fromStdString(output_->new_file()));
    writer->setTitle(title);
    writer->setResolution(setup_.resolution > 0 ? setup_.resolution : 1200);
    printer_ = std::move(writer);
  } else {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::NativeFormat);
    printer->setPrinterName(printerName_);
    printer->setDocName(title);
    if (setup_.resolution > 0) printer->setResolution(setup_.resolution);
    // Printer bins 1-11 are the print dialog's sources shifted by one; 14 and 15 follow.
    if (setup_.source >= 1 && setup_.source <= 11)
      printer->setPaperSource(static_cast<QPrinter::PaperSource>(setup_.source - 1));
    else if (setup_.source == 14 || setup_.source == 15)
      printer->setPaperSource(static_cast<QPrinter::PaperSource>(setup_.source - 3));
    if (!printer->isValid()) {
      error_ = QStringLiteral("Drucker nicht gefunden: ") + printerName_;
      return false;
    }
    printer_ = std::move(printer);
  }
  // Set before the painter begins, because a page takes its size and margins from the layout in
  // force when it starts.
  ApplySetup(*printer_);
  return true;
}

QString FormPageDevice::PrintFailure() const {
  QString text = title_ + QStringLiteral(" - Fehler beim Drucken");
  if (!outputFile_.isEmpty()) return text + QStringLiteral(" in ") + outputFile_;
  if (printerName_.isEmpty()) return text + QStringLiteral(" - kein Drucker eingerichtet");
  return text + QStringLiteral(" auf ") + printerName_;
}

bool FormPageDevice::BeginDocument(const QString& title) {
  error_.clear();
  title_ = title;
  pages_ = 0;
  pictures_.clear();
  // The check may throw, so it runs before OpenPrinter: no output file has been begun by then.
  if (mode_ == PageMode::Printer && printerCheck_) printerCheck_();
  if (mode_ == PageMode::Printer && !OpenPrinter(title)) return false;
  documentOpen_ = true;
  return true;
}

// Dots per form unit become the scale: at 1200 dpi it is 1.2, so 500 units cover 600 dots. The
// reset comes first because the painter lives on across pages and the factors would otherwise
// multiply.
void FormPageDevice::ScaleToFormUnits() {
  const double sx = printer_->logicalDpiX() / double(kFormUnitsPerInch);
  const double sy = printer_->logicalDpiY() / double(kFormUnitsPerInch);
  painter_.resetTransform();
  painter_.scale(sx, sy);
}

bool FormPageDevice::StartPage() {
  if (!documentOpen_ || pageOpen_) return false;
  if (mode_ == PageMode::Printer) {
    if (printerCheck_) printerCheck_();
    if (setupChanged_) ApplySetup(*printer_);
    // An inactive painter means the first page: begin() opens that page itself, and newPage() is
    // needed only from the second on.
    if (!painter_.isActive()) {
      if (!painter_.begin(printer_.get())) {
        error_ = PrintFailure();
        return false;
      }
    } else if (!printer_->newPage()) {
      error_ = PrintFailure();
      return false;
    }
    ScaleToFormUnits();
  } else {
    // A fresh picture per page, left unscaled, so the recording stays in form units.
    current_ = QPicture();
    if (!painter_.begin(&current_)) return false;
  }
  setupChanged_ = false;
  pageOpen_ = true;
  return true;
}

bool FormPageDevice::EndPage() {
  if (!pageOpen_) return false;
  pageOpen_ = false;
  ++pages_;
  if (mode_ == PageMode::Printer) return true;  // the next newPage() or end() closes it
  painter_.end();
  // The picture is stored only after painter_.end(), which completes the recording. In Discard
  // mode it is dropped, though the page still counts in pages_.
  if (mode_ == PageMode::Pictures) pictures_.push_back(current_);
  current_ = QPicture();
  return true;
}

bool FormPageDevice::EndDocument() {
  if (pageOpen_) EndPage();
  const bool ok = CloseOutput();
  documentOpen_ = false;
  // CloseOutput sets its own text when the commit fails; the general message covers a painter that
  // could not end.
  if (!ok && error_.isEmpty()) error_ = PrintFailure();
  return ok;
}

// PrintableWidth and PrintableBottom answer for the new setup at once, while the printer takes it
// over in the next StartPage.
void FormPageDevice::ChangeFormat(const PageSetup& setup) {
  setup_ = setup;
  setupChanged_ = true;
}

int FormPageDevice::PrintableWidth() const {
  const QRectF r = LayoutOf(setup_).paintRect(QPageLayout::Millimeter);
  return MmToForm(r.width());
}

// Negative because y grows upwards: an upright 297 mm sheet without margins ends at -11693.
int FormPageDevice::PrintableBottom() const {
  const QRectF r = LayoutOf(setup_).paintRect(QPageLayout::Millimeter);
  return -MmToForm(r.height());
}

void FormPageDevice::DrawText(int x, int y, int fontHeight, const QString& text) {
  if (!pageOpen_) return;
  QFont font(QStringLiteral("DejaVu Sans"));
  // One font pixel is one form unit here, so a height of 100 gives a tenth of an inch. Qt refuses
  // pixel sizes of zero or less, hence the floor of 1.
  font.setPixelSize(fontHeight > 0 ? fontHeight : 1);
  painter_.setFont(font);
  const QPointF top = Map(x, y);
  painter_.drawText(QRectF(top.x(), top.y(), 1e6, fontHeight * 1.5),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
}

}  // namespace qvtprint
