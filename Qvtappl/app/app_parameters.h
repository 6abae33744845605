// AppParameters: the parameter records of an open application: the file parameters "DP"
// of each table (place -3) and the document parameters "PA" of each document function of
// the main table (place -2), the program variables bound to their fields, and the
// document-number counter kept in "PA". The application owns it (QVTBaseApp::Parameters())
// and makes it with its system fields; the masks stand at their places while it lives.
//
// Used by the application's thread, as the application is.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "Qvtappl/export.h"
#include "Qvtappl/tools/tools_string.h"
#include "Qvtcom/base/sstring.h"

class DField;
class QVTBaseApp;
class QVTMask;

class QVTAPPL_API AppParameters {
 public:
  explicit AppParameters(QVTBaseApp& app);
  ~AppParameters();
  AppParameters(const AppParameters&) = delete;
  AppParameters& operator=(const AppParameters&) = delete;

  // Makes the masks "DP" and "PA" at their places and binds the program variables to
  // their fields; the masks' errors propagate.
  void Create(bool design);
  // Takes both masks from their places and deletes them.
  void Destroy();

  // A parameter's field by symbol, null when there is none.
  DField* FileParameter(const char* symbol) const;
  DField* DocumentParameter(const char* symbol) const;
  // The int or text of a "PA" binding by symbol: 0 or empty for an unknown symbol and
  // before Create.
  int DocumentInt(const char* symbol) const;
  const SString& DocumentText(const char* symbol) const;
  const CString& CurrentDocumentNumber() const { return documentNumber_; }
  // The names of document functions 1 to 9 that the last pa_read found; empty otherwise.
  const CString& DocumentFunctionName(std::int32_t number) const;

  // Reads the mask's file parameters (level, key number, rights) into it; 1 when there
  // are none (no "DP", the mask is "DP" itself, or no record for its table).
  int dp_read(QVTMask* mask);
  // Reads them and steps the table's counter "dpbelegnr" under the record's lock.
  void dp_update(QVTMask* mask);
  // Reads document function number of the main table (0: all parameters empty).
  // Throws QVTError "pa_read: Belegfunktion <n> nicht angelegt".
  int pa_read(int number);
  // Sets the field to value and reloads the document parameters bound to a field of that
  // symbol; 1 when one was reloaded.
  int SetBelegParameter(DField* field, SString value);

  // The document-number counter: the lock of the function's "PA" record (0 when taken or
  // when there is none, 1 when another holds it), its reading into the current number,
  // and the next number stored (throws QVTError when it no longer fits "pabelegnr").
  int bn_lock();
  void bn_unlock();
  void bn_get();
  void bn_put();
  SString bn_QueryLockOwner();

 private:
  struct Records;

  // Text of a document parameter field, "" when none.
  const char* ParameterText(const char* symbol) const;

  QVTBaseApp& app_;
  std::unique_ptr<Records> records_;
  CString documentNumber_;
  std::array<CString, 10> functionNames_;
  std::int64_t parameterPosition_ = 0;
};
