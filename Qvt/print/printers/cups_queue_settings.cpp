/*
 * Asks CUPS what a queue supports and what its defaults are, and returns both as PrinterSettings.
 * The destination is looked up by name, its details are queried for the field bits and the default
 * paper, and both CUPS objects are freed before the return. Paper source and resolution keep the
 * defaults of PageSetup; only their support is reported.
 */
#include "Qvt/print/printers/cups_queue_settings.h"

#include <cstring>

#include "platform/print/cups_calls.h"
#include "platform/text/codepage.h"

namespace qvtprint {

namespace {

bool Supports(cups_dest_t* dest, cups_dinfo_t* info, const char* option) {
  return info != nullptr && platform::Cups().FindDestSupported(CUPS_HTTP_DEFAULT, dest, info, option) != nullptr;
}

// CUPS lists the limits of custom sizes as media names starting with custom_min_ and custom_max_;
// the eight characters compared match either. The attribute belongs to info and must not be freed
// here.
bool OffersCustomSizes(cups_dest_t* dest, cups_dinfo_t* info) {
  ipp_attribute_t* media = info != nullptr ? platform::Cups().FindDestSupported(CUPS_HTTP_DEFAULT, dest, info, "media") : nullptr;
  for (int i = 0; media != nullptr && i < platform::Cups().IppGetCount(media); ++i) {
    const char* name = platform::Cups().IppGetString(media, i, nullptr);
    if (name != nullptr && std::strncmp(name, "custom_m", 8) == 0) return true;
  }
  return false;
}

}  // namespace

std::optional<PrinterSettings> CupsQueueSettings(const std::string& device) {
  // CUPS takes names in UTF-8, while the device name is in 1252.
  const std::string name = platform::ToUtf8(platform::CodePage::k1252, device);
  if (name.empty()) return std::nullopt;
  cups_dest_t* dest = platform::Cups().GetNamedDest(CUPS_HTTP_DEFAULT, name.c_str(), nullptr);
  if (dest == nullptr) return std::nullopt;
  cups_dinfo_t* info = platform::Cups().CopyDestInfo(CUPS_HTTP_DEFAULT, dest);

  PrinterSettings settings;
  if (Supports(dest, info, CUPS_ORIENTATION)) settings.fields |= kFieldOrientation;
  if (Supports(dest, info, CUPS_MEDIA)) settings.fields |= kFieldPaperSize;
  if (OffersCustomSizes(dest, info)) settings.fields |= kFieldPaperLength | kFieldPaperWidth;
  if (Supports(dest, info, CUPS_MEDIA_SOURCE)) settings.fields |= kFieldPaperSource;
  if (Supports(dest, info, CUPS_PRINT_QUALITY) || Supports(dest, info, "printer-resolution"))
    settings.fields |= kFieldPrintQuality;
  // Also reached when CopyDestInfo gave null, since each query then answers no. The result is
  // 0x60F, all settings.
  if (settings.fields == 0)
    settings.fields = kFieldOrientation | kFieldPaper | kFieldPaperSource | kFieldPrintQuality;

  // Stays zero when there is no default, and the size test then keeps the defaults of PageSetup. A
  // width of 21000 becomes 210.0 mm.
  cups_size_t size{};
  if (info != nullptr && platform::Cups().GetDestMediaDefault(CUPS_HTTP_DEFAULT, dest, info, 0, &size) && size.width > 0 &&
      size.length > 0) {
    // Hundredths of a millimetre.
    settings.page.widthMm = size.width / 100.0;
    settings.page.heightMm = size.length / 100.0;
    settings.page.leftMm = size.left / 100.0;
    settings.page.rightMm = size.right / 100.0;
    settings.page.topMm = size.top / 100.0;
    settings.page.bottomMm = size.bottom / 100.0;
  }
  // The returned text belongs to dest, so it is compared before FreeDests. A queue without this
  // option counts as portrait.
  const char* orientation = platform::Cups().GetOption(CUPS_ORIENTATION, dest->num_options, dest->options);
  settings.page.landscape = orientation != nullptr && std::strcmp(orientation, CUPS_ORIENTATION_LANDSCAPE) == 0;

  if (info != nullptr) platform::Cups().FreeDestInfo(info);
  platform::Cups().FreeDests(1, dest);
  return settings;
}

}  // namespace qvtprint
