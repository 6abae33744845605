// AppDocWindows: what the windows of an application document (morv_db_doc.h) ask of it
// beside the grid data: which record type the next window shows, the windows of the
// further record types and of the text extension (record type 1), and whether switched-off
// rows may be edited. Part of the document, on the designer's GUI thread.
#pragma once

#include <functional>

class CMorvDBDoc;

class AppDocWindows {
 public:
  // doc owns the part.
  explicit AppDocWindows(CMorvDBDoc& doc) : doc_(doc) {}
  AppDocWindows(const AppDocWindows&) = delete;
  AppDocWindows& operator=(const AppDocWindows&) = delete;

  // createFrame makes and shows a window of the document for the next-window record type
  // and answers false when it cannot.
  // One window for record type 1 and one for 2, each when it has fields; stops at the
  // first window that cannot be made. The next-window record type is 0 afterwards.
  void OpenRecordTypeWindows(const std::function<bool()>& createFrame);
  // The text extension command (enabled while the last definition build left no key
  // paths): with fields in record type 1 asks to delete them (1190), else asks to make
  // one and opens its window (1189). Does not mark the document modified.
  bool CanEditTextExtension() const;
  void EditTextExtension(const std::function<bool()>& createFrame);
  // Deletes every field of record type 1 (the text extension).
  void RemoveTextExtension();

  bool EditSwitchedOff() const { return editSwitchedOff_; }
  void SetEditSwitchedOff(bool on) { editSwitchedOff_ = on; }
  int NextWindowRecordType() const { return nextWindowType_; }
  void SetNextWindowRecordType(int type) { nextWindowType_ = type; }

 private:
  CMorvDBDoc& doc_;
  int nextWindowType_ = 0;
  bool editSwitchedOff_ = false;
};
