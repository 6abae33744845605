// The print groups of a form document as the page layout sees them: each LayoutGroup
// forwards to its CPrintGroup with the document's script program, and draws the group's
// items through a painter context over the form's page device. LoadFormDocument reads a
// ".fr" by absolute path (no change of the current folder) and binds it to the program.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Qvt/print/forms/export.h"
#include "Qvt/print/qvt_form.h"

class CPrintGroup;
class QVTPrintDoc;
class DocApplication;
class QVTMask;
namespace dvrun {
class MacMacro;
}

namespace qvtprint {

inline constexpr int kHookBeforeFormPrint = 71;

class QVT_REPORTS_FORMS_API PrintGroupLayout : public LayoutGroup {
 public:
  PrintGroupLayout(CPrintGroup& group, dvrun::MacMacro* program);
  int Id() const override;
  std::uint32_t Flags() const override;
  int Order() const override;
  std::string Symbol() const override;
  std::string GroupName() const override;
  int Width() const override;
  int Height() const override;
  int Kind() const override;
  void CalcFormat() override;
  bool IsGroupCondition() override;
  bool IsVisible() override;
  void Calculate() override;
  void CalcColor() override;
  void Draw(FormPageDevice& device, int x, int y) override;
  void Finish() override;

 private:
  CPrintGroup& group_;
  dvrun::MacMacro* program_;
};

// A loaded form document with its groups wrapped for the layout.
class QVT_REPORTS_FORMS_API LoadedForm {
 public:
  explicit LoadedForm(std::unique_ptr<QVTPrintDoc> document);
  ~LoadedForm();
  LoadedForm(const LoadedForm&) = delete;
  LoadedForm& operator=(const LoadedForm&) = delete;

  QVTPrintDoc& Document() { return *document_; }
  // What QVTForm drives: the groups in load order, the form condition, the flags, the
  // groups' initialisation. Valid while this object lives.
  FormDocument ForForm();
  // Hook 71 ("@BeforeFormPrint") around an output. With an application's position mask
  // (null: none) and the hook present, the mask's lines are kept before and given back
  // after, so the hook may change the lines for the print alone. Begin answers the hook's
  // result (-1 without one).
  int BeginHook71(QVTMask* positions);
  void EndHook71(QVTMask* positions);

 private:
  std::unique_ptr<QVTPrintDoc> document_;
  std::vector<std::unique_ptr<PrintGroupLayout>> groups_;
};

// Reads formFolder/formName and binds it (application may be null). The name must stay
// inside the form folder. Throws QVTFormError "Fehler beim Laden des Formulars <name>",
// "Falsche Anwendung für dieses Formular", or the text of an unbound symbol.
QVT_REPORTS_FORMS_API std::unique_ptr<LoadedForm> LoadFormDocument(
    const std::string& formFolder, const std::string& formName, DocApplication* application,
    const std::string& applicationName);

}  // namespace qvtprint
