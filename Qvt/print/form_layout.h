// The page layout of a form: which groups an output request prints, where each is drawn
// (one below the other, or side by side in rows), and where pages break. The groups are
// reached through LayoutGroup so the layout runs over the document's print groups and
// over plain test groups alike; pages come from a FormPageDevice.
#pragma once

#include <QString>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Qvt/print/export.h"
#include "Qvt/print/form_error.h"

namespace qvtprint {

class FormPageDevice;

namespace flags {
inline constexpr std::uint32_t StartPage = 0x1;
inline constexpr std::uint32_t EndPage = 0x2;
inline constexpr std::uint32_t AlignTop = 0x4;
inline constexpr std::uint32_t AlignFloat = 0x8;
inline constexpr std::uint32_t AlignBottom = 0x10;
inline constexpr std::uint32_t AutoReset = 0x20;
inline constexpr std::uint32_t BeginPrint = 0x40;
inline constexpr std::uint32_t EndPrint = 0x80;
inline constexpr std::uint32_t FloatLeft = 0x400;
inline constexpr std::uint32_t ChangePage = 0x1000;
inline constexpr std::uint32_t TriggerEndPage = 0x2000;
inline constexpr std::uint32_t ChangeLine = 0x4000;
inline constexpr std::uint32_t FinishWhenInvisible = 0x8000;
inline constexpr std::uint32_t TypeDetermining = 0x10000;
inline constexpr std::uint32_t TypeIndependent = 0x20000;
}  // namespace flags

inline constexpr int kGroupTitlePage = 4;
inline constexpr int kGroupGroup = 10;
inline constexpr int kGroupFoot = 11;
inline constexpr int kGroupFootLast = 12;
inline constexpr int kGroupClosingPage = 13;

// Record kinds of a request (0: belongs to none).
inline constexpr int kKindData = 1;
inline constexpr int kKindText = 2;

// One print group as the layout sees it. Script calls happen behind these functions.
class QVT_REPORTS_PRINT_API LayoutGroup {
 public:
  virtual ~LayoutGroup() = default;
  virtual int Id() const = 0;
  virtual std::uint32_t Flags() const = 0;
  virtual int Order() const = 0;
  virtual std::string Symbol() const = 0;
  virtual std::string GroupName() const = 0;  // the name of the id, e.g. "Positionen"
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual int Kind() const = 0;                // 0, kKindData or kKindText
  virtual std::string FormTemplate() const { return {}; }
  virtual void CalcFormat() {}
  virtual bool IsGroupCondition() { return true; }
  virtual bool IsVisible() { return true; }
  virtual void Calculate() {}
  virtual void CalcColor() {}
  // Draws the group with its top left corner at the form point (x, y).
  virtual void Draw(FormPageDevice& device, int x, int y) = 0;
  virtual void Finish() {}
};

struct Margins {
  int left = 0, top = 0, right = 0, bottom = 0;
};

class QVT_REPORTS_PRINT_API FormLayout {
 public:
  // Asked when a group does not fit; false (Cancel) ends the output.
  using NoRoomQuestion = std::function<bool(const std::string& text)>;
  // Switches the form parameter record before a group that names one.
  using FormatSwitch = std::function<void(const std::string& templateName)>;

  // groups: in load order; the print order is their order value (stable).
  FormLayout(std::string formName, std::vector<LayoutGroup*> groups, FormPageDevice& device,
             Margins margins);
  ~FormLayout();

  void SetQuestion(NoRoomQuestion question) { question_ = std::move(question); }
  void SetFormatSwitch(FormatSwitch change) { formatSwitch_ = std::move(change); }
  // The application's document parameter "patextum": overflow checks use single heights.
  void SetSingleHeights(bool on) { singleHeights_ = on; }
  void SetHasApplication(bool on) { hasApplication_ = on; }
  // Margins of the pages that start from now on.
  void SetMargins(const Margins& margins) { margins_ = margins; }
  // Writes the trace to this file (created anew); false when it cannot be created.
  bool OpenTrace(const std::string& path);
  // A form whose pages start with the groups of a head form sharing this device.
  void SetHeadForm(FormLayout* head) { head_ = head; }
  // Ends a page in place of the device's own EndPage (the form writes its page file then).
  void SetPageEnd(std::function<void()> end) { pageEnd_ = std::move(end); }

  bool OutputGroups(std::uint32_t mask, int kind);
  bool FitsOnPage(int lines) const;
  bool GroupOverflows(const LayoutGroup& group) const;
  bool FloatOverflows(const LayoutGroup& group) const;
  int BlockHeight(const LayoutGroup& group) const;
  int GroupBlockHeight(int id) const;
  void WarnNoRoom(const LayoutGroup& group);
  const LayoutGroup* FootGroup() const { return foot_; }

  // The first request opens the output; Finish prints the end groups and closes the page.
  void Start() { started_ = true; }
  void Finish();
  void StartPage();
  void EndPage();
  bool PageOpen() const { return pageOpen_; }
  int X() const { return x_; }
  int Y() const { return y_; }
  static std::string KindName(int kind);
  static std::string FlagText(std::uint32_t mask);

 private:
  void TraceStep(const LayoutGroup& group, const char* step, bool result);
  void PageBreak(const LayoutGroup& group, std::uint32_t mask);
  bool NextIsSameVisible(const LayoutGroup& group) const;
  void ChooseFootGroup();

  std::string formName_;
  std::vector<LayoutGroup*> loadOrder_;
  std::vector<LayoutGroup*> printOrder_;
  FormPageDevice& device_;
  Margins margins_;
  NoRoomQuestion question_;
  FormatSwitch formatSwitch_;
  std::function<void()> pageEnd_;
  FormLayout* head_ = nullptr;
  const LayoutGroup* foot_ = nullptr;
  bool singleHeights_ = false;
  bool hasApplication_ = false;
  bool started_ = false;
  bool pageOpen_ = false;
  bool breaking_ = false;
  int x_ = 0, y_ = 0, rowHeight_ = 0;
  int x1_ = 0, y0_ = 0;
  int depth_ = 0;
  std::uint32_t printFlags_ = 0;
  int requestKind_ = 0;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> trace_{nullptr, &std::fclose};
};

}  // namespace qvtprint
