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
};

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
