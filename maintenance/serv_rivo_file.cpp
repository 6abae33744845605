// ServRivoFile: opening the tables and the Rivo file for output or input, the symbol
// links, and the close that ends transactions and may delete the tables' files. The
// Rivo file is closed first, so that tables are deleted only behind a Rivo file whose
// last bytes reached the disk.
#include "maintenance/serv_rivo_file.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/files/file_functions.h"
#include "Qvtdb/qvt_paths.h"
#include "maintenance/serv_state.h"
#include "platform/base/text_or_empty.h"

namespace qvtserv {
namespace {

// Rivo files are read and written in blocks this large: few system calls for a file that
// runs to many megabytes.
constexpr int kRivoBufferSize = 1 << 20;

SString ServText(const char* a, const SString& b, const char* c) {
  SString text(a);
  text += b;
  text += c;
  return text;
}

// The extended table's short name as the input takes it: the entry before its first
// ':', and of that the text before the first ','.
SString ExtendedNameForInput(const SString& entry) {
  std::string_view name(entry.Len() > 0 ? entry.GetData() : "", static_cast<std::size_t>(entry.Len()));
  // Without a separator, find gives npos and substr keeps the whole text, so both cuts also suit a
  // plain name. An entry "AB,1:CD,2" becomes "AB,1" and then "AB".
  name = name.substr(0, name.find(':'));
  name = name.substr(0, name.find(','));
  return SString(name.data(), static_cast<int>(name.size()));
}

// Refuses control characters only; an empty symbol passes. The cast matters where char is signed:
// without it, bytes from 0x80 up, such as umlauts, would be negative and count as below 0x20.
bool IsSymbolName(const SString& symbol) {
  for (int i = 0; i < symbol.Len(); ++i)
    if (static_cast<unsigned char>(symbol.GetData()[i]) < 0x20) return false;
  return true;
}

// Only the characters of the name are folded, and only a to z, so the ending must be given in
// upper case.
bool EndsWithNoCase(std::string_view name, std::string_view ending) {
  if (name.size() < ending.size()) return false;
  for (std::size_t i = 0; i < ending.size(); ++i) {
    char c = name[name.size() - ending.size() + i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != ending[i]) return false;
  }
  return true;
}

// The line of a text symbol list on which symbol `index` (from 0) stands: the lines
// after the line "SYMBOLE" hold the symbols. 0 when the file cannot be read again.
int TextSymbolLine(const char* fileName, int index) {
  std::string bytes;
  try {
    FileHandle file;
    int size = 0;
    char* block = file.BLoad(fileName, &size);
    // The text is copied so that the loaded block can be released at once. The lower bound of 0
    // keeps a negative size from turning into a huge unsigned length.
    bytes.assign(block, static_cast<std::size_t>(std::max(size, 0)));
    FileHandle::BUnload(block);
  } catch (const QVTError&) {
    return 0;
  }
  int line = 0;
  std::string_view rest(bytes);
  while (!rest.empty()) {
    const std::size_t newline = rest.find('\n');
    std::string_view text = rest.substr(0, newline);
    rest = newline == std::string_view::npos ? std::string_view() : rest.substr(newline + 1);
    // Lines are split at LF, so a CR LF file leaves a CR that would keep the marker line from
    // matching.
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    ++line;
    if (text == "SYMBOLE") return line + index + 1;
  }
  return 0;
}

}  // namespace

ServRivoFile::ServRivoFile() = default;

// Finish sets finished_ before its first step, so a Finish that raised an error is not repeated
// here. Without one, the tables are kept and a begun output file is dropped.
ServRivoFile::~ServRivoFile() {
  if (finished_) return;
  try {
    Finish(false, false);
  } catch (const QVTError&) {
    // A destructor cannot report; the callers call Finish first.
  }
}

void ServRivoFile::OpenForOutput(const SString& table, const SString& file) {
  rivo_name_ = file;
  main_ = std::make_unique<QVTFile>();
  try {
    main_->ReorgOpen(table.GetData());
  } catch (const QVTError&) {
    throw QVTError(ServText("Kann Arbeitsdatei ", table, " nicht oeffnen").GetData());
  }
  TableName(0) = table;
  if (main_->Definition().IsExtendedFile()) {
    const SString name = main_->Definition().ExFileName().Left(2);
    extended_ = std::make_unique<QVTFile>();
    try {
      extended_->ReorgOpen(name.GetData());
    } catch (const QVTError&) {
      throw QVTError(ServText("Kann Arbeitsdatei ", name, " nicht oeffnen").GetData());
    }
    TableName(1) = name;
  }
  try {
    // The empty error only leads to the handler below, which gives a failed Begin and a failed
    // Open the same message.
    if (!output_.Begin(file.GetData()).ok()) throw QVTError("");
    Open(output_.new_file().c_str(), kShareDenyNone, kRivoBufferSize);
  } catch (const QVTError&) {
    output_.Abandon();
    throw QVTError(ServText("Kann Ausgabedatei ", file, " nicht oeffnen").GetData());
  }
  SetCRLF();
}

void ServRivoFile::OpenForInput(const SString& table, const SString& file,
                                const SString& symbolFile, const SString& extendedSymbolFile,
                                const SString& textSymbolFile, bool oneTransaction,
                                bool keepPositions, bool oem) {
  one_transaction_ = oneTransaction;
  keep_positions_ = keepPositions;
  SetOem(oem);
  rivo_name_ = file;
  main_ = std::make_unique<QVTFile>();
  try {
    main_->Open(table.GetData());
  } catch (const QVTError& error) {
    SString text = ServText("Kann Arbeitsdatei ", table, " nicht oeffnen - ");
    text += error.ErrorText();
    // Class and code of the cause are passed on, so a caller can still tell why the table did not
    // open.
    throw QVTError(text.GetData(), error.ErrorClass(), error.ErrorCode());
  }
  if (one_transaction_) main_->Locks().d_trans_on();
  TableName(0) = table;
  if (main_->Definition().IsExtendedFile()) {
    const SString name = ExtendedNameForInput(main_->Definition().ExFileName());
    extended_ = std::make_unique<QVTFile>();
    try {
      extended_->Open(name.GetData());
    } catch (const QVTError&) {
      throw QVTError(ServText("Kann Arbeitsdatei ", name, " nicht oeffnen").GetData());
    }
    if (one_transaction_) extended_->Locks().d_trans_on();
    TableName(1) = name;
  }
  try {
    // Open can fail by its result or by raising; the throw brings both to one message.
    if (Open(file.GetData(), kShareDenyNone, kRivoBufferSize) != kOpened)
      throw QVTError("not opened");
  } catch (const QVTError&) {
    throw QVTError(ServText("Kann Eingabedatei ", file, " nicht oeffnen").GetData());
  }
  SetCRLF();
  // Symbols come after the tables, because ReadSymbols links them to fields of the open tables and
  // may take its file name from TableName.
  ReadSymbols(0, symbolFile.GetData());
  if (extended_ != nullptr) {
    // Kind 0 is the main table, which leaves kKinds - 1 kinds for record types. With three types,
    // kinds 1 to 3 are read, and kind 3 takes the text symbol file if one is given.
    const int types = std::min(extended_->Buffer().RecTypeCount(), kKinds - 1);
    for (int kind = 1; kind <= types; ++kind) {
      const bool text = !textSymbolFile.Empty() && kind == types;
      ReadSymbols(kind, text ? textSymbolFile.GetData() : extendedSymbolFile.GetData());
    }
  }
}

// Kind k above 0 stands for record type k - 1 of the extended table. The type is switched on the
// shared table object, so use the result before asking for another kind. Such a kind needs
// extended_ to be set.
QVTFile& ServRivoFile::TargetOf(int kind) const {
  if (kind == 0) return *main_;
  extended_->SetRecType(kind - 1);
  return *extended_;
}

int ServRivoFile::ReadSymbols(int kind, const char* fileName) {
  const int count = RivoFile::ReadSymbols(kind, fileName);
  SString name(platform::TextOrEmpty(fileName));
  // Without a file name, the name is built from the table's own; it serves the messages and the
  // line search below.
  if (name.Empty()) name = QVTFormPath() + TableFiles::DBName(TableName(kind == 0 ? 0 : 1).GetData());
  const std::string_view path(name.View());
  for (int i = 0; i < count; ++i) {
    if (IsSymbolName(Symbol(kind, i))) continue;
    const bool textList = !EndsWithNoCase(path, ".DB") && !EndsWithNoCase(path, ".DBD");
    const int line = textList ? TextSymbolLine(name.GetData(), i) : 0;
    const SString place = line > 0 ? sformat(", Zeile %d", line) : sformat(", Symbol %d", i + 1);
    throw QVTError((ServText("Symboldatei ", name, place.GetData()) +
                    SString(": kein gueltiger Symbolname"))
                       .GetData());
  }
  // Must stand before TargetOf, which dereferences extended_ for these kinds.
  if (kind > 0 && extended_ == nullptr) return count;
  QVTFile& target = TargetOf(kind);
  for (int i = 0; i < count; ++i) FieldLink(kind, i) = target.FieldLink(Symbol(kind, i).GetData());
  if (target.Keys().KeyCount() > 0) {
    const int keyFields = AllocPrimaryKeyFieldLinks(kind, target.Keys().SubKeyCount(1));
    for (int j = 0; j < keyFields; ++j) {
      const SString symbol = target.Keys().KeySymbol(1, j);
      // A negative link means not found yet, so the first of several equal symbols wins.
      for (int i = 0; i < count && KeyLink(kind, j) < 0; ++i) {
        const SString& candidate = Symbol(kind, i);
        // The lengths are compared first because std::equal reads as many characters from the
        // second text as the first one has. Case counts here.
        if (candidate.Len() == symbol.Len() &&
            std::equal(candidate.GetData(), candidate.GetData() + candidate.Len(), symbol.GetData()))
          KeyLink(kind, j) = i;
      }
      if (KeyLink(kind, j) < 0)
        throw QVTError((Text1252("Unvollständiger Primaerschluessel in Symboldatei ") + name).GetData());
    }
  }
  return count;
}

void ServRivoFile::Finish(bool removeTables, bool keepOutput) {
  finished_ = true;
  bool failed = false;
  QVTError first;
  // Runs one step and keeps only the first QVTError, so that later steps still run after a
  // failure.
  auto attempt = [&](auto&& step) {
    try {
      step();
    } catch (const QVTError& error) {
      if (!failed) first = error;
      failed = true;
    }
  };
  attempt([&] { Close(); });
  // The name is empty unless OpenForOutput began a file, so input runs skip this part.
  if (!output_.new_file().empty()) {
    if (failed || !keepOutput) {
      output_.Abandon();
    } else if (!output_.Commit().ok()) {
      // Raised inside attempt so that it is recorded like other failures: the tables are then
      // kept, but still closed.
      attempt([&] { throw QVTError(ServText("Kann Ausgabedatei ", rivo_name_, " nicht schreiben").GetData()); });
    }
  }
  // A Rivo file that did not close cleanly may lack its end: the tables stay.
  const bool remove = removeTables && !failed;
  for (std::unique_ptr<QVTFile>* table : {&main_, &extended_}) {
    if (*table == nullptr) continue;
    // Ending the transaction is a step of its own, ahead of the close, so its failure does not
    // keep the table from being closed.
    if (one_transaction_) attempt([&] { (*table)->Locks().d_trans_off(); });
    attempt([&] { remove ? (*table)->RemoveFile() : (*table)->Close(); });
    table->reset();
  }
  // Raised last, when both tables have been closed or removed and released.
  if (failed) throw first;
}

}  // namespace qvtserv
