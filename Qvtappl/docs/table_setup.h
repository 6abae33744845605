// TableSetup: what an application definition (db_doc.h) says about its table file beside
// the fields: the other tables of the application, the key paths, the two application
// settings, the physical settings of the record file (block size, file mode, organisation,
// encryption, index block, chaining), the file type and record length, and the special
// fields. The texts come twice: as the definition stored them and as the designer last
// edited them. The document owns one and stores it inside its own layout (db_doc.h).
#pragma once

#include <cstdint>

#include "Qvtappl/export.h"
#include "Qvtappl/tools/tools_string.h"

class QVTAPPL_API TableSetup {
 public:
  std::int32_t GetFileCount() const { return fileCount_; }
  void SetFileCount(std::int32_t count) { fileCount_ = count; }
  std::int32_t GetKeyCount() const { return keyCount_; }
  std::int32_t GetMainKeys() const { return mainKeys_; }
  void SetKeys(std::int32_t count, std::int32_t mainKeys, const CString& keyText) {
    keyCount_ = count;
    mainKeys_ = mainKeys;
    keyText_ = keyText;
  }
  const CString& GetKeyText() const { return keyText_; }
  const CString& GetKeyTextEdited() const { return keyTextEdited_; }
  void SetKeyTextEdited(const CString& text) { keyTextEdited_ = text; }
  std::int32_t GetFileType() const { return fileType_; }
  void SetFileType(std::int32_t type) { fileType_ = type; }
  std::int32_t GetRecordLength() const { return recordLength_; }
  void SetRecordLength(std::int32_t length) { recordLength_ = length; }
  const CString& GetTablesText() const { return tablesText_; }
  void SetTablesText(const CString& text) { tablesText_ = text; }
  const CString& GetTablesTextEdited() const { return tablesTextEdited_; }
  void SetTablesTextEdited(const CString& text) { tablesTextEdited_ = text; }
  const CString& GetSpecialText() const { return specialText_; }
  void SetSpecialText(const CString& text) { specialText_ = text; }
  const CString& GetSpecialTextEdited() const { return specialTextEdited_; }
  void SetSpecialTextEdited(const CString& text) { specialTextEdited_ = text; }
  std::int32_t GetAppSettingA() const { return appSettingA_; }
  std::int32_t GetAppSettingB() const { return appSettingB_; }
  void SetAppSettings(std::int32_t a, std::int32_t b) {
    appSettingA_ = a;
    appSettingB_ = b;
  }
  // Block size, file mode, organisation, encrypted, index block, chaining in one call.
  void SetFileSettings(std::int32_t blockSize, std::int32_t fileMode, std::int32_t organisation,
                       std::int32_t encrypted, std::int32_t indexBlock, std::int32_t chaining) {
    blockSize_ = blockSize;
    fileMode_ = fileMode;
    organisation_ = organisation;
    encrypted_ = encrypted;
    indexBlock_ = indexBlock;
    chaining_ = chaining;
  }
  std::int32_t GetBlockSize() const { return blockSize_; }
  std::int32_t GetFileMode() const { return fileMode_; }
  std::int32_t GetOrganisation() const { return organisation_; }
  std::int32_t GetEncrypted() const { return encrypted_; }
  std::int32_t GetIndexBlock() const { return indexBlock_; }
  std::int32_t GetChaining() const { return chaining_; }

 private:
  // The definition stores these members among its own, in the order of its layout.
  friend class QVTDBDoc;

  std::int32_t fileCount_ = 0;
  std::int32_t keyCount_ = 0;
  std::int32_t mainKeys_ = 0;
  std::int32_t fileType_ = 0;
  std::int32_t recordLength_ = 0;
  CString tablesText_;
  CString tablesTextEdited_;
  CString specialText_;
  CString specialTextEdited_;
  std::int32_t appSettingA_ = 0;
  std::int32_t appSettingB_ = 0;
  CString keyText_;
  CString keyTextEdited_;
  std::int32_t blockSize_ = 0;
  std::int32_t fileMode_ = 0;
  std::int32_t organisation_ = 0;
  std::int32_t encrypted_ = 0;
  std::int32_t indexBlock_ = 0;
  std::int32_t chaining_ = 0;
};
