// The generation frame: levels, the source header and the in-memory compile into the
// document. The compiler's switches, error count, current source and streams are
// process-wide; they are set here for each compile.
#include <cstdio>
#include <vector>

#include "Dvclib/base/compiler_messages.h"
#include "Dvclib/base/compiler_streams.h"
#include "Dvclib/base/compiler_switches.h"
#include "Dvclib/entry/compiler_entry.h"
#include "Morv/core/mem_source.h"
#include "Morv/core/morv_app.h"
#include "Qvtappl/docs/data_doc.h"
#include "Qvtappl/tools/tools_folder.h"
#include "Qvtdb/qvt_paths.h"
#include "platform/files/native_path.h"
#include "platform/files/path_below.h"
#include "platform/files/replace_file.h"
#include "platform/text/codepage.h"

namespace {

// Whether the path lies below the folder, also where links are followed.
bool PathBelow(const std::string& folder, const std::string& path) {
  // A path that cannot be converted, or an empty folder, counts as not below, so callers refuse in
  // doubt.
  std::string native_folder;
  std::string native_path;
  if (folder.empty() || !platform::NativePath(folder, &native_folder).ok() ||
      !platform::NativePath(path, &native_path).ok())
    return false;
  while (native_folder.size() > 1 && native_folder.back() == '/') native_folder.pop_back();
  // The separator check keeps sibling names apart: for folder "/opt/qvt" (8 characters),
  // "/opt/qvt/a" has '/' at index 8 and passes, while "/opt/qvtx/a" has 'x' there and fails. The
  // folder itself is not below itself.
  if (native_path.size() <= native_folder.size() + 1 || native_path.compare(0, native_folder.size(), native_folder) != 0 ||
      native_path[native_folder.size()] != '/')
    return false;
  const std::string rest = native_path.substr(native_folder.size() + 1);
  // The text comparison cannot see links, so the remainder, turned back into 1252 bytes, is
  // checked again on the file system.
  return platform::StaysBelow(folder, platform::FromUtf8(platform::CodePage::k1252, rest));
}

// A listing the document names, written only inside the installation or the current
// folder: a document from elsewhere cannot have its generation write over another file.
std::string ListFileOf(const std::string& name) {
  const std::string path = ResolveInCurrentDir(name);
  if (!PathBelow(std::string(QVTMainPath().View()), path) && !PathBelow(CurrentDir(), path))
    throw dvclib::MacFatal(("QVTMAC-Error : Listfile outside the installation: " + name).c_str());
  return path;
}

// A plain copy of the generated text, its terminating zero byte included.
void WriteSourceCopy(const std::string& path, const std::string& bytes) {
  if (!platform::ReplaceFileContents(ListFileOf(path), bytes).ok())
    throw dvclib::MacFatal(("QVTMAC-Error : Cannot write Listfile " + path).c_str());
}

}  // namespace

// Takes the process-wide compile lock once; further calls keep the one held. EndGeneration
// releases it when the outermost level closes.
void CMorvApp::HoldCompiler() {
  if (compileLock_ == nullptr) compileLock_ = std::make_unique<dvclib::CompileLock>();
}

// Only the outermost level opens the error file and clears the running total, so nested
// generations report into one list. Each call needs a matching EndGeneration.
void CMorvApp::OpenLevel() {
  HoldCompiler();
  if (depth_ == 0) {
    errorFile_ = ResolveInCurrentDir("ERRS");
    dvclib::OpenErrorFile(errorFile_);
    errorTotal_ = 0;
  }
  ++depth_;
}

void CMorvApp::OpenOuterLevel() { OpenLevel(); }

// On false no level was opened and no compiler state touched; on true the caller owes an
// EndGeneration.
bool CMorvApp::BeginGeneration(persistent* document, CFormatMemFile& source) {
  auto* doc = dynamic_cast<QVTDataDoc*>(document);
  if (doc == nullptr) return false;
  dvclib::Compiler().opcode_list_switch = dvclib::kFlagOff;
  dvclib::Compiler().source_list_switch = dvclib::kFlagOff;
  dvclib::Compiler().prepro_list_switch = dvclib::kFlagOff;
  dvclib::Compiler().line_number_switch = doc->Compilation().GetLineNumbers() != 0 ? dvclib::kFlagOn : dvclib::kFlagOff;
  // The old program goes first, so a generation that fails later leaves the document with an empty
  // image instead of a stale one.
  doc->Compilation().SetImage({});
  HoldCompiler();
  // The compiler's count is per document, while errorTotal_ sums over all levels; countTaken_
  // marks whether this count has been added yet.
  dvclib::Compiler().total_errors = 0;
  countTaken_ = false;
  OpenLevel();
  MemPrintf(source, "//----------------------------------------------------\n");
  MemPrintf(source, "// Morv generated DURVO Source File\n");
  MemPrintf(source, "// Q.V.T.-Software GmbH 1998\n");
  MemPrintf(source, "\n");
  MemPrintf(source, "%s\n", project_.Defines().c_str());
  return true;
}

