// Test fixtures of the document tests: an application that answers lookups from tables
// the test fills, and a source for GetApplication that records what it was asked.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Qvtappl/docs/data_doc.h"
#include "Qvtappl/docs/doc_application.h"

namespace appltest {

class FakeApplication : public DocApplication {
 public:
  struct Symbol {
    DBFieldBase* field;
    std::int32_t place;
    std::int32_t fieldIndex;
  };

  explicit FakeApplication(int* destroyed = nullptr) : destroyed_(destroyed) {}
  ~FakeApplication() override;

  DVDBServer* FindFileServer(const CString& name) override;
  AppSymbol FindSymbol(const CString& name, std::int32_t recordType) override;
  FieldMask* MaskAtPlace(std::int32_t place) override;
  std::int32_t GetFieldsNumber(const DField& field) override;

  std::map<std::string, DVDBServer*> servers;   // by exact table name
  std::map<std::string, Symbol> symbols;        // by exact symbol, record type 0 only
  std::map<std::int32_t, FieldMask*> masks;     // by place
  std::vector<std::string> asked;               // symbols FindSymbol was asked for

 private:
  int* destroyed_;
};

// A distinct, never dereferenced server pointer.
DVDBServer* FakeServer(int n);

class FakeAppSource : public DocApplicationSource {
 public:
  FakeAppSource();
  ~FakeAppSource() override;
  CString ChooseDefinitionFile() override;
  CString ChooseApplication() override;
  std::unique_ptr<DocApplication> OpenForDesign(const CString& shortName) override;

  CString definitionFile;
  CString application;
  const char* openError = nullptr;  // OpenForDesign throws it when set
  std::vector<std::string> calls;   // "file", "app", "open:<short>" (with the designer flag)
  int destroyed = 0;                // applications opened and deleted since

 private:
  DocApplicationSource* previous_;
};

}  // namespace appltest
