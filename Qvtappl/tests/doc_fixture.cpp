// Fake application and application source of the document tests.
#include "Qvtappl/tests/doc_fixture.h"

#include "Qvtappl/program/designer_flag.h"
#include "Qvtcom/store/qvterror.h"

namespace appltest {

// Answers lookups from maps and logs requests, so a test can check both the result and the order
// of calls. FakeAppSource registers itself as the document application source on construction and
// puts the previous one back on destruction. The applications it opens count their own deletion
// through a pointer to its destroyed member, so the source must outlive them.
FakeApplication::~FakeApplication() {
  if (destroyed_ != nullptr) ++*destroyed_;
}

DVDBServer* FakeApplication::FindFileServer(const CString& name) {
  auto it = servers.find(name);
  return it == servers.end() ? nullptr : it->second;
}

AppSymbol FakeApplication::FindSymbol(const CString& name, std::int32_t recordType) {
  // Logged before the lookup, so misses and other record types appear in asked too.
  asked.push_back(name);
  auto it = symbols.find(name);
  if (recordType != 0 || it == symbols.end()) return {};
  return {it->second.field, nullptr, it->second.place, it->second.fieldIndex};
}

FieldMask* FakeApplication::MaskAtPlace(std::int32_t place) {
  auto it = masks.find(place);
  return it == masks.end() ? nullptr : it->second;
}

std::int32_t FakeApplication::GetFieldsNumber(const DField&) { return -1; }

DVDBServer* FakeServer(int n) {
  // n must lie in 0 to 7; the address of one array byte serves as the server's identity.
  static char servers[8];
  return reinterpret_cast<DVDBServer*>(&servers[n]);
}

FakeAppSource::FakeAppSource() : previous_(SetDocApplicationSource(this)) {}

FakeAppSource::~FakeAppSource() { SetDocApplicationSource(previous_); }

CString FakeAppSource::ChooseDefinitionFile() {
  calls.emplace_back("file");
  return definitionFile;
}

CString FakeAppSource::ChooseApplication() {
  calls.emplace_back("app");
  return application;
}

std::unique_ptr<DocApplication> FakeAppSource::OpenForDesign(const CString& shortName) {
  calls.push_back("open:" + shortName + (IsMorv() ? " designer" : ""));
  if (openError != nullptr) throw QVTError(openError);
  return std::make_unique<FakeApplication>(&destroyed);
}

}  // namespace appltest
