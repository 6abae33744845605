// SeqImport, one import run, and the exports seqimport and seqimportfile.
//
// Run: description read -> target open (table with its layouts bound, or the SEQOUT
// file) -> input open -> progress started -> script prepared (init run) -> records
// imported -> closed (end function, program, input, output put in the old one's place,
// table). A record in table mode is copied into the buffer once for its lookup (key
// values, running number), looked up (search function or key path 1), then copied again
// into the found record or the cleared buffer, asked of the job function and written.
#include "maintenance/seq_import.h"

#include <atomic>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Dvrun/host/cell.h"
#include "Dvrun/host/mac_macro.h"
#include "Qvtcom/base/c_numbers.h"
#include "Qvtcom/base/callmeback.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/fields/dbfield.h"
#include "Qvtdb/tables/qvtfile.h"
#include "dvcommon/host_codes.h"
#include "maintenance/import_description.h"
#include "maintenance/import_input.h"
#include "maintenance/import_script.h"
#include "maintenance/import_values.h"
#include "maintenance/progress.h"
#include "maintenance/qvtserv.h"
#include "maintenance/serv_state.h"
#include "platform/files/file.h"
#include "platform/files/replace_file.h"
#include "platform/text/case_map.h"
#include "platform/text/codepage.h"

namespace qvtserv {
namespace {

constexpr const char* kFieldTypeName = "DBFIELD";
constexpr std::size_t kOutputChunk = 64 * 1024;
// Records written in one transaction level of the table: the level saves a durable
// commit per record, and ending it after so many lets other stations in between.
constexpr int kRecordsPerTransaction = 1000;

std::string WithoutTrailingBlanks(const std::string& text) {
  const std::size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

bool EqualNoCase(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b)
    if (platform::ToUpper1252(static_cast<unsigned char>(*a)) != platform::ToUpper1252(static_cast<unsigned char>(*b)))
      return false;
  return *a == *b;
}

// The SEQOUT file: it must be there already, and the run writes a new file beside it
// that takes its place only when the run closes, so a failed or killed run leaves the old
// file whole and a finished one leaves exactly what it wrote.
class SeqOutput {
 public:
  explicit SeqOutput(const std::string& path) : path_(path) {
    platform::File old;
    platform::OpenOptions plain;
    plain.plain_only = true;
    if (!old.Open(path, plain).ok() || !old.Close().ok() || !replacement_.Begin(path).ok()) {
      SString text = Text1252("Kann Ausgabedatei ");
      text += path.c_str();
      text += Text1252(" nicht öffnen");
      throw QVTError(text.GetData());
    }
  }
  void Line(const std::string& text) {
    pending_ += text;
    pending_ += "\r\n";
    if (pending_.size() >= kOutputChunk) Flush();
  }
  // Writes what waits and puts the new file in the old one's place.
  void Close() {
    if (closed_) return;
    closed_ = true;
    Flush();
    if (!replacement_.Commit().ok()) throw QVTError(("Schreibfehler in Ausgabedatei " + path_).c_str());
  }

 private:
  void Flush() {
    if (pending_.empty()) return;
    if (!replacement_.Write(pending_).ok()) throw QVTError(("Schreibfehler in Ausgabedatei " + path_).c_str());
    pending_.clear();
  }

  std::string path_;
  platform::FileReplacement replacement_;  // dropped without Close: the old file stays
  std::string pending_;
  bool closed_ = false;
};

struct ImportCounts {
  int created = 0;
  int changed = 0;
};

class SeqImport : public CallMeBack {
 public:
  explicit SeqImport(ImportDescription description) : d_(std::move(description)) {}
  ~SeqImport() override { Release(); }
  SeqImport(const SeqImport&) = delete;
  SeqImport& operator=(const SeqImport&) = delete;

  intptr_t Call(int code, void* first, void*) override {
    if (table_ == nullptr || first == nullptr) return 0;
    const char* name = static_cast<const char*>(first);
    switch (code) {
      case hostcode::kField: {
        DBField* field = table_->FieldLink(name);
        return field != nullptr ? reinterpret_cast<intptr_t>(ArenaPtr(ProxyOf(field))) : 0;
      }
      case hostcode::kTypeOfName:
        return table_->FieldLink(name) != nullptr ? reinterpret_cast<intptr_t>(kFieldTypeName) : 0;
      case hostcode::kDatabase:
        return EqualNoCase(name, table_->Definition().GetShortName().GetData())
                   ? reinterpret_cast<intptr_t>(static_cast<DVDBServer*>(table_.get()))
                   : 0;
      default:
        return 0;
    }
  }

  // Steps 3 to 8 of a run; failures pass on.
  void Run(Progress& progress) {
    OpenTarget();
    input_ = std::make_unique<ImportInput>(d_, OpenInputFile(d_.input));
    progress.Start({d_.table, d_.input}, &cancel_, true);
    progress.Initialise({0, 0, 0}, static_cast<double>(input_->Size()));
    PrepareScript();
    ImportRecords(progress);
    Close();
  }

