// The adapters through which the maintenance's collaborators ask it, one for each
// collaborator's context: the maintenance holds them and hands each collaborator its own,
// so no one object answers every interface.
#pragma once

#include "Qvt/app/qvt_verw_context.h"
#include "Qvt/app/qvt_verw_documents_context.h"
#include "Qvt/app/qvt_verw_lines_context.h"
#include "Qvt/app/qvt_verw_lookups_context.h"
#include "Qvt/app/qvt_verw_records_context.h"

class QVTVerw;

struct VerwContexts {
  explicit VerwContexts(QVTVerw& verw)
      : records(verw),
        documents(verw),
        lines(verw),
        lineWindow(verw),
        lookups(verw),
        presets(verw),
        entryFields(verw),
        keyEntry(verw),
        called(verw),
        caller(verw),
        script(verw) {}
  VerwRecordEntryContext records;
  VerwDocumentsContext documents;
  VerwLinesContext lines;
  VerwLineWindowContext lineWindow;
  VerwLookupsContext lookups;
  VerwPresetsContext presets;
  VerwEntryFieldsContext entryFields;
  VerwKeyEntryContext keyEntry;
  VerwCalledContext called;
  VerwCallerLinkContext caller;
  VerwScriptContext script;
};