void CMorvApp::CompileInto(QVTDataDoc& doc, CFormatMemFile& source) {
  // At most one listing is made, and the opcode list wins over the source list. Without line
  // numbers the source list is a plain copy that bypasses the compiler's list file.
  if (doc.Compilation().HasOpCodeList() && !doc.Compilation().GetOpCodeListFile().empty()) {
    dvclib::OpenListFile(ListFileOf(doc.Compilation().GetOpCodeListFile()));
    dvclib::Compiler().opcode_list_switch = dvclib::kFlagOn;
  } else if (doc.Compilation().HasSourceList() && !doc.Compilation().GetSourceListFile().empty()) {
    if (doc.Compilation().GetLineNumbers() != 0) {
      dvclib::OpenListFile(ListFileOf(doc.Compilation().GetSourceListFile()));
      dvclib::Compiler().source_list_switch = dvclib::kFlagOn;
    } else {
      WriteSourceCopy(doc.Compilation().GetSourceListFile(), source.Buffer());
    }
  }
  dvclib::Compiler().debug_switch = doc.Compilation().GetDebugInfo() != 0 ? dvclib::kFlagOn : dvclib::kFlagOff;
  dvclib::Compiler().run_switch = dvclib::kFlagOff;
  dvclib::Compiler().pause_switch = dvclib::kFlagOff;
  dvclib::Compiler().stat_switch = dvclib::kFlagOff;
  dvclib::Compiler().compile_switch = dvclib::kFlagOn;

  auto* file = new CMemSourceFile(source);
  file->SetCurrent();
  // Frees the parser and the source however the compile ends.
  struct ParserEnd {
    dvclib::SourceFile* file;
    // Runs at scope exit, thus after PrepareDX and WriteDX, which still need the parser's results.
    ~ParserEnd() {
      dvclib::CloseListFile();
      dvclib::EndParser();
      dvclib::ClearSourceFiles(file);
    }
  } end{file};
  if (dvclib::PrepareParser(SString(doc.GetTitle().c_str()), file, &doc, "_MORV") != 0) return;
  // Errors can be counted even though the parser returned 0; the image then stays empty.
  if (dvclib::Compiler().total_errors != 0) return;
  const int size = dvclib::PrepareDX();
  if (size <= 0) return;
  std::vector<std::uint8_t> image(static_cast<std::size_t>(size));
  if (dvclib::WriteDX(image.data()) == 0) doc.Compilation().SetImage(image);
}

// With compile false, or errors already counted while writing, the compiler is skipped but the
// level is still closed. The compiled mark means "no errors", not that an image exists.
bool CMorvApp::CompileGenerated(persistent* document, CFormatMemFile& source, bool compile) {
  auto* doc = dynamic_cast<QVTDataDoc*>(document);
  if (doc == nullptr) return false;
  if (compile && dvclib::Compiler().total_errors == 0) {
    try {
      CompileInto(*doc, source);
    } catch (const dvclib::MacFatal& fatal) {
      ui_.ShowError(fatal.what());
    } catch (...) {
      // Any other failure of the compile or the document's call-backs still closes the
      // level, so the error file is not held.
      EndGeneration();
      throw;
    }
  }
  EndGeneration();
  doc->Compilation().SetCompiled(dvclib::Compiler().total_errors == 0);
  return true;
}

// Adds the current count once, then closes one level. With an outer level around two generations
// of 2 and 3 errors, the total becomes 5; the outer call finds countTaken_ set and adds nothing,
// but shows the list.
void CMorvApp::EndGeneration() {
  if (!countTaken_) errorTotal_ += dvclib::Compiler().total_errors;
  countTaken_ = true;
  if (depth_ == 0) return;
  if (--depth_ != 0) return;
  // The file is closed before the list reads it, and the lock is released before the modal list
  // opens, so it is not held while the user reads.
  dvclib::CloseErrorFile();
  compileLock_.reset();
  if (errorTotal_ != 0) ui_.ShowErrorList(errorFile_);
}

bool CMorvApp::RunGeneration(persistent* document, const std::function<void()>& prepare,
                             const std::function<void(CFormatMemFile& source, bool& compile)>& write) {
  CFormatMemFile source;
  // Set before BeginGeneration, because the outermost level resolves "ERRS" against the current
  // folder.
  const DirScope mainFolder(QVTMainPath().GetData());
  if (!BeginGeneration(document, source)) return false;
  GenerationLevel level(*this);
  // Runs outside the try block: a fatal error here reaches the caller, whereas one from write is
  // shown to the user.
  prepare();
  bool compile = false;
  try {
    write(source, compile);
    MemPrintf(source, "\n\n");
    MemTerminate(source);
  } catch (const dvclib::MacFatal& fatal) {
    Ui().ShowError(fatal.what());
  }
  CompileGenerated(document, source, compile);
  return true;
}
