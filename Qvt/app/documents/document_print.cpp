// Document printing: the counts and passes of PrintBeleg, the line loop of PrintForm and
// the form choice of FindForm.
//
// Text lines per item: an item's second field announces how many text lines belong to
// it. With "patextlimit" at most that many are printed; the item-end group follows the
// last printed one. When more text lines come than the item announced, the item's
// counting stops and the rest print as plain text lines.
#include "Qvt/app/documents/document_print.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

#include "Qvt/app/documents/document_host.h"
#include "Qvt/app/documents/document_ui.h"
#include "Qvt/app/documents/document_values.h"
#include "Qvtcom/store/qvterror.h"

namespace qvtdocs {

namespace {

// Upper case of 1252 letters, without the process locale.
CString UpperCase1252(CString text) {
  for (char& c : text) {
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'a' && b <= 'z') || (b >= 0xE0 && b <= 0xFE && b != 0xF7)) c = static_cast<char>(b - 0x20);
  }
  return text;
}

// Output kinds 1, 2 and 5 of the identity-31 field send the output (fax, mail).
bool SendsOutput(const DocumentHost& host) {
  if (!host.HasIdentity(kIdentOutputKind)) return false;
  const int kind = FieldNumber(host.Identity(kIdentOutputKind));
  return kind == 1 || kind == 2 || kind == 5;
}

}  // namespace

bool IsPlainFormName(const CString& name) {
  return !name.empty() && name.find_first_of("\\/:") == CString::npos && name.find("..") == CString::npos;
}

DocumentPrinter::DocumentPrinter(DocumentHost& host, DocumentUi& ui) : host_(host), ui_(ui) {}

int DocumentPrinter::PrintBeleg(std::int32_t first, std::int32_t last, bool single, bool spool, bool preview) {
  const int function = host_.Function();
  const bool printOnce = host_.ParameterInt("pasperren") != 0;
  if (printOnce && host_.HasIdentity(kIdentPrintedIn) && FieldNumber(host_.Identity(kIdentPrintedIn)) == function)
    return 1;

  int result = 0;
  bool printed = false;
  bool changed = false;
  // Follow-up functions that name each other would print without end: each function
  // prints once per call.
  std::set<int> visited{function};
  for (;;) {
    int prints = 0;
    int copies = 0;
    if (single) {
      (spool ? copies : prints) = 1;
    } else {
      prints = host_.ParameterInt("padruck");
      copies = host_.ParameterInt("paspool");
      if (host_.HasIdentity(kIdentPrintCount)) {
        // Odd values ask for prints, even ones for spool copies.
        if (const int v = FieldNumber(host_.Identity(kIdentPrintCount)); v != 0) ((v % 2 != 0) ? prints : copies) = (v + 1) / 2;
      }
    }
    auto outputs = [&](int count, bool toSpool) {
      bool send = SendsOutput(host_);
      for (int k = 1; k <= count && result == 0; ++k) {
        if (!single) host_.SetSystemField("__printcount", std::to_string(k));
        result = PrintForm(first, last, toSpool, send, preview);
        printed = printed || result == 0;
        send = false;  // only the first output of a kind is sent
      }
    };
    outputs(prints, false);
    outputs(copies, true);
    if (result != 0 || (prints <= 0 && copies <= 0)) break;

    const int next = host_.ParameterInt("pafolgeform");
    if (next <= 0 || !visited.insert(next).second) break;
    if (host_.HasIdentity(kIdentFollowUpPrint) && FieldNumber(host_.Identity(kIdentFollowUpPrint)) == 0) break;
    try {
      changed = true;
      host_.SetFunction(next);
      host_.ReadParameters(next);
      host_.SetSystemField("__job", std::to_string(next));
      host_.RecalcPrintCount();
    } catch (const QVTError& error) {
      ui_.Beep();
      ui_.ShowWarning(error.ErrorText().GetData());
      break;
    }
  }
  if (changed) {
    host_.SetFunction(function);
    host_.ReadParameters(function);
    host_.SetSystemField("__job", std::to_string(function));
    host_.RecalcPrintCount();
    host_.LoadCounter();
  }
  if (printOnce && printed && host_.HasIdentity(kIdentPrintedIn))
    host_.SetIdentity(kIdentPrintedIn, std::to_string(function));
  return result;
}

