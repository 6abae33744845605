/*
 * Loads the printing module on the first request and hands out its function table from then on.
 * The outcome of that single attempt, table or German reason, is kept for the process, so later
 * callers get a failure again without a new try.
 */
#include "Morv/program/print_support.h"

#include <optional>

#include "platform/processes/dynamic_library.h"

namespace morvprog {

namespace {

constexpr char kPrintModule[] = "MORVPRINT";

struct LoadedPrintModule {
  std::optional<platform::DynamicLibrary> library;
  const PrintDialogs* dialogs = nullptr;
  std::string error;
};

LoadedPrintModule LoadPrintModule() {
  LoadedPrintModule loaded;
  std::string reason;
  loaded.library = platform::DynamicLibrary::Load(kPrintModule, {}, &reason);
  if (!loaded.library.has_value()) {
    loaded.error = "Das Druckmodul ist nicht ladbar: " + reason;
    return loaded;
  }
  // A missing export and an export that answers null end in the same error, so `dialogs` is null
  // exactly when `error` has a text.
  auto entry = reinterpret_cast<PrintDialogsExport>(loaded.library->FindSymbol(kPrintDialogsExport));
  loaded.dialogs = entry != nullptr ? entry() : nullptr;
  if (loaded.dialogs == nullptr) loaded.error = std::string("Das Druckmodul hat keinen Eintrag ") + kPrintDialogsExport;
  return loaded;
}

}  // namespace

const PrintDialogs* LoadPrintDialogs(std::string* error) {
  // Loaded once; the printers and dialogs it made may live until the program ends, so it
  // is never unloaded.
  static LoadedPrintModule* const loaded = new LoadedPrintModule(LoadPrintModule());
  if (loaded->dialogs == nullptr && error != nullptr) *error = loaded->error;
  return loaded->dialogs;
}

}  // namespace morvprog
