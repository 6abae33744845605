// The DURVO writer: a compiled script program (DVMACRO) writes the output itself. Its
// five functions are called in turn: "OpenOutput" with the output path, APPEND, the
// transfer kind, the summing flag, MANDANT and the document date as command arguments 1
// to 6; per booking line "StartRecord", "ProcessField" for each field that holds a value
// (arguments: number, value, length, type) and "EndRecord"; at the end "CloseOutput".
// A field filled by an earlier line keeps its value and is passed again.
#include <memory>
#include <optional>

#include "Dvrun/host/command_arguments.h"
#include "Dvrun/host/mac_macro.h"
#include "Dvrun/host/run_time_thread.h"
#include "Qvtcom/base/sstring.h"
#include "Qvtcom/store/qvterror.h"
#include "accounting_converter/converter_error.h"
#include "accounting_converter/writer.h"

namespace zorb {
namespace {

class DurvoWriter final : public Writer {
 public:
  explicit DurvoWriter(const WriterContext& context) : context_(context) {
    const std::string& name = context.config.dv_macro;
    try {
      program_ = std::make_unique<dvrun::MacMacro>(SString(name.data(), static_cast<int>(name.size())), std::nullopt,
                                                   nullptr);
    } catch (const QVTError&) {
      throw ConverterError("Kann Macro " + name + " nicht Laden");
    }
    open_ = Function("OpenOutput");
    start_ = Function("StartRecord");
    field_ = Function("ProcessField");
    end_ = Function("EndRecord");
    close_ = Function("CloseOutput");
  }

  ~DurvoWriter() override { Release(); }
  DurvoWriter(const DurvoWriter&) = delete;
  DurvoWriter& operator=(const DurvoWriter&) = delete;

  void Open() override {
    dvrun::SetCmdArg(1, context_.path.c_str());
    dvrun::SetCmdArg(2, std::to_string(context_.config.append).c_str());
    dvrun::SetCmdArg(3, std::to_string(context_.kind).c_str());
    dvrun::SetCmdArg(4, std::to_string(context_.summing).c_str());
    dvrun::SetCmdArg(5, context_.config.mandant.c_str());
    dvrun::SetCmdArg(6, context_.date.c_str());
    program_->ExecAt(open_);
    records_ = 0;
  }

  void Process(const BookingReader& fields) override {
    program_->ExecAt(start_);
    for (int number = 0; number < kFieldCount; ++number) {
      const FieldEntry& entry = fields.Field(number);
      if (entry.length == 0) continue;
      dvrun::SetCmdArg(1, std::to_string(number).c_str());
      dvrun::SetCmdArg(2, entry.value.c_str());
      dvrun::SetCmdArg(3, std::to_string(entry.length).c_str());
      dvrun::SetCmdArg(4, std::to_string(entry.type).c_str());
      program_->ExecAt(field_);
    }
    program_->ExecAt(end_);
    ++records_;
  }

  void Close() override {
    program_->ExecAt(close_);
    Release();
  }

  long LinesWritten() const override { return records_; }

 private:
  SAddr Function(const char* name) {
    const SAddr entry = program_->FindFunction(name);
    if (entry == 0) {
      Release();
      throw ConverterError("Macrofunktion nicht gefunden");
    }
    return entry;
  }

  // Ends the program's task and the run-time thread, so the converter can end.
  void Release() noexcept {
    if (!program_) return;
    try {
      program_->Terminate();
      program_.reset();
      dvrun::StopRunTimeThread();
    } catch (...) {
      program_.release();  // a task that cannot be ended is left to the process's end
    }
  }

  const WriterContext context_;
  std::unique_ptr<dvrun::MacMacro> program_;
  SAddr open_ = 0, start_ = 0, field_ = 0, end_ = 0, close_ = 0;
  long records_ = 0;
};

}  // namespace

std::unique_ptr<Writer> MakeDurvoWriter(const WriterContext& context) { return std::make_unique<DurvoWriter>(context); }

}  // namespace zorb
