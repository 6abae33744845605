// The per-file steps of the batch conversion for forms, masks and info lists.
#include "Morv/core/convert/batch_convert.h"

#include <memory>

#include "Morv/core/canvas/design_canvas.h"
#include "Morv/core/convert/companion_file.h"
#include "Morv/core/convert/gfl_reader.h"
#include "Morv/core/convert/mask_convert.h"
#include "Morv/core/convert/rules_tables/rule_batch.h"
#include "Morv/core/forms/morv_doc.h"
#include "Morv/core/morv_app.h"
#include "Qvtappl/tools/tools_folder.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/qvt_paths.h"
#include "platform/text/codepage.h"

namespace {

// The literal is UTF-8, while the text shown is in code page 1252, so the umlaut has to be
// converted. Callers append the document's own error text after the colon.
CString NoApplication() {
  return platform::FromUtf8(platform::CodePage::k1252, "Anwendung kann nicht geöffnet werden:");
}

// Sets the document's place in the form folder, generates and writes it (through a
// temporary file, so a failure leaves no half-written target).
bool SaveConverted(CMorvDoc& doc, const CString& target) {
  doc.MarkModified();
  // Folder and name are simply joined, so the form path must already end with a separator.
  const std::string path = std::string(QVTFormPath().GetData()) + target;
  doc.SetPath(path);
  doc.SetTitle(target);
  return doc.SaveAs(path);
}

// Converts one file per call and records the outcome in the caller's summary. Form, Mask and
// InfoList share a pattern: derive the target name, fill a new document, then let Save do the
// bookkeeping. The references are not owned and must outlive the converter.
class Converter {
 public:
  Converter(CMorvApp& app, qvtdraw::Dc& measure, ConvertSummary& summary)
      : app_(app), measure_(measure), summary_(summary) {}

  void Form(const std::string& path) {
    const CString target = TargetName(ConvertKind::kForms, path);
    if (target.empty()) return Skip(path);
    GflReader reader;
    if (!Load(reader, path)) return Skip(path);
    CMorvDoc doc(app_, MorvDocKind::kForm);
    doc.OnNewDocument();
    // A form takes its short name from the file's content, whereas masks and info lists take it
    // from the target name.
    doc.SetShortName(reader.ShortName());
    if (doc.GetShortName().empty()) return Warn(kNoGflName, path);
    // The result is not tested here: a form is converted even without an application, while masks
    // and info lists are skipped in that case.
    doc.GetApplication();
    DesignCanvas canvas(doc, measure_);
    reader.ConvertToForm(canvas);
    doc.SnapGroupsToGrid();
    if (!Save(doc, target, path)) return;
    const CString name = UpperName(NameOf(path));
    // The size test keeps size() - 4 from wrapping around on a short name. A ".FRM" file is saved
    // but not registered, and neither is a ".GFL" form with an empty registration.
    if (name.size() >= 4 && name.substr(name.size() - 4) == ".GFL" && !doc.Properties().GetRegistration().empty()) {
      doc.RegisterDocument();
    }
  }

  void Mask(const std::string& path) {
    const CString target = TargetName(ConvertKind::kMasks, path);
    if (target.empty()) return Warn(kNoMsName, path);
    CMorvDoc doc(app_, MorvDocKind::kMask);
    doc.OnNewDocument();
    // The target is two upper-case characters plus ".ms", so a file named "kdmaske.ms" gives
    // "KD.ms" and the short name "KD".
    doc.SetShortName(target.substr(0, 2));
    if (doc.GetApplication() == nullptr) {
      app_.Ui().ShowError(NoApplication() + doc.GetLastErrorText());
      return Skip(path);
    }
    DesignCanvas canvas(doc, measure_);
    const MaskConversion conversion = ConvertMaskFile(path, canvas);
    // The error text and the converted flag are judged separately: a mask can show a message and
    // still be saved.
    if (!conversion.error.empty()) app_.Ui().ShowError(conversion.error);
    if (!conversion.converted) return Skip(path);
    doc.SnapGroupsToGrid();
    if (!Save(doc, target, path)) return;
    doc.RegisterDocument();
  }

  void InfoList(const std::string& path) {
    GflReader reader;
    // The file is loaded before its name is checked, so a load error is reported ahead of a
    // missing target name.
    if (!Load(reader, path)) return Skip(path);
    const CString target = InfoListTarget(path);
    if (target.empty()) return Warn(kNoGflName, path);
    CMorvDoc doc(app_, MorvDocKind::kInfoList);
    doc.OnNewDocument();
    doc.SetShortName(target.substr(0, 2));
    if (doc.GetApplication() == nullptr) {
      app_.Ui().ShowError(NoApplication() + doc.GetLastErrorText());
      return Skip(path);
    }
    reader.ConvertToInfoList(doc);
    // The result can be dropped because Save records success and failure itself, and no
    // registration follows for info lists.
    Save(doc, target, path);
  }

  // Rule files and descriptors: the file's messages are shown; a file with a message is
  // passed by. A descriptor marked not to be saved converts without a message and without
  // a saved name.
  void RuleOrTable(morvconvert::BatchKind kind, const std::string& path) {
    std::string savedAs;
    const std::vector<std::string> messages =
        morvconvert::ConvertInBatch(app_, kind, path, QVTFormPath().GetData(), &savedAs);
    for (const std::string& message : messages) app_.Ui().ShowError(message);
    if (!messages.empty()) return Skip(path);
    // With no messages and no saved name, the file appears in neither list of the summary.
    if (!savedAs.empty()) summary_.saved.push_back(savedAs);
  }

