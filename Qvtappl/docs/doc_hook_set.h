// DocHookSet: a design document's hooks as the designer edits them: the registered hooks
// (script functions run when events happen to the document's records or runs), their
// source, and the events the kind of document offers. The document owns one, stores it
// inside its own layout and binds the registered hooks to its program (data_doc.h).
#pragma once

#include <span>
#include <vector>

#include "Qvtappl/docs/durvo_hook.h"
#include "Qvtappl/export.h"
#include "Qvtappl/tools/tools_string.h"

class QVTAPPL_API DocHookSet {
 public:
  // shortName is the document's short name, which prefixes every hook function; it stays
  // the document's and must outlive the set.
  explicit DocHookSet(const CString& shortName) : shortName_(shortName) {}
  DocHookSet(const DocHookSet&) = delete;
  DocHookSet& operator=(const DocHookSet&) = delete;

  // The hook source as the designer edits it: with an event table and a short name, one
  // declaration line "FUNCTION INT <short><event>();" with CR LF per event, then the
  // stored source; otherwise the stored source alone.
  CString PrepareHookString() const;
  // Takes the edited source back: drops the generated declaration lines, stores the rest
  // (each line with CR LF) and registers a hook for every event a line mentions.
  void ProcessHookString(const CString& source);
  const std::vector<DurvoHook>& GetHooks() const { return hooks_; }
  void AddHook(const DurvoHook& hook) { hooks_.push_back(hook); }
  // The events this kind of document offers; never stored. The table stays the caller's.
  void SetEventTable(std::span<const DocEvent> events) { events_ = events; }
  const CString& GetHookSource() const { return hookSource_; }
  void SetHookSource(const CString& source) { hookSource_ = source; }

 private:
  // The document stores the hooks and their source among its own members.
  friend class QVTDataDoc;

  const CString& shortName_;
  std::vector<DurvoHook> hooks_;
  CString hookSource_;
  std::span<const DocEvent> events_;
};
