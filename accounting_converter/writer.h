// An output writer: Open once, Process once per booking line, Close once. The output
// type's initialisation makes the writer; types without one leave it unset, which stops
// the run with "Zuweisung Open fehlt".
#pragma once

#include <memory>
#include <string>

#include "accounting_converter/booking_reader.h"
#include "accounting_converter/converter_config.h"

namespace zorb {

struct WriterContext {
  const ConverterConfig& config;
  int kind;             // transfer kind 0..5
  std::string path;     // output path as configured (Windows form)
  std::string native;   // the same as the system opens it
  int summing = 0;      // the summing flag of the first line
  std::string date;     // the document date text of the first line
  std::string today;    // the day as "dd.mm.yyyy"
  std::string config_folder;  // the configuration file's folder (Windows form, may be empty)
  std::string second_path;    // KORVA: the second output file, empty when none
  std::string second_native;
};

// The system's form of a Windows path (the platform's path function); the path itself
// when it cannot be formed.
std::string NativeOf(const std::string& path);

class Writer {
 public:
  virtual ~Writer() = default;
  virtual void Open() = 0;
  virtual void Process(const BookingReader& fields) = 0;
  virtual void Close() = 0;
  virtual long LinesWritten() const = 0;
};

// The writer of the output type, or null for a type without one.
std::unique_ptr<Writer> MakeWriter(const WriterContext& context);

}  // namespace zorb
