// Field values that several writers' hooks compute the same way.
#pragma once

#include <string>

#include "accounting_converter/booking_reader.h"
#include "accounting_converter/converter_config.h"

namespace zorb {

// The number of the value in two digits, zero-filled ("7" gives "07").
std::string TwoDigitNumber(const std::string& value);

// A name text split at its first blank when that blank stands within the first 8
// characters: the part before it and the part after it; else the whole text twice.
struct NameParts {
  std::string first, rest;
};
NameParts SplitNameWithin8(const std::string& text);

// Field 220 beginning with a digit and holding a blank: postal code (217) and place (220);
// false otherwise.
bool SplitPostalCode(const std::string& place, NameParts* parts);

// The currency code of the currency number in field 190 (-1 the home currency, 0-9 the
// WAEHRUNG entries); false for other numbers and unconfigured entries.
bool CurrencyCodeOf(const ConverterConfig& config, const BookingReader& fields, std::string* code);

// Digits `first` and `first + 1` (from 1) of field 140 left-padded to six digits with "0"
// ("000000" when empty).
std::string TaxDigits(const BookingReader& fields, std::size_t first);

// Whether the file (a system path) can be opened for reading.
bool OutputExists(const std::string& native_path);

// Removes the file (a system path) when it is there; a missing file is no error.
void RemoveOutput(const std::string& native_path);

}  // namespace zorb
