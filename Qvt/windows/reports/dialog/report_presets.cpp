/*
 * Copies the report settings out of a rule or print form into plain strings and flags that outlive
 * the document. LoadReportPresets is the way in: it uses the loader installed in the program's
 * hook registry, or PresetsFromDocument when there is none. SetPresetLoader exchanges that loader
 * for the whole program.
 */
#include "Qvt/windows/reports/dialog/report_presets.h"

#include <memory>
#include <utility>

#include "Qvt/rules/qvt_fib.h"
#include "Qvt/rules/qvt_update.h"
#include "Qvt/print/form_layout.h"
#include "Qvt/print/forms/print_group_layout.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtdb/qvt_paths.h"

#include "platform/base/hook_registry.h"
#include "platform/files/native_path.h"

namespace {

std::string Text(const CString& text) { return std::string(text.c_str()); }

// Serves the two rule classes, which offer the same getters. The print form holds these settings
// as data members and is copied separately.
template <typename Doc>
ReportPresets SettingsOf(const Doc& doc) {
  ReportPresets presets;
  presets.monthQuery = doc.GetMonthQuery() != 0;
  presets.dayQuery = doc.GetDateQuery() != 0;
  presets.monthField = Text(doc.GetMonthField());
  presets.dayField = Text(doc.GetDateField());
  presets.selections = Text(doc.GetSelections());
  presets.search = Text(doc.GetSearchOperation());
  presets.sortField = Text(doc.GetSortField());
  return presets;
}

}  // namespace

ReportPresets PresetsFromDocument(PresetSource source, const AppRecord& job, QVTBaseApp& app) {
  switch (source) {
    case PresetSource::kUpdateRule: {
      const QVTUpdate rule(job.program, app);
      ReportPresets presets = SettingsOf(rule);
      // The rule is a local object that ends with this case, so the values of each item are copied
      // and no item pointer is kept.
      for (std::int32_t i = 0; i < rule.ItemCount(); ++i) {
        const CUPItem* item = rule.Item(i);
        presets.functions.push_back({item->ObjID(), Text(item->GetName()), Text(item->GetSymbol())});
      }
      return presets;
    }
    case PresetSource::kBookingRule: {
      const QVTFib rule(job.program, app);
      return SettingsOf(rule);
    }
    case PresetSource::kPrintForm: {
      // The form folder is stored in the installation's spelling; the loader opens files here.
      std::string folder;
      // A path that cannot be converted does not end the load here: the folder is cleared and
      // LoadFormDocument is still called with it.
      if (!platform::NativePath(std::string(QVTFormPath().View()), &folder).ok()) folder.clear();
      std::unique_ptr<qvtprint::LoadedForm> form;
      try {
        form = qvtprint::LoadFormDocument(folder, Text(job.program), &app,
                                          Text(app.GetBaseShortName()));
      } catch (const qvtprint::QVTFormError& error) {
        // Callers are promised QVTError, so the form's own error is passed on as one with the same
        // text. Other exceptions leave unchanged.
        throw QVTError(error.what());
      }
      // Refers into the loaded form, which must stay alive until the settings are copied.
      const QVTPrintDoc& doc = form->Document();
      ReportPresets presets;
      presets.monthQuery = doc.queryOnMonth != 0;
      presets.dayQuery = doc.queryOnDate != 0;
      presets.monthField = Text(doc.monthQueryField);
      presets.dayField = Text(doc.dateQueryField);
      presets.selections = Text(doc.selections);
      presets.search = Text(doc.search);
      presets.sortField = Text(doc.sortField);
      return presets;
    }
    case PresetSource::kNone: break;
  }
  // Reached for kNone: both date queries off and no functions.
  return {};
}

namespace {

// Ties the hook's name to its value type, so that Get and Install cannot disagree about either.
struct PresetLoaderHook {
  using Value = PresetLoader;
  static constexpr char kName[] = "qvt.report_preset_loader";
};

}  // namespace

ReportPresets LoadReportPresets(PresetSource source, const AppRecord& job, QVTBaseApp& app) {
  // Held as a local copy, so a loader that is replaced during the call still runs to its end.
  const PresetLoader loader = platform::ProgramHooks().Get<PresetLoaderHook>();
  return loader ? loader(source, job, app) : PresetsFromDocument(source, job, app);
}

// Handing the answered loader back in restores the former state, also when it was empty.
PresetLoader SetPresetLoader(PresetLoader loader) {
  return platform::ProgramHooks().Install<PresetLoaderHook>(std::move(loader));
}