 private:
  bool Load(GflReader& reader, const std::string& path) {
    const bool loaded = reader.Load(path);
    // Warnings are shown whether or not loading succeeded.
    for (const CString& warning : reader.Warnings()) app_.Ui().ShowError(warning);
    if (loaded) return true;
    // A list kind that is not convertible loads without error text and is passed by.
    if (!reader.LastError().empty()) {
      CString text = kLoadFailed + path;
      // The reader's text is added only if it does not itself begin with kLoadFailed; otherwise
      // the same phrase would appear twice in one message.
      if (reader.LastError().rfind(kLoadFailed, 0) != 0) text += "\n" + reader.LastError();
      app_.Ui().ShowError(text);
    }
    return false;
  }
  // A failed save already enters the path under skipped, so callers just return and must not skip
  // it again.
  bool Save(CMorvDoc& doc, const CString& target, const std::string& path) {
    if (SaveConverted(doc, target)) {
      summary_.saved.push_back(target);
      return true;
    }
    Skip(path);
    return false;
  }
  void Warn(const char* text, const std::string& path) {
    app_.Ui().ShowError(text);
    Skip(path);
  }
  void Skip(const std::string& path) { summary_.skipped.push_back(path); }

  CMorvApp& app_;
  qvtdraw::Dc& measure_;
  ConvertSummary& summary_;
};

}  // namespace

CString TargetName(ConvertKind kind, const std::string& path) {
  const CString name = UpperName(NameOf(path));
  switch (kind) {
    case ConvertKind::kForms: {
      // The comparison uses the upper-case name, so "s49" in lower case is recognised too.
      if (name.size() >= 4 && name.rfind("S49", 0) == 0) return {};
      const std::size_t dot = name.rfind('.');
      if (dot == CString::npos || dot == 0) return {};
      const CString extension = name.substr(dot);
      if (extension != ".GFL" && extension != ".FRM") return {};
      // Upper-casing works byte by byte and keeps the length, so the dot's position also fits the
      // original name. The cut is made there to keep the spelling: "Rechnung.gfl" becomes
      // "Rechnung.fr".
      return NameOf(path).substr(0, dot) + ".fr";
    }
    case ConvertKind::kMasks:
      return name.size() < 2 ? CString() : name.substr(0, 2) + ".ms";
    case ConvertKind::kInfoLists:
      return InfoListTarget(path);
    case ConvertKind::kBookingRules:
      return morvconvert::BatchTargetName(morvconvert::BatchKind::kBookingRule, path);
    case ConvertKind::kOutputRules:
      return morvconvert::BatchTargetName(morvconvert::BatchKind::kOutputRule, path);
    case ConvertKind::kUpdateRules:
      return morvconvert::BatchTargetName(morvconvert::BatchKind::kUpdateRule, path);
    case ConvertKind::kApplications:
      return morvconvert::BatchTargetName(morvconvert::BatchKind::kApplication, path);
  }
  return {};
}

CString InfoListTarget(const std::string& path) {
  const CString name = UpperName(NameOf(path));
  // Indexes 4 and 5 must exist and belong to the base name. "S490KD.GFL" gives "KD.br"; "S490.GFL"
  // has its dot at index 4 and gives nothing.
  if (name.size() < 6 || name[4] == '.' || name[5] == '.') return {};
  return name.substr(4, 2) + ".br";
}

ConvertSummary ConvertFiles(CMorvApp& app, qvtdraw::Dc& measure, const std::vector<std::string>& paths,
                            ConvertKind kind, const std::atomic<bool>& cancel) {
  ConvertSummary summary;
  Converter converter(app, measure, summary);
  // The run's error file "ERRS" belongs in the installation's main folder.
  DirScope mainFolder(QVTMainPath().GetData());
  app.OpenOuterLevel();
  {
    // Closes the run's level also when a file's conversion ends in an exception.
    struct CloseLevel {
      CMorvApp& app;
      ~CloseLevel() { app.EndGeneration(); }
    } close{app};
    // The guard above lives in this inner block, so the level is closed while mainFolder is still
    // in scope.
    for (const std::string& path : paths) {
      // A file already begun is finished. The paths left over after a cancel appear in neither
      // list.
      if (cancel.load()) break;
      try {
        switch (kind) {
          case ConvertKind::kForms: converter.Form(path); break;
          case ConvertKind::kMasks: converter.Mask(path); break;
          case ConvertKind::kInfoLists: converter.InfoList(path); break;
          case ConvertKind::kBookingRules: converter.RuleOrTable(morvconvert::BatchKind::kBookingRule, path); break;
          case ConvertKind::kOutputRules: converter.RuleOrTable(morvconvert::BatchKind::kOutputRule, path); break;
          case ConvertKind::kUpdateRules: converter.RuleOrTable(morvconvert::BatchKind::kUpdateRule, path); break;
          case ConvertKind::kApplications: converter.RuleOrTable(morvconvert::BatchKind::kApplication, path); break;
        }
      } catch (const QVTError& error) {
        // This file's document goes unsaved; the run goes on with the next.
        app.Ui().ShowError(error.what());
        summary.skipped.push_back(path);
      }
    }
  }
  return summary;
}
