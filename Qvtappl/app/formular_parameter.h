// QVTFormularParameter: the page and printer parameters of one form, kept in the shared
// form-parameter table "FO" (key path 1: the form name). The runtime program's printing
// and the designer read them.
//
// A form name is looked up in upper case, first with the user's identifier in place of
// the product prefix (UserPatch), then unchanged. Each object keeps its own copy of the
// 26 values it found, so objects for different forms, also on different threads, never
// change what another shows. A value the table has no field for is an empty field of the
// object's own. A name longer than the key (at most 80 characters) is not looked up and
// finds nothing, so it is never cut into another form's key.
//
// The "FO" table object is shared by the process: the first parameter object opens it,
// CleanFormularParameter closes and deletes it, and the next object opens it again.
// Opening and reading are serialised; errors of the table pass on as QVTError.
#pragma once

#include <array>
#include <cstdint>

#include "Qvtappl/export.h"
#include "Qvtdb/fields/dbfield.h"

class QVTAPPL_API QVTFormularParameter {
 public:
  // The values in link order.
  enum Link : int {
    kTopMargin, kBottomMargin, kLeftMargin, kRightMargin, kFormFile, kFormName, kOrientation,
    kPaperLength, kPaperWidth, kPrinter, kPaperType, kBackward, kHeader, kHeaderTop, kHeaderBottom,
    kHeaderLeft, kHeaderRight, kPaperTypeText, kOrientationText, kPaperFeed, kPaperFeedText,
    kQuality, kQualityText, kPrintPreviewDefault, kPrintPreviewOn, kPrintPreviewOff, kLinkCount
  };
  // The longest form name a key can hold.
  static constexpr std::size_t kMaxFormName = 80;
  // The symbols of the "FO" fields, in link order.
  static const char* const kSymbols[kLinkCount];

  // Opens the shared table when needed and reads the form's record. Throws QVTError when
  // the table cannot be opened or read.
  explicit QVTFormularParameter(const char* formName);
  ~QVTFormularParameter();
  QVTFormularParameter(const QVTFormularParameter&) = delete;
  QVTFormularParameter& operator=(const QVTFormularParameter&) = delete;

  // True when the form has a record.
  bool IsValid() const { return found_; }
  // The value of a link: the form's value, the cleared record's when no record was found.
  const DBField& Value(Link link) const { return values_[static_cast<std::size_t>(link)]; }
  const char* Text(Link link) const;

  // The number of living parameter objects.
  static std::int32_t UseCount();

 private:
  bool found_ = false;
  std::array<DBField, kLinkCount> values_;
};

// Closes and deletes the shared "FO" table object.
QVTAPPL_API void CleanFormularParameter();
