// QVTRivoFile and the application's Rivo input: opening an interchange file
// for the application's masks with the three open errors, the OEM flag, reading and
// copying records kind by kind, and closing.
#include "Qvtappl/app/rivo_input.h"

#include <algorithm>
#include <memory>
#include <string>

#include "Qvtappl/app/base_app.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/tables/qvtfile.h"

namespace {

std::string RivoText(const SString& text) {
  return std::string(text.GetData() != nullptr ? text.GetData() : "", static_cast<std::size_t>(text.Len()));
}

}  // namespace

QVTRivoFile::QVTRivoFile(QVTMask* main, QVTMask* positions) : main_(main), positions_(positions) {}

QVTRivoFile::~QVTRivoFile() = default;

// The base class reads the symbols first, since their count and names drive all the linking below.
// Without a mask for the kind, as for position kinds of a table that is not extended, the symbols
// are read but stay unlinked.
int QVTRivoFile::ReadSymbols(int kind, const char* fileName) {
  const int count = RivoFile::ReadSymbols(kind, fileName);
  QVTMask* mask = kind == 0 ? main_ : positions_;
  if (mask == nullptr) return count;
  // Position kinds start at 1 and record types at 0, so kind 2 selects record type 1. The type is
  // set before the field lookups and put back to 0 before returning.
  mask->SetRecType(kind == 0 ? 0 : kind - 1);
  for (int i = 0; i < count; ++i) FieldLink(kind, i) = mask->FieldLink(Symbol(kind, i).GetData());
  QVTFile* table = mask->File();
  if (table != nullptr && table->Keys().KeyCount() > 0) {
    const int keyFields = AllocPrimaryKeyFieldLinks(kind, table->Keys().SubKeyCount(1));
    for (int j = 0; j < keyFields; ++j) {
      const std::string symbol = RivoText(table->Keys().KeySymbol(1, j));
      // A negative link means not yet found, so the first symbol of exactly the key field's name
      // wins and a later duplicate is ignored. A key field without such a symbol keeps the link it
      // was allocated with.
      for (int i = 0; i < count && KeyLink(kind, j) < 0; ++i) {
        if (RivoText(Symbol(kind, i)) == symbol) KeyLink(kind, j) = i;
      }
    }
  }
  mask->SetRecType(0);
  return count;
}

// ---- the application's Rivo input ----

QVTRivoFile* AppRivoInput::OpenInput(SString input, SString mainSymbols, SString positionSymbols) {
  return OpenInputEx(std::move(input), std::move(mainSymbols), std::move(positionSymbols), SString());
}

// The masks are checked before a reader is made, and the input is opened before any symbols are
// read. Until the release at the end the unique_ptr owns the reader, so an exception on the way
// deletes it.
QVTRivoFile* AppRivoInput::OpenInputEx(SString input, SString mainSymbols, SString positionSymbols,
                                      SString lastSymbols) {
  QVTMask* main = app_.Files().MaskAt(1);
  const std::string mainName = main != nullptr ? main->GetTableName() : app_.Files().PlaceName(1);
  if (main == nullptr || !main->IsOpenFile()) {
    throw QVTError(("Kann Arbeitsdatei " + mainName + " nicht oeffnen - keine Tabelle").c_str());
  }
  QVTMask* positions = nullptr;
  if (main->IsExtendedFile()) {
    positions = app_.Files().RoleMask(kRolePositions);
    if (positions == nullptr || !positions->IsOpenFile()) {
      const std::string name = RivoText(main->File()->Definition().ExFileName());
      throw QVTError(("Kann Arbeitsdatei " + name + " nicht oeffnen").c_str());
    }
  }
  auto reader = std::make_unique<QVTRivoFile>(main, positions);
  reader->TableName(0) = SString(mainName.c_str());
  if (positions != nullptr) reader->TableName(1) = SString(positions->GetTableName().c_str());
  const std::string inputName = RivoText(input);
  int opened = FileHandle::kOpenFailed;
  // A throw and a failing return code end in the same message below, which names the input file.
  try {
    opened = reader->OpenRivo(inputName.c_str());
  } catch (const QVTError&) {
    opened = FileHandle::kOpenFailed;
  }
  if (opened != FileHandle::kOpened) throw QVTError(("Kann Eingabedatei " + inputName + " nicht oeffnen").c_str());
  reader->ReadSymbols(0, RivoText(mainSymbols).c_str());
  if (positions != nullptr) {
    // The reader knows the main kind and two position kinds.
    const int types = std::min<int>(positions->RecTypeCount(), RivoFile::kKinds - 1);
    const std::string last = RivoText(lastSymbols);
    for (int kind = 1; kind <= types; ++kind) {
      // With two types, kind 1 takes positionSymbols and kind 2 lastSymbols; with one type, a
      // non-empty lastSymbols is used and positionSymbols is not read.
      reader->ReadSymbols(kind, kind == types && !last.empty() ? last.c_str() : RivoText(positionSymbols).c_str());
    }
  }
  return reader.release();
}

int AppRivoInput::SetOEMCharSet(QVTRivoFile* file) {
  if (file != nullptr) file->SetOem(true);
  return 0;
}

int AppRivoInput::ReadRecord(QVTRivoFile* file, int kind) {
  // A kind out of range answers -1 just as the end of the file does.
  if (file == nullptr || kind < 0 || kind >= RivoFile::kKinds) return -1;
  return file->ReadRecord(kind);
}

int AppRivoInput::CopyKeyfields(QVTRivoFile* file, int kind) {
  if (file != nullptr && kind >= 0 && kind < RivoFile::kKinds) file->CopyKeyFields(kind);
  return 0;
}

int AppRivoInput::CopyFields(QVTRivoFile* file, int kind) {
  if (file != nullptr && kind >= 0 && kind < RivoFile::kKinds) file->CopyFields(kind);
  return 0;
}

int AppRivoInput::Close(QVTRivoFile* file) {
  // Deleting null does nothing; any other pointer is dead afterwards and must not be used again.
  delete file;
  return 0;
}
