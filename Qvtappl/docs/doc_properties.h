// DocProperties: what a design document tells about itself beside its content: the
// registration text for the application list, a reserved number, the document flags
// (kDocNoApplication and the others in data_doc.h) and its online and HTML help ids. The
// document owns one and stores it inside its own layout (data_doc.h).
#pragma once

#include <cstdint>

#include "Qvtappl/export.h"
#include "Qvtappl/tools/tools_string.h"

class QVTAPPL_API DocProperties {
 public:
  const CString& GetRegistration() const { return registration_; }
  void SetRegistration(const CString& text) { registration_ = text; }
  std::int32_t GetReserved() const { return reserved_; }
  std::int32_t GetDocFlags() const { return docFlags_; }
  void SetDocFlags(std::int32_t flags) { docFlags_ = flags; }
  std::int32_t GetHelpId() const { return helpId_; }
  void SetHelpId(std::int32_t id) { helpId_ = id; }
  const CString& GetHtmlHelpId() const { return htmlHelpId_; }
  void SetHtmlHelpId(const CString& id) { htmlHelpId_ = id; }

  // Reserved number and flags as in a new document; registration and help ids stay.
  void ClearFlags() {
    reserved_ = 100;
    docFlags_ = 0;
  }

 private:
  // The document stores these members among its own, in the order of its layout.
  friend class QVTDataDoc;

  CString registration_;
  std::int32_t reserved_ = 100;
  std::int32_t docFlags_ = 0;
  std::int32_t helpId_ = 0;
  CString htmlHelpId_;
};
