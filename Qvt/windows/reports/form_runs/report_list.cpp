/*
 * Prints lists through a job's form, with hooks of the form steering the loop. PrepareRun builds
 * the form, marks the masks it reads from and, for document lists, sets the document kind.
 * RequestStart then settles the order, AcceptRecord filters and OnRecord puts out each accepted
 * record. OnFinished completes the form, so form_ has to live from preparation to the end. Hook
 * answers below -1 stop the start or the loop.
 */
#include "Qvt/windows/reports/form_runs/report_list.h"

#include <cstdlib>
#include <string>

#include "Dvrun/host/cell.h"
#include "Qvt/reports/db_loop.h"
#include "Qvt/print/form_layout.h"
#include "Qvt/print/forms/job_form.h"
#include "Qvt/reports/runs/answer_start.h"
#include "Qvt/windows/reports/form_runs/form_run_environment.h"
#include "Qvt/reports/runs/global_change.h"
#include "Qvtappl/app/base_app.h"
#include "Qvtappl/fields/dfield.h"
#include "Qvtappl/forms/print_doc.h"
#include "Qvtappl/forms/print_group.h"
#include "Qvtappl/mask/qvt_mask.h"
#include "Qvtappl/print/print_data.h"
#include "Qvtcom/store/qvterror.h"
#include "Qvtdb/files/file_functions.h"

namespace {

// Cuts at the last dot only if it belongs to the file name: "dir\list.$TM" becomes "dir\list", but
// "a.b\list" stays whole because its dot lies before the separator.
std::string WithoutExtension(const std::string& name) {
  const std::size_t dot = name.find_last_of('.');
  const std::size_t separator = name.find_last_of("\\/");
  if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) return name;
  return name.substr(0, dot);
}

// A null text becomes an empty string, since building a std::string from null is undefined.
std::string ErrorText(const QVTError& error) {
  const char* text = error.ErrorText().GetData();
  return text != nullptr ? text : "";
}

}  // namespace

bool IsDocumentListSubJob(int subJob) {
  return (subJob >= 200 && subJob <= 249) || (subJob >= 300 && subJob <= 349) || (subJob >= 400 && subJob <= 449);
}

// Expects a number that IsDocumentListSubJob accepts. The highest band is tested first, as 449
// also passes the test for 300: 449 gives 49, 230 gives 30.
int DocumentKindOfList(int subJob) {
  if (subJob >= 400) return subJob - 400;
  if (subJob >= 300) return subJob - 300;
  return subJob - 200;
}

QVTReportList::QVTReportList() = default;
QVTReportList::~QVTReportList() = default;

// Without a form the answer is -1, which the callers below treat as no instruction and not as a
// stop.
int QVTReportList::RunHook(int id) {
  if (!form_) return -1;
  return form_->Document().Document().RunHook(id, this);
}

int QVTReportList::PrepareRun() {
  if (App() == nullptr) return 0;
  const FormRunEnvironment environment = GetFormRunEnvironment();
  // Kept in the run, so that OnFinished uses the function that was installed when the run was
  // prepared.
  setAppTempString_ = environment.setAppTempString;
  // The form names the application by its short name.
  const std::string shortName =
      !App()->GetBaseShortName().empty() ? App()->GetBaseShortName().c_str() : job_.appName.c_str();
  try {
    form_ = std::make_unique<qvtprint::JobForm>(job_, App(), shortName, environment.formFolder,
                                                environment.services,
                                                environment.preview ? environment.preview() : 0);
  } catch (const qvtprint::QVTFormError& error) {
    form_.reset();
    ShowRunError(error.what());
    return 0;
  } catch (const QVTError& error) {
    form_.reset();
    ShowRunError(ErrorText(error));
    return 0;
  }
  const int result = QVTLoopControlWnd::PrepareRun();
  MarkLinkedMasks();
  // Only a run the base has accepted goes on to its document kind; a failure there turns the
  // answer into 0.
  if (result == 1 && IsDocumentListSubJob(subJob) && !PrepareDocumentKind()) return 0;
  return result;
}

// The masks the form prints from are read with every record: the position mask walks its
// lines, a chained mask reads its record.
void QVTReportList::MarkLinkedMasks() {
  QVTBaseApp& app = *App();
  QVTMask* positions = app.Files().RoleMask(kRolePositions);
  for (const auto& group : form_->Document().Document().GetGroups()) {
    for (const auto& item : group->GetItemList()) {
      CPrintData* data = item->IsCPrintData();
      if (data == nullptr || data->Binding().GetReference().empty()) continue;
      std::int32_t place = 0, index = 0;
      // A reference that leads to no field or no valid place is skipped and marks nothing.
      if (app.Files().FieldLink(data->Binding().GetReference().c_str(), &place, &index) == nullptr || place < 1) continue;
      QVTMask* mask = app.Files().MaskAt(place);
      if (mask == nullptr) continue;
      if (mask == positions) {
        app.Positions().positionFlags[0] = app.Positions().positionFlags[1] = 2;
        // OnRecord later compares writeMode with this 2 to recognise text lines among the
        // positions.
        if (Params() != nullptr) Params()->readMode = Params()->writeMode = 2;
      }
      if (AppFiles::ChainInfo* chain = app.Files().Chain(mask); chain != nullptr && chain->kind != AppFiles::kUnchained)
        chain->inUse = 1;
    }
  }
}

