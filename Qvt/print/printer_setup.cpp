/*
 * Turns the printer choices of a form record into page settings and tells the user about those a
 * device lacks. SetupPrinterSettings starts from the queue's settings and lays the record's or the
 * fallback's values over them, using PaperOfNumber and ResolutionOfQuality for the conversions.
 * RequestedFields and CheckPrinterCaps work on the same field bits, so the result of the first can
 * serve as the required set of the second.
 */
#include "Qvt/print/printer_setup.h"

#include <QPageSize>

namespace qvtprint {

namespace {

bool IsSet(const std::string& choice) { return !choice.empty() && choice != kDefaultSetting; }

void SetPaper(PageSetup& page, double widthMm, double heightMm) {
  page.widthMm = widthMm;
  page.heightMm = heightMm;
}

}  // namespace

// Qt looks the number up among the Windows paper numbers and gives Custom for one it does not
// know; 9 yields 210 x 297 mm. Zero and negative numbers, kCustomPaper among them, give nullopt.
std::optional<PageSetup> PaperOfNumber(int paper) {
  const QPageSize::PageSizeId id = QPageSize::id(paper);
  if (paper <= 0 || id == QPageSize::Custom) return std::nullopt;
  const QSizeF size = QPageSize::size(id, QPageSize::Millimeter);
  PageSetup page;
  SetPaper(page, size.width(), size.height());
  return page;
}

int ResolutionOfQuality(int quality) {
  if (quality > 0) return quality;
  switch (quality) {
    case -1: return 150;   // draft
    case -2: return 300;   // low
    case -3: return 600;   // medium
    case -4: return 1200;  // high
    default: return 0;
  }
}

// A custom size asks for all three paper bits, 0x2 | 0x4 | 0x8 = 0xE; with an orientation set as
// well the result is 0xF.
std::uint32_t RequestedFields(const PrinterRecord& record) {
  std::uint32_t fields = 0;
  if (IsSet(record.orientationText)) fields |= kFieldOrientation;
  if (IsSet(record.sourceText)) fields |= kFieldPaperSource;
  if (IsSet(record.qualityText)) fields |= kFieldPrintQuality;
  if (IsSet(record.paperText)) fields |= record.paper == kCustomPaper ? kFieldPaper : kFieldPaperSize;
  return fields;
}

PrinterSettings SetupPrinterSettings(const PrinterRecord& record, const PrinterSettings& queue,
                                     const PrinterSettings* fallback) {
  PrinterSettings settings = queue;
  // The queue's bits say what it supports, the result's bits what was chosen, so they are cleared
  // here and read from "supported" below.
  settings.fields = 0;
  const std::uint32_t supported = queue.fields;

  if (supported & kFieldOrientation) {
    if (IsSet(record.orientationText)) {
      settings.page.landscape = record.orientation != 0;
      settings.fields |= kFieldOrientation;
    } else if (fallback != nullptr) {
      settings.page.landscape = fallback->page.landscape;
      settings.fields |= kFieldOrientation;
    }
  }
  if (supported & kFieldPaperSource) {
    if (IsSet(record.sourceText)) {
      settings.page.source = record.source;
      settings.fields |= kFieldPaperSource;
    } else if (fallback != nullptr) {
      settings.page.source = fallback->page.source;
      settings.fields |= kFieldPaperSource;
    }
  }
  if (supported & kFieldPrintQuality) {
    if (IsSet(record.qualityText)) {
      settings.page.resolution = ResolutionOfQuality(record.quality);
      settings.fields |= kFieldPrintQuality;
    } else if (fallback != nullptr) {
      settings.page.resolution = fallback->page.resolution;
      settings.fields |= kFieldPrintQuality;
    }
  }
  if (supported & kFieldPaper) {
    if (IsSet(record.paperText)) {
      if (record.paper == kCustomPaper) {
        // Hundredths of a millimetre, kept to whole tenths as printer settings hold them.
        // Printers add custom sizes by themselves: no paper form is registered anywhere.
        const int widthTenths = record.width / 10;
        // Integer division drops the last digit: 14855 becomes 1485 tenths, which is 148.5 mm.
        // Anything below 10 becomes 0, and the queue's paper size then stays.
        const int lengthTenths = record.length / 10;
        if (widthTenths > 0 && lengthTenths > 0) SetPaper(settings.page, widthTenths / 10.0, lengthTenths / 10.0);
        settings.fields |= kFieldPaper;
      } else {
        // An unknown paper number leaves the queue's size in place.
        if (const std::optional<PageSetup> paper = PaperOfNumber(record.paper))
          SetPaper(settings.page, paper->widthMm, paper->heightMm);
        settings.fields |= kFieldPaperSize;
      }
    } else if (fallback != nullptr) {
      SetPaper(settings.page, fallback->page.widthMm, fallback->page.heightMm);
      settings.fields |= kFieldPaperSize;
    }
  }
  return settings;
}

void CheckPrinterCaps(const PrinterServices& services, const std::string& device, std::uint32_t supported,
                      std::uint32_t required) {
  const std::uint32_t acknowledged = services.acknowledgedFields ? services.acknowledgedFields(device) : 0;
  // With 0x601 required and 0x403 supported, 0x200 is missing: the paper source.
  const std::uint32_t missing = required & ~supported;
  // Only an exact match silences the notice; with 0x600 acknowledged and 0x200 missing it is still
  // shown.
  if (missing == 0 || missing == acknowledged || !services.reportUnsupported) return;
  // The notice comes first in the condition, so it appears even when there is no function to store
  // the answer.
  if (services.reportUnsupported(device, missing) && services.storeAcknowledged)
    services.storeAcknowledged(device, acknowledged | missing);
}

}  // namespace qvtprint
