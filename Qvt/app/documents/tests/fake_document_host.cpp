// The in-memory document application and the recording windows.
#include "Qvt/app/documents/tests/fake_document_host.h"

#include <cstdlib>

#include "Qvtcom/store/qvterror.h"

namespace doctest {

using qvtdocs::DocumentHost;

void FakeForm::PrepareSpool(const CString& name, int function) {
  log_.calls.push_back("spool " + name + " " + std::to_string(function));
}

// Logs the kind with field 1 of the record loaded at this moment, since current_ is asked anew on
// each call. An item or a text line takes one line off the page's room, a new page sets it back to
// pageSize, and other kinds leave it as it is.
void FakeForm::Output(int kind) {
  log_.calls.push_back("out " + std::to_string(kind) + ":" + current_());
  if (kind == qvtdocs::kOutputItem || kind == qvtdocs::kOutputTextLine) --log_.pageRoom;
  if (kind == qvtdocs::kOutputNewPage) log_.pageRoom = log_.pageSize;
}

bool FakeForm::FitsOnPage(int lines) {
  log_.calls.push_back("fit " + std::to_string(lines));
  return lines <= log_.pageRoom;
}

FakeHost::FakeHost() { functionNames = {{1, "Rechnung"}, {2, "Lieferschein"}, {3, "Auftrag"}}; }

FakeLine FakeHost::Item(const CString& article, int texts, const CString& next) {
  return FakeLine{false, {{1, article}, {2, std::to_string(texts)}, {4, next}}};
}

FakeLine FakeHost::Text(const CString& text, const CString& next) {
  return FakeLine{true, {{1, text}, {4, next}}};
}

CString FakeHost::Field(const std::map<int, CString>& fields, int n) {
  const auto it = fields.find(n);
  return it != fields.end() ? it->second : CString();
}

void FakeHost::ReadParameters(int f) {
  if (parameters.count(f) == 0) throw QVTError(("pa_read: Belegfunktion " + std::to_string(f) + " nicht angelegt").c_str());
  systemFields["__job"] = std::to_string(f);
}

int FakeHost::ParameterInt(const char* symbol) const { return std::atoi(ParameterText(symbol).c_str()); }

CString FakeHost::ParameterText(const char* symbol) const {
  const auto f = parameters.find(function);
  if (f == parameters.end()) return CString();
  const auto it = f->second.find(symbol);
  return it != f->second.end() ? it->second : CString();
}

CString FakeHost::FunctionName(int f) const {
  const auto it = functionNames.find(f);
  return it != functionNames.end() ? it->second : CString();
}

bool FakeHost::TryLockCounter() {
  if (counterLockedByOther) return false;
  counterLocked = true;
  return true;
}

// The finished mark belongs to the line record, the rest to the head, where 100 is added so that
// identities stay apart from the fields 1 to 4: identity 1 is head[101]. SetIdentity splits them
// the same way.
CString FakeHost::Identity(int id) const {
  return id == qvtdocs::kIdentFinished ? Field(record.fields, id) : Field(head, 100 + id);
}

void FakeHost::SetIdentity(int id, const CString& value) {
  if (id == qvtdocs::kIdentFinished)
    record.fields[id] = value;
  else
    head[100 + id] = value;
}

CString FakeHost::ScriptVariable(const char* name) const {
  const auto it = scriptVariables.find(name);
  return it != scriptVariables.end() ? it->second : CString();
}

// The id is noted before the lookup, so hooksRun also shows hooks that no test function answers;
// those give -1.
int FakeHost::RunHook(int id, bool) {
  hooksRun.push_back(id);
  const auto it = hooks.find(id);
  return it != hooks.end() ? it->second() : -1;
}

// Besides giving the first link, this fixes the document that ReadChainLine and WriteLineAt work
// on. They go by chainOwner_, so the main key may change while the chain is walked.
std::int64_t FakeHost::FirstLineLink() const {
  const_cast<FakeHost*>(this)->chainOwner_ = MainKey();
  const auto it = stored.find(MainKey());
  return it != stored.end() && !it->second.lines.empty() ? 1001 : 0;
}

DocumentHost::HeadRead FakeHost::ReadHeadLocked(const CString& number) {
  const auto it = stored.find(number);
  if (it == stored.end()) return HeadRead::kMissing;
  if (it->second.locked) return HeadRead::kLocked;
  head = it->second.head;
  headLocked_ = true;
  return HeadRead::kFound;
}

void FakeHost::WriteHead() { stored[MainKey()].head = head; }

// The bit of value 2 decides: modes 2 and 3 remove the document, mode 0 clears its lines and keeps
// the head. A number that is not stored is still noted in deletes.
void FakeHost::DeleteDocument(const CString& number, int mode) {
  deletes.push_back(number + " " + std::to_string(mode));
  if ((mode & 2) != 0)
    stored.erase(number);
  else if (stored.count(number) != 0)
    stored[number].lines.clear();
}

int FakeHost::ReadLines(bool) {
  const auto it = stored.find(MainKey());
  lines = it != stored.end() ? it->second.lines : std::vector<FakeLine>{};
  return LineCount();
}

void FakeHost::WriteLines() { stored[MainKey()].lines = lines; }

// Links count from 1001: with two lines stored, link 1001 gives next 1002, and link 1002 loads
// lines[1] and sets next to 0. A link outside the lines answers false and leaves record and next
// untouched.
bool FakeHost::ReadChainLine(std::int64_t link, std::int64_t* next) {
  const auto it = stored.find(chainOwner_);
  if (it == stored.end() || link <= 1000) return false;
  const auto line = static_cast<std::size_t>(link - 1000);
  if (line > it->second.lines.size()) return false;
  record = it->second.lines[line - 1];
  *next = line < it->second.lines.size() ? link + 1 : 0;
  return true;
}

void FakeHost::WriteLineAt(std::int64_t link) {
  stored.at(chainOwner_).lines.at(static_cast<std::size_t>(link - 1001)) = record;
}

void FakeHost::RunDocumentBooking(int) {
  ++bookings;
  if (onBooking) onBooking();
}

std::unique_ptr<qvtdocs::DocumentForm> FakeHost::CreateForm(const qvtdocs::FormRequest& request) {
  forms.made.push_back(request);
  return std::make_unique<FakeForm>(forms, [this] { return Field(record.fields, 1); });
}

// onWait runs before the one try at the lock, so a test can release the counter there and let the
// wait succeed. giveUp is looked at after onWait and skips the try.
bool RecordingUi::WaitForCounter(qvtdocs::DocumentHost& host) {
  ++waits;
  if (onWait) onWait();
  if (giveUp) return false;
  return host.TryLockCounter();
}

int RecordingUi::AskYesNo(const CString& text) {
  questions.push_back(text);
  if (replies.empty()) return 7;
  const int reply = replies.front();
  replies.erase(replies.begin());
  return reply;
}

}  // namespace doctest
