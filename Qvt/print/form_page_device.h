// The page device of a form: one QPainter over one of three back ends.
//  - Printer: a PDF file (QPdfWriter) when an output file is set, else a CUPS queue (QPrinter);
//    the PDF is written beside the old file and replaces it only when the document ends;
//  - Pictures: one QPicture per page, kept for preview and reverse-order printing;
//  - Discard: pages are painted into a QPicture that is thrown away ("Ausgabe unterdrücken").
// Forms work in y-up units of 1/1000 inch with (0, 0) at the top left of the printable area.
// The device converts y explicitly (a mirroring transform would flip the glyphs too).
#pragma once

#include <QPainter>
#include <QPicture>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Qvt/print/export.h"
#include "platform/text/codepage.h"

class QPagedPaintDevice;
namespace platform {
class FileReplacement;
}

namespace qvtprint {

enum class PageMode { Printer = 1, Pictures = 2, Discard = 3 };

// Units of a form: thousandths of an inch.
inline constexpr int kFormUnitsPerInch = 1000;

struct PageSetup {
  double widthMm = 210.0;   // paper
  double heightMm = 297.0;
  double leftMm = 0, topMm = 0, rightMm = 0, bottomMm = 0;  // unprintable edges
  bool landscape = false;
  int source = 0;      // paper bin number (printer settings' numbering), 0: the printer's choice
  int resolution = 0;  // dots per inch, 0: the device's own
};

class QVT_REPORTS_PRINT_API FormPageDevice {
 public:
  // outputFile: a PDF file for PageMode::Printer (empty: the CUPS queue printerName).
  FormPageDevice(PageMode mode, QString outputFile, QString printerName, PageSetup setup);
  ~FormPageDevice();
  FormPageDevice(const FormPageDevice&) = delete;
  FormPageDevice& operator=(const FormPageDevice&) = delete;

  // False with Error() when the file or queue cannot be opened.
  bool BeginDocument(const QString& title);
  bool StartPage();
  bool EndPage();
  bool EndDocument();
  // Takes effect at the next page (only between pages).
  void ChangeFormat(const PageSetup& setup);
  // Called before the printer document starts and before every printer page (not for
  // pictures); it throws to stop the output (the printer status check).
  void SetPrinterCheck(std::function<void()> check) { printerCheck_ = std::move(check); }

  // Printable area in form units: width x1 and depth y0 (negative), y grows upwards.
  int PrintableWidth() const;
  int PrintableBottom() const;

  // The painter of the open page, in form units with y already converted: paint at
  // Map(x, y). Null without an open page.
  QPainter* Painter() { return pageOpen_ ? &painter_ : nullptr; }
  static QPointF Map(double x, double y) { return {x, -y}; }
  // A text whose top left corner is at the form point (x, y); height in form units.
  void DrawText(int x, int y, int fontHeight, const QString& text);

  bool PageOpen() const { return pageOpen_; }
  int PageCount() const { return pages_; }
  PageMode Mode() const { return mode_; }
  const QString& Error() const { return error_; }
  // The error as the system's texts are, for a QVTFormError (code page 1252).
  std::string Error1252() const { return platform::FromUtf8(platform::CodePage::k1252, error_.toStdString()); }
  // Pictures mode: the recorded pages, in form units.
  std::vector<QPicture>& Pictures() { return pictures_; }

 private:
  bool OpenPrinter(const QString& title);
  // Ends the painter and puts a PDF file in its place; false with Error() when either fails.
  bool CloseOutput();
  void ApplySetup(QPagedPaintDevice& device) const;
  void ScaleToFormUnits();
  // The message of a page the printer refused: the document and where it went.
  QString PrintFailure() const;

  PageMode mode_;
  QString title_;
  QString outputFile_;
  QString printerName_;
  PageSetup setup_;
  bool setupChanged_ = false;
  std::unique_ptr<QPagedPaintDevice> printer_;
  // The PDF file's replacement while a PDF is written.
  std::unique_ptr<platform::FileReplacement> output_;
  QPainter painter_;
  QPicture current_;
  std::vector<QPicture> pictures_;
  bool documentOpen_ = false;
  bool pageOpen_ = false;
  int pages_ = 0;
  QString error_;
  std::function<void()> printerCheck_;
};

}  // namespace qvtprint