  // After a failure: the end function (when the script was ready), then everything is
  // closed; errors of this cleaning up are lost behind the first one.
  void CloseAfterFailure() {
    try {
      Close();
    } catch (const QVTError&) {
    }
    Release();
  }

 private:
  void OpenTarget() {
    if (d_.seqOut != 0) {
      output_ = std::make_unique<SeqOutput>(d_.table);
      return;
    }
    table_ = std::make_unique<QVTFile>();
    table_->Open(d_.table.c_str());
    BindLayouts();
  }

  void BindLayouts() {
    bool anyField = false;
    for (int l = 0; l < kLayoutCount; ++l) {
      std::vector<DBField*>& fields = fields_[l];
      fields.clear();
      for (const ImportEntry& entry : d_.layouts[l].entries) {
        DBField* field = nullptr;
        if (!entry.symbol.empty()) {
          field = table_->FieldLink(entry.symbol.c_str());
          if (field == nullptr) throw QVTError(("Symbol nicht gefunden : " + entry.symbol).c_str());
          anyField = true;
        }
        fields.push_back(field);
      }
    }
    if (!anyField) throw QVTError(Text1252("SEQ-Import : Keine gültigen Symbole").GetData());
  }

  void PrepareScript() {
    try {
      if (!d_.macroSource.empty()) program_ = CompileImportScript(d_.macroSource, this);
      if (program_ == nullptr && !d_.macroName.empty())
        program_ = std::make_unique<dvrun::MacMacro>(SString(d_.macroName.c_str()), std::nullopt, this);
      if (program_ == nullptr) return;
      init_ = Function(d_.macroInit);
      search_ = Function(d_.macroSearch);
      job_ = Function(d_.macroJob);
      end_ = Function(d_.macroEnd);
      if (init_ != 0) program_->ExecAt(init_);
      scriptReady_ = true;
    } catch (const QVTError& error) {
      ReportError(sformat("Fehler beim Initialisieren des Makros %s :\n%s", d_.macroName.c_str(),
                          error.ErrorText().GetData())
                      .GetData());
      throw;
    }
  }

  SAddr Function(const std::string& name) {
    if (name.empty()) return 0;
    const SAddr entry = program_->FindFunction(name.c_str());
    if (entry == 0) throw QVTError(("Funktion nicht gefunden" + name).c_str());
    return entry;
  }

  int RunFunction(SAddr entry) { return program_->ExecAt(entry)->integer; }

  SAddr ProxyOf(DBField* field) {
    auto it = proxies_.find(field);
    if (it != proxies_.end()) return it->second;
    const SAddr cell = dvrun::NewFieldProxy(field);
    proxies_.emplace(field, cell);
    return cell;
  }

  // The copy step: the values into the record buffer; the number of entries with a field.
  int CopyValues(int layout, const std::vector<std::string>& values) {
    int withField = 0;
    const std::vector<ImportEntry>& entries = d_.layouts[layout].entries;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      DBField* field = fields_[layout][i];
      if (field == nullptr) continue;
      ++withField;
      if (entries[i].flags & kEntryAdds) {
        field->Format(field->GetDouble() + qvtcom::ParseCDouble(values[i].c_str()));
      } else if ((entries[i].flags & kEntryNotStored) == 0) {
        const std::size_t end = values[i].find_last_not_of(' ');
        std::string& text = value_text_;
        text.assign(values[i], 0, end == std::string::npos ? 0 : end + 1);
        if (d_.oemCharset) platform::Cp850ToCp1252InPlace(text.data(), text.size());
        field->Format(text.c_str());
      }
    }
    return withField;
  }

  void StoreRunningNumber() {
    if (keyField_ != nullptr) keyField_->Format(static_cast<double>(runningNumber_));
  }

  // 0 when the record buffer's key was found (and the record is now current).
  int Lookup() {
    if (search_ != 0) return RunFunction(search_);
    if (table_->Keys().KeyCount() < 1) return 1;
    return table_->Definition().FileType() < QVTFile::kByPosition ? table_->Read(1, nullptr, 0)
                                                       : table_->ReadNet(1, nullptr, 0, nullptr);
  }

  void ImportIntoTable(int layout, const std::vector<std::string>& values, ImportCounts& counts) {
    if (CopyValues(layout, values) == 0) return;
    if (runningNumber_ != 0) StoreRunningNumber();
    const bool found = Lookup() == 0;
    if (!found) {
      table_->clearbuf();
      if (d_.noCreate) return;
    } else if (d_.noChange) {
      table_->Locks().UnLockCurrent();
      return;
    }
    CopyValues(layout, values);
    if (runningNumber_ != 0) {
      StoreRunningNumber();
      ++runningNumber_;
    }
    if (job_ != 0 && RunFunction(job_) == 0) {
      if (found) table_->Locks().UnLockCurrent();
      return;
    }
    table_->Write();
    ++(found ? counts.changed : counts.created);
  }