bool QVTReportList::PrepareDocumentKind() {
  QVTBaseApp& app = *App();
  documentKind_ = DocumentKindOfList(subJob);
  // Only the band from 200 to 249 reads the kind's parameters; the other two bands just hand the
  // kind and the temporary name to the form.
  if (subJob <= 249) {
    try {
      app.Parameters().pa_read(documentKind_);
    } catch (const QVTError& error) {
      RunBeep();
      ShowRunError(ErrorText(error));
      return false;
    }
    if (DField* kind = app.Parameters().DocumentParameter("panr"); kind != nullptr) *kind = documentKind_;
  }
  QVTPrintDoc& doc = form_->Document().Document();
  doc.Variable(kVarAppBelegArt).integer = documentKind_;
  // The bare name without extension goes to the form now and to the application's TempString when
  // the run finishes.
  tempBase_ = WithoutExtension(MakeTemp(".$TM"));
  doc.SetStringVariable(kVarTempString, tempBase_.c_str());
  return true;
}

// Returns the field's place counted from 1, as sortField expects it, or 0 when there is no main
// mask or no key field.
int QVTReportList::DefaultOrderField() {
  QVTMask* main = App()->Files().MaskAt(1);
  if (main == nullptr || main->FieldFace().KeyFieldTable().KeyCount() < 1) return 0;
  DField* first = main->FieldFace().KeyFieldTable().GetKeyField(main->FieldFace(), 1);
  for (std::int32_t i = 1; i <= main->FieldCount(); ++i)
    if (main->FieldFace().FieldAt(i) == first) return i;
  return 0;
}

int QVTReportList::RequestStart() {
  const int init = RunHook(kHookReportInit);
  if (init < -1) {
    AnswerStart(*this, 0);
    return 0;
  }
  if (IsDocumentListSubJob(subJob) && init != -1 && Params() != nullptr) {
    // With a hook answer of 0 the first key field sets the order, an answer of 5 means field 5,
    // and -1 never gets here. A sort field already chosen is left alone.
    const int order = init == 0 ? DefaultOrderField() : init;
    if (order >= 0 && Params()->sortField == 0) Params()->sortField = order;
  }
  AnswerStart(*this, 1);
  return 1;
}

int QVTReportList::AcceptRecord() {
  QVTBaseApp& app = *App();
  app.SetCopy(*app.Files().MaskAt(1), 1, kCopyFlagsOfRun);
  try {
    const int selection = RunHook(kHookReportSelection);
    // Below -1 ends the whole loop, 0 skips just this record, and other answers, -1 included,
    // leave the decision to the form's condition.
    if (selection < -1) {
      AbortLoop();
      return -1;
    }
    if (selection == 0) return 0;
    const int condition = form_->Form().EvaluateCondition();
    if (condition == -1) AbortLoop();
    return condition;
  } catch (const qvtprint::QVTBreak&) {
    AbortLoop();
    return -1;
  }
}

void QVTReportList::OnRecord() {
  try {
    const int toDo = RunHook(kHookReportJobToDo);
    if (toDo < -1) {
      AbortLoop();
      return;
    }
    // A 0 suppresses the output of this record only; the link hook and the base's step still
    // follow.
    if (toDo != 0) {
      QVTMask* positions = App()->Files().RoleMask(kRolePositions);
      const bool textLine = Params() != nullptr && Params()->writeMode == 2 && positions != nullptr &&
                            positions->IsValid() && positions->IsText();
      form_->Form().OnOutput(textLine ? qvtprint::kOutputText : qvtprint::kOutputData);
    }
    // Asked after the output, because the answer concerns the record to be read next. Text without
    // a number makes atoll return 0, which means the next main record.
    if (RunHook(kHookReportGetNextLink) == 1) {
      // The form names the linked record to read next; 0: the next record is the next
      // main record.
      const std::int64_t link = std::atoll(form_->Document().Document().GV_TempString().c_str());
      WithLoop([link](CQVTLoop& loop) { loop.SetPositionLink(link); });
    }
    QVTLoopControlWnd::OnRecord();
  } catch (const qvtprint::QVTBreak&) {
    AbortLoop();
  } catch (const qvtprint::QVTFormError& error) {
    ShowRunError(error.what());
    AbortLoop();
  }
}

void QVTReportList::OutputForm() {
  if (!form_) return;
  try {
    // Completes the form once the records are through. A break raised here is dropped without a
    // message, as no loop is left to abort, while a form error is shown.
    form_->Form().Finish(qvtprint::kOutputData);
  } catch (const qvtprint::QVTBreak&) {
  } catch (const qvtprint::QVTFormError& error) {
    ShowRunError(error.what());
  }
}

void QVTReportList::OnFinished() {
  // Completing the form is sent to the GUI thread, unlike the finish hook below, which is called
  // directly.
  SendRunToGui([this] {
    OutputForm();
    return std::intptr_t{0};
  });
  // The base name is empty unless PrepareDocumentKind has set it, so other lists hand over an
  // empty string.
  if (setAppTempString_ && App() != nullptr) setAppTempString_(*App(), tempBase_);
  RunHook(kHookReportFinish);
  QVTLoopControlWnd::OnFinished();
}

// A macro is held back only while the form has a preview; a run without a form does not hold it.
bool QVTReportList::MacroMayGoOn() const { return !form_ || !form_->Form().HasPreview(); }

void QVTReportList::OnAborted() {
  // Runs before the base handles the abort; if no form was made, RunHook just returns -1.
  RunHook(kHookReportBreak);
  QVTLoopControlWnd::OnAborted();
}
