/*
 * Converts one rule or descriptor file into a new document and stores it in the form folder. The
 * target name is cut from fixed positions of the upper-cased source name, and a name too short for
 * them ends the run with a warning before anything is read. ConvertInBatch then converts, saves
 * and, for update rules and applications, registers the document, stopping at the first step that
 * fails. Problems come back as messages, and savedAs receives the target only after a successful
 * save.
 */
#include "Morv/core/convert/rules_tables/rule_batch.h"

#include <filesystem>

#include "Morv/core/appdoc/morv_db_doc.h"
#include "Morv/core/convert/rules_tables/descriptor_convert.h"
#include "Morv/core/convert/rules_tables/rule_file_convert.h"
#include "Morv/core/rules/morv_bu_doc.h"
#include "Morv/core/rules/morv_up_doc.h"
#include "Qvtdb/qvt_paths.h"
#include "platform/text/case_map.h"

namespace morvconvert {

namespace {

std::string UpperName(const std::string& path) {
  std::string name = FileNameOf(path);
  platform::UpperInPlace1252(name.data(), name.size());
  return name;
}

// Characters from (1-based) to from + count - 1, as far as the name has them.
std::string Part(const std::string& name, std::size_t from, std::size_t count) {
  // The size test is needed because substr throws when it starts beyond the end of the name.
  return name.size() >= from ? name.substr(from - 1, count) : std::string();
}

// Sets path and title to the target in the form folder, generates and stores.
bool Save(CMorvTblDoc& doc, QVTDataDoc& data, const std::string& folder, const std::string& target) {
  // Callers pass the same document as doc and as data, so path and title are set on one object.
  const std::string path = (std::filesystem::path(folder) / target).string();
  doc.SetModifiedFlag();
  doc.SetPathName(path);
  data.SetTitle(target);
  return doc.SaveAs(path);
}

std::string FormFolder(const std::string& given) {
  if (!given.empty()) return given;
  const SString folder = QVTFormPath();
  // A null pointer must not reach the std::string constructor. An empty folder makes the target
  // path relative to the current directory.
  return folder.GetData() != nullptr ? std::string(folder.GetData()) : std::string();
}

}  // namespace

std::string BatchTargetName(BatchKind kind, const std::string& path) {
  const std::string name = UpperName(path);
  switch (kind) {
    case BatchKind::kBookingRule:
    case BatchKind::kOutputRule: {
      const std::string shortName = Part(name, 5, 2);
      if (shortName.empty()) return {};
      // A non-empty short name proves at least five characters, so size() - 1 cannot wrap.
      // "TESTAR.BU1" gives "AR", "0" and the last character "1": "AR01.bu".
      return shortName + "0" + name.substr(name.size() - 1) + (kind == BatchKind::kBookingRule ? ".bu" : ".ps");
    }
    case BatchKind::kUpdateRule: {
      const std::string shortName = Part(name, 4, 2);
      if (shortName.empty()) return {};
      // Characters 4 and 5 go in front of 2 and 3: "ABCDE.UP" becomes "DEBC.up".
      return shortName + Part(name, 2, 2) + ".up";
    }
    case BatchKind::kApplication: {
      std::string shortName = name.substr(0, 2);
      // Unlike the rule names, this one is lower case: "Artikel.dbd" becomes "ar.db".
      platform::LowerInPlace1252(shortName.data(), shortName.size());
      return shortName.empty() ? std::string() : shortName + ".db";
    }
  }
  return {};
}

std::string MissingNameWarning(BatchKind kind) {
  switch (kind) {
    case BatchKind::kBookingRule:
      return "Kein Dateiname in .BU Datei";
    case BatchKind::kOutputRule:
      return "Kein Dateiname in .PS Datei";
    case BatchKind::kUpdateRule:
      return "Kein Dateiname in .UP Datei";
    case BatchKind::kApplication:
      return "Kein Dateiname in .DB Datei";
  }
  return {};
}

bool IsTextDescriptor(const std::string& path) {
  std::string upper = path;
  platform::UpperInPlace1252(upper.data(), upper.size());
  return upper.find(".DSC") != std::string::npos;
}

std::vector<std::string> ConvertInBatch(CMorvApp& app, BatchKind kind, const std::string& path,
                                        const std::string& formFolder, std::string* savedAs) {
  const std::string target = BatchTargetName(kind, path);
  if (target.empty()) return {MissingNameWarning(kind)};
  const std::string folder = FormFolder(formFolder);
  std::vector<std::string> messages;
  if (savedAs != nullptr) savedAs->clear();
  const auto saved = [&] {
    if (savedAs != nullptr) *savedAs = target;
  };
  // A ConvertOutcome holds a value when the conversion failed, so true means stop. The message is
  // recorded here, and the callers only need to break.
  const auto failed = [&](const ConvertOutcome& outcome) {
    if (outcome) messages.push_back(outcome->message);
    return outcome.has_value();
  };
  switch (kind) {
    case BatchKind::kBookingRule:
    case BatchKind::kOutputRule: {
      const bool booking = kind == BatchKind::kBookingRule;
      CMorvBUDoc doc(app, booking ? QVTBUDoc::kBookingRule : QVTBUDoc::kOutputRule);
      if (failed(booking ? ConvertBUFile(doc, path) : ConvertPSFile(doc, path))) break;
      if (!Save(doc, doc, folder, target)) messages.push_back("cannot save " + target);
      else saved();
      break;
    }
    case BatchKind::kUpdateRule: {
      CMorvUPDoc doc(app);
      if (failed(ConvertUPFile(doc, path))) break;
      if (!Save(doc, doc, folder, target)) {
        messages.push_back("cannot save " + target);
        break;
      }
      saved();
      // Registered only after the save succeeded, so a document that could not be stored is not
      // registered.
      doc.RegisterDocument();
      break;
    }
    case BatchKind::kApplication: {
      CMorvDBDoc doc(app);
      if (failed(IsTextDescriptor(path) ? ConvertDscFile(doc, path) : ConvertDbdFile(doc, path))) break;
      // The file type is set by the conversion, so it can be tested only now. Such a descriptor is
      // neither saved nor registered and adds no message; savedAs, if given, stays empty.
      if (doc.Setup().GetFileType() == kFileTypeNotSaved) break;
      if (!Save(doc, doc, folder, target)) {
        messages.push_back("cannot save " + target);
        break;
      }
      saved();
      doc.RegisterDocument();
      break;
    }
  }
  return messages;
}

}  // namespace morvconvert