  // Runs the import with the table's writes grouped in transaction levels; a failure
  // ends the open level (the records written so far stay) and passes on.
  void ImportRecords(Progress& progress) {
    if (table_ == nullptr) {
      ImportRecordsInBatches(progress);
      return;
    }
    table_->Locks().d_trans_on();
    try {
      ImportRecordsInBatches(progress);
    } catch (...) {
      try {
        table_->Locks().d_trans_off();
      } catch (const QVTError&) {  // the first failure is the one reported
      }
      throw;
    }
    table_->Locks().d_trans_off();
  }

  void ImportRecordsInBatches(Progress& progress) {
    if (table_ != nullptr && table_->Keys().KeyCount() >= 1)
      keyField_ = table_->FieldLink(table_->Keys().KeySymbol(1, 0).GetData());
    runningNumber_ = d_.autoNumber;
    ImportCounts counts;
    std::vector<std::string> raw;
    int inLevel = 0;
    while (!cancel_.load() && input_->NextRecord()) {
      if (table_ != nullptr && ++inLevel > kRecordsPerTransaction) {
        table_->Locks().d_trans_off();
        table_->Locks().d_trans_on();
        inLevel = 1;
      }
      if (const ImportLayout* layout = input_->ChooseLayout()) {
        const int index = static_cast<int>(layout - d_.layouts);
        input_->TakeValues(*layout, &raw);
        const std::vector<std::string> values =
            ConvertValues(*layout, table_ != nullptr ? fields_[index] : std::vector<DBField*>(raw.size()), raw);
        if (output_ != nullptr) {
          for (const std::string& value : values) output_->Line(WithoutTrailingBlanks(value));
          if (d_.seqOut == 1) output_->Line("*eor*");
          ++counts.created;
        } else {
          ImportIntoTable(index, values, counts);
        }
      }
      progress.Update({static_cast<int>(input_->RecordNumber()), counts.created, counts.changed},
                      static_cast<double>(input_->CharactersRead()));
    }
  }

  // Step 8 of the run.
  void Close() {
    if (program_ != nullptr && scriptReady_ && end_ != 0) {
      scriptReady_ = false;
      RunFunction(end_);
    }
    scriptReady_ = false;
    DeleteProgram();
    input_.reset();
    if (output_ != nullptr) {
      std::unique_ptr<SeqOutput> output = std::move(output_);
      output->Close();
    }
    if (table_ != nullptr) {
      std::unique_ptr<QVTFile> table = std::move(table_);
      table->Close();
    }
  }

  void DeleteProgram() {
    if (program_ == nullptr) return;
    program_->Terminate();
    program_.reset();
    for (const auto& [field, cell] : proxies_) dvrun::FreeFieldProxy(cell);
    proxies_.clear();
  }

  // What Close leaves after a failure of its own; never throws.
  void Release() noexcept {
    try {
      DeleteProgram();
    } catch (...) {  // a destructor must not throw; the run's failure was shown already
    }
    input_.reset();
    output_.reset();
    table_.reset();
  }

  ImportDescription d_;
  std::vector<DBField*> fields_[kLayoutCount];  // per layout entry; null: no field
  // A value's text as it goes into its field, kept from value to value for its capacity.
  std::string value_text_;
  std::unique_ptr<QVTFile> table_;
  std::unique_ptr<SeqOutput> output_;
  std::unique_ptr<ImportInput> input_;
  std::atomic<bool> cancel_{false};
  DBField* keyField_ = nullptr;
  std::int32_t runningNumber_ = 0;
  std::unique_ptr<dvrun::MacMacro> program_;
  std::map<DBField*, SAddr> proxies_;  // cells answered for 4097, freed with the program
  SAddr init_ = 0, search_ = 0, job_ = 0, end_ = 0;
  bool scriptReady_ = false;
};

void ShowImportFailure(const SString& reason) {
  SString text("Import fehlgeschlagen :\n");
  text += reason;
  ReportError(text.GetData());
}

}  // namespace

bool RunSeqImport(const SString& descriptionPath, const SString& input) {
  ImportDescription description;
  try {
    if (!ReadImportDescription(descriptionPath.GetData(), &description)) {
      ReportError(sformat("Importbeschreibung nicht gefunden : %s", descriptionPath.GetData()).GetData());
      return false;
    }
  } catch (const QVTError& error) {
    ShowImportFailure(error.ErrorText());
    return false;
  }
  if (input.Len() > 0) description.input = input.GetData();
  Progress progress(ProgressKind::kImport);
  SeqImport run(std::move(description));
  try {
    run.Run(progress);
    progress.Close();
    return true;
  } catch (const QVTError& error) {
    run.CloseAfterFailure();
    progress.Close();
    ShowImportFailure(error.ErrorText());
    return false;
  } catch (const std::exception& error) {
    run.CloseAfterFailure();
    progress.Close();
    ShowImportFailure(SString(error.what()));
    return false;
  }
}

}  // namespace qvtserv

void seqimport(DVStrArg description) {
  const SString path = SString::Adopt(description);
  qvtserv::RunSeqImport(path, SString());
}

void seqimportfile(DVStrArg description, DVStrArg input) {
  const SString path = SString::Adopt(description);
  const SString file = SString::Adopt(input);
  qvtserv::RunSeqImport(path, file);
}
