// AppJobFields: the fields an open application knows by their job: the system fields
// "__datum", "__zeit", "__user" and the others of the mask "__" that the application makes
// itself (place -1; a program global of the same symbol shares its value), and the fields
// of the set bound by job code from the main mask's job-symbol text (one entry per line:
// code, a comma and a field symbol). The application owns it (QVTBaseApp::JobFields()).
//
// Used by the application's thread, as the application is.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "Qvtappl/export.h"

class DField;
class QVTBaseApp;

class QVTAPPL_API AppJobFields {
 public:
  static constexpr std::int32_t kSystemFieldCount = 33;  // fields 1 to 33; 0 is "__zero"

  // Run as the job fields are cleared before a set opens (between the codes the base
  // clears first and 900 to 902), and for a code that is not a known one.
  using ClearHook = void (*)(QVTBaseApp& app);
  using BindHook = void (*)(QVTBaseApp& app, DField* field, std::int32_t code);

  explicit AppJobFields(QVTBaseApp& app);
  ~AppJobFields();
  AppJobFields(const AppJobFields&) = delete;
  AppJobFields& operator=(const AppJobFields&) = delete;

  // Makes the mask "__" at place -1 anew (and forgets both hooks); Destroy deletes it.
  void CreateSystemFields();
  void DestroySystemFields();

  // Clears the bindings of the last set; then binds the main mask's job symbols. Throws
  // QVTError "JobSymbol x nicht gefunden" for a symbol neither the set nor the program
  // globals have.
  void Clear();
  void Bind();

  // The field of a job code, null when the code is unknown or has none.
  DField* JobField(std::int32_t code) const;
  // System field 0 to 33, null for another index.
  DField* SystemField(std::int32_t index) const;
  void SetHooks(ClearHook clear, BindHook bind) {
    clearHook_ = clear;
    bindHook_ = bind;
  }

 private:
  void BindField(DField* field, std::int32_t code);

  QVTBaseApp& app_;
  ClearHook clearHook_ = nullptr;
  BindHook bindHook_ = nullptr;
  std::vector<DField*> jobFields_;  // by the index of the code in the known codes
  std::array<DField*, kSystemFieldCount + 1> systemFields_{};
  std::unique_ptr<char[]> systemBuffer_;
};
