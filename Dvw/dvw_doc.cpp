/*
 * Holds one program together with the bytes it was loaded from, and ties both to the views on it.
 * Run opens the file named beforehand and starts it in the created console or without one, so
 * SetDocName and, for a console, CreateView must come before Run. Replacing or dropping a program
 * goes through DeleteProgram, which ends the old run first.
 */
#include "Dvw/dvw_doc.h"

#include <QFileInfo>
#include <algorithm>
#include <filesystem>

#include "Dvrun/host/mac_macro.h"
#include "Dvrun/host/task_waits.h"
#include "Dvw/dvw_view.h"
#include "script_editor/load_error_text.h"
#include "Qvtappl/program/message_box.h"
#include "Qvtcom/store/qvterror.h"
#include "platform/files/native_path.h"
#include "platform/files/read_plain_file.h"
#include "platform/text/codepage.h"

namespace {

constexpr char kAutomationEntry[] = "MacMain";
// A compiled program is far smaller; anything longer is no program of ours.
constexpr std::int64_t kLongestProgramFile = 256 * 1024 * 1024;

}  // namespace

DvwDocumentHost::~DvwDocumentHost() = default;

CDVWDoc::CDVWDoc(DvwDocumentHost& host) : host_(host) {}

CDVWDoc::~CDVWDoc() {
  for (CDVWView* view : views_) view->DetachDocument();
  DeleteProgram();
}

void CDVWDoc::DeleteProgram() {
  if (program_ == nullptr) return;
  for (CDVWView* view : views_) view->StopProgram();
  // A run without a console has no view that could stop it, so it is ended here.
  if (ran_headless_) program_->Terminate();
  // The program was built on a span over image_, so it goes before the bytes do.
  program_.reset();
  image_.clear();
}

void CDVWDoc::New() { DeleteProgram(); }

bool CDVWDoc::Store(const std::string&) const { return true; }

void CDVWDoc::RemoveView(CDVWView* view) {
  std::erase(views_, view);
  // Run would otherwise call OnRunCommand on a view that is gone.
  if (created_view_ == view) created_view_ = nullptr;
}

bool CDVWDoc::Open(const std::string& path) {
  // A compiled program, a plain file only and of bounded size.
  std::string data;
  if (const platform::FileStatus status = platform::ReadPlainFile(path, kLongestProgramFile, &data); !status.ok()) {
    QVTMessageBox(platform::PlainFileMessage(status, path, kLongestProgramFile).c_str(), kMbOk | kMbIconStop);
    return false;
  }
  // The old program goes only after the read succeeded; a failed read leaves it, its path and its
  // image as they were.
  DeleteProgram();
  path_ = path;
  image_.assign(data.begin(), data.end());
  try {
    program_ = std::make_unique<dvrun::MacMacro>(SString(path.c_str()), std::span<const std::uint8_t>(image_), nullptr);
  } catch (const QVTError& error) {
    program_.reset();
    QVTMessageBox(morvscript::LoadErrorForPerson(error.ErrorText().GetData()).c_str(), kMbOk | kMbIconStop);
  }
  return true;
}

short CDVWDoc::Run() {
  if (!host_.ShowMainWindow()) return 0;
  // The name comes from another program: only an existing file, by its real path.
  const QFileInfo named(QString::fromUtf8(doc_name_));
  if (doc_name_.empty() || !named.isFile()) return 0;
  if (!Open(named.canonicalFilePath().toStdString())) return 0;
  try {
    // With a console the start is only posted, and StartProgram shows its own errors; the catch
    // below serves the start without a console.
    if (created_view_ != nullptr) {
      created_view_->OnRunCommand();
    } else if (program_ != nullptr) {
      program_->Run(kAutomationEntry, nullptr);
      ran_headless_ = true;
    }
  } catch (const QVTError& error) {
    QVTMessageBox(morvscript::LoadErrorForPerson(error.ErrorText().GetData()).c_str(), kMbOk | kMbIconStop);
  }
  return 0;
}

void CDVWDoc::CreateView() { created_view_ = host_.CreateConsoleFrame(*this); }