int DocumentPrinter::PrintForm(std::int32_t first, std::int32_t last, bool spool, bool send, bool preview) {
  const CString spoolName = spool ? "QVT1" + host_.PositionShortName() + "00" : host_.PrintName();
  std::unique_ptr<DocumentForm> form = FindForm(send, spoolName, preview);
  if (form == nullptr) return 1;
  try {
    if (spool) form->PrepareSpool(spoolName, host_.Function());
    form->BeginHook71();
    const std::int32_t line = form->LineNumber();
    OutputLines(*form, first, last);
    form->EndHook71();
    form->Finish(1);
    if (spool) form->EndSpool();
    form->SetLineNumber(line);
  } catch (const DocumentFormBreak&) {
    // Cancelled by the user: nothing to report.
  } catch (const QVTError& error) {
    ui_.ShowMessage(error.ErrorText().GetData());
  }
  form.reset();
  if (send && host_.HasIdentity(kIdentOutputKind))
    host_.SetIdentity(kIdentOutputKind, std::to_string(FieldNumber(host_.Identity(kIdentOutputKind)) + 2));
  return 0;
}

void DocumentPrinter::OutputLines(DocumentForm& form, std::int32_t first, std::int32_t last) {
  const int limit = host_.ParameterInt("patextlimit");
  const bool fitTest = host_.ParameterInt("patextum") == 0;
  int announcedRaw = 0;  // the text lines the item announced
  int announced = 0;     // of those, the ones printed
  int texts = 0;
  std::int32_t item = 0;  // the line of the current item, 0 before the first
  const bool empty = last < first;
  for (std::int32_t n = first; n <= last || (empty && n == first); ++n) {
    form.SetLineNumber(n);
    if (empty) {
      host_.ClearLineRecord();
    } else {
      host_.LoadLine(n);
    }
    if (empty || host_.LineIsText()) {
      ++texts;
      if (limit > 0 && announcedRaw > 0) {
        if (texts > announcedRaw) {
          announcedRaw = announced = 0;
        } else if (texts > limit) {
          continue;
        }
      }
      form.Output(kOutputTextLine);
      if (announced > 0 && texts == announced && item != 0) {
        host_.LoadLine(item);
        form.Output(kOutputItemEnd);
      }
      continue;
    }
    announcedRaw = std::max(0, FieldNumber(host_.LineField(2)));
    announced = limit > 0 ? std::min(announcedRaw, limit) : announcedRaw;
    texts = 0;
    if (fitTest && !form.FitsOnPage(1 + announced)) {
      form.Output(kOutputPageEnd);
      form.Output(kOutputNewPage);
    }
    form.Output(kOutputItem);
    if (announced == 0) form.Output(kOutputItemEnd);
    item = n;
  }
}

std::unique_ptr<DocumentForm> DocumentPrinter::FindForm(bool send, const CString& spoolName, bool preview) {
  const char* first = "paform";
  const char* second = "paforma";
  if (send) {
    const bool mail = host_.HasIdentity(kIdentOutputKind) && FieldNumber(host_.Identity(kIdentOutputKind)) == 5;
    first = mail ? "pamailform" : "pafaxform";
    second = mail ? "pamailforma" : "pafaxforma";
  }
  CString name = host_.ParameterText(first);
  const CString secondName = host_.ParameterText(second);
  host_.SetScriptVariable("TempString", name);
  if (host_.RunHook(kHookFormName, true) == 1) {
    name = host_.ScriptVariable("TempString");
  } else if (const std::size_t at = name.find('_'); at != CString::npos && host_.HasIdentity(kIdentFormVariant)) {
    CString variant = name;
    variant.replace(at + 1, std::min<std::size_t>(1, variant.size() - at - 1), host_.Identity(kIdentFormVariant));
    if (IsPlainFormName(variant) && host_.FormFileExists(FormPathFor(variant))) name = variant;
  }
  // Form names come from parameters and scripts: a name that would leave the form
  // folder is no form of this function.
  if (!IsPlainFormName(name) || (!secondName.empty() && !IsPlainFormName(secondName))) {
    ui_.ShowMessage(kTextNoForm);
    return nullptr;
  }
  try {
    return host_.CreateForm(FormRequest{FormPathFor(name), host_.ParameterText("paname"), secondName, spoolName,
                                        preview});
  } catch (const QVTError& error) {
    ui_.ShowMessage(error.ErrorText().GetData());
    return nullptr;
  }
}

CString DocumentPrinter::FormPathFor(const CString& name) const {
  CString file = UpperCase1252(name);
  if (file.find(".FR") == CString::npos) file += ".FR";
  return host_.FormFolder() + file;
}

}  // namespace qvtdocs
