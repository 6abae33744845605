// The adapters through which the maintenance's collaborators ask it, one for each larger
// collaborator's context and one for the smaller ones': the maintenance holds them and
// hands each collaborator its own, so no one object answers every interface.
#pragma once

#include "Qvt/app/qvt_verw_context.h"
#include "Qvt/app/qvt_verw_documents_context.h"
#include "Qvt/app/qvt_verw_lines_context.h"
#include "Qvt/app/qvt_verw_lookups_context.h"
#include "Qvt/app/qvt_verw_records_context.h"

class QVTVerw;

struct VerwContexts {
  explicit VerwContexts(QVTVerw& verw)
      : records(verw), documents(verw), lines(verw), lineWindow(verw), lookups(verw), others(verw) {}
  VerwRecordEntryContext records;
  VerwDocumentsContext documents;
  VerwLinesContext lines;
  VerwLineWindowContext lineWindow;
  VerwLookupsContext lookups;
  // The presets, the field commands, key entry, the called maintenances, the caller link
  // and the script face.
  VerwContext others;
};
