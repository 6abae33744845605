// CUserInfo: the user table "US" of the installation, one record per user: id (key path
// 1), password, name, number, levels per group, the runtime program's settings and a few
// personal texts. Made by its user for one task (start-up, logon, settings) and deleted
// afterwards; the current record is that of the last Read.
//
// The table is the one of the current data folder, where it opens (through the path
// list); the user file counts as existing when its record file is there, and a missing
// one is never created by looking for it. Passwords go only through VerifyPassword and
// SetPassword and are stored as salted hashes (password_hash.h); an old clear password is
// replaced by its hash at its first successful check. Errors of the table reach the
// caller (the mask makes most of them fatal). Used by one thread at a time.
#pragma once

#include <memory>
#include <string>

#include "Qvtappl/export.h"
#include "Qvtappl/tools/tools_string.h"

class DField;
class QVTMask;

class QVTAPPL_API CUserInfo {
 public:
  // Links the user file.
  CUserInfo();
  ~CUserInfo();
  CUserInfo(const CUserInfo&) = delete;
  CUserInfo& operator=(const CUserInfo&) = delete;

  // Opens "US" when its record file exists and links the fields; true when it exists.
  bool LinkUserFile();
  bool IsValid() const { return valid != 0; }
  // Reads the record of the user id by key path 1: 0 found, another value not found; 1
  // when the user file does not exist.
  int Read(const CString& userId);
  // Writes the current record back; nothing when the user file does not exist.
  void Write();
  // True when the user's record exists and typed is the user's password. An unknown user
  // costs one hash check as a known one does; every try is counted across runs before its
  // check (per user, and for all unknown ids together), an account with too many failures
  // waits, and a try that cannot be counted is refused unchecked (logon_failures.h). A clear password of an
  // earlier version is replaced by its hash; when the field is too narrow for the hash the
  // logon still succeeds and the program's log asks for an administrator.
  bool VerifyPassword(const CString& userId, const CString& typed);
  // Why the last VerifyPassword refused, in the words the logon shows (code page 1252).
  const std::string& RefusalText() const { return refusal_; }
  // Stores the hash of the new password; false when the user's record cannot be read.
  // Throws QVTError when the password field is too narrow for the hash (nothing stored).
  bool SetPassword(const CString& userId, const CString& password);

  // The fields of the current record; null when the table has no such field.
  DField* password = nullptr;
  DField* name = nullptr;
  DField* id = nullptr;
  DField* userNumber = nullptr;
  DField* levels = nullptr;
  DField* preview = nullptr;
  DField* confirmExit = nullptr;
  DField* statusBar = nullptr;
  DField* toolBar = nullptr;
  DField* showHits = nullptr;
  DField* naviShown = nullptr;
  DField* naviFixed = nullptr;
  DField* saveSettings = nullptr;
  DField* confirmSpoolDelete = nullptr;
  DField* referenceSign = nullptr;
  DField* clerk = nullptr;
  DField* extension = nullptr;
  DField* mailIdent = nullptr;
  DField* department = nullptr;
  DField* homeFolder = nullptr;
  std::unique_ptr<QVTMask> mask;
  int valid = 0;

 private:
  // Puts the hash of password into the field and writes the record.
  void StoreHash(const CString& password);
  // Replaces a matching clear password by its hash, or logs why it cannot.
  void UpgradeClearPassword(const CString& userId, const CString& typed);

  std::string refusal_;
};
