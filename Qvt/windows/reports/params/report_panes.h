// The panes of the report dialog: a label and a typed combo box into which the user types
// one parameter text at a time ("Reporteditor" child windows of the dialog). Enter (113)
// parses the text, a pane's own keys toggle its options or open its small dialogs, a
// clicked field joins the text in the pane's format, Validate checks a pending text before
// a run, and WriteParams puts the pane's part into the run's ReportParams. GUI thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QWidget>

#include "Qvt/reports/param_insert.h"
#include "Qvt/reports/param_syntax.h"
#include "Qvt/shell_commands.h"
#include "Qvt/windows/reports/params/export.h"

class QLabel;
class QVTTypedCombo;

// A function key a pane offers and its check state.
struct PaneKey {
  int key = 0;
  bool checked = false;
};

class QVT_REPORT_PARAMS_API QVTReportEntry : public QWidget {
 public:
  // Shows a parser's message; errmsg unless a test puts its own.
  using MessageSink = std::function<void(const ParamMessage&)>;

  QVTReportEntry(QWidget* dialog, ReportParamFields& fields, const char* label, int widthChars, int ownerValue,
                 const std::string& text = {});
  ~QVTReportEntry() override;

  // 1 when the pane took the command.
  virtual int OnCommand(int command);
  virtual void CollectKeys(std::vector<PaneKey>& keys) const;
  // Nonzero keeps the run from starting.
  virtual int Validate();
  virtual void WriteParams(ReportParams& params) = 0;
  // A field clicked on the mask or picked in the field chooser (global number n).
  void InsertField(std::int32_t n);

  std::string Text() const;
  void SetText(const std::string& text);
  QVTTypedCombo& Combo() { return *combo_; }
  void SetMessageSink(MessageSink sink) { sink_ = std::move(sink); }

 protected:
  virtual InsertFormat Format() const = 0;
  // Shows m unless it is none; answers whether it was none.
  bool Report(const ParamMessage& m);
  // Adds the text to the combo box's list (once).
  void Remember(const std::string& text);
  // Clears the edit part after a text was taken.
  void Taken(const std::string& text);
  void FocusCombo();
  ReportParamFields& fields_;

 private:
  QLabel* label_ = nullptr;
  QVTTypedCombo* combo_ = nullptr;
  MessageSink sink_;
};

class QVT_REPORT_PARAMS_API QVTSelectEntry : public QVTReportEntry {
 public:
  QVTSelectEntry(QWidget* dialog, ReportParamFields& fields);
  int OnCommand(int command) override;
  int Validate() override;
  void WriteParams(ReportParams& params) override;
  const SelectionParams& Params() const { return params_; }

 protected:
  InsertFormat Format() const override { return InsertFormat::kSelection; }

 private:
  int Add();
  SelectionParams params_;
};

class QVT_REPORT_PARAMS_API QVTSearchEntry : public QVTReportEntry {
 public:
  static constexpr int kPhone = 187, kCase = 188, kRegular = 189;
  // mainMaskFieldCount: the fields searched when the text names none.
  QVTSearchEntry(QWidget* dialog, ReportParamFields& fields, std::int32_t mainMaskFieldCount);
  int OnCommand(int command) override;
  void CollectKeys(std::vector<PaneKey>& keys) const override;
  int Validate() override;
  void WriteParams(ReportParams& params) override;
  const SearchParams& Params() const { return params_; }

 protected:
  InsertFormat Format() const override { return InsertFormat::kSearch; }

 private:
  SearchParams params_;
  std::int32_t mainMaskFieldCount_;
};

class QVT_REPORT_PARAMS_API QVTSortFieldEntry : public QVTReportEntry {
 public:
  QVTSortFieldEntry(QWidget* dialog, ReportParamFields& fields);
  int OnCommand(int command) override;
  int Validate() override;
  void WriteParams(ReportParams& params) override;

 protected:
  InsertFormat Format() const override { return InsertFormat::kAppend; }

 private:
  std::int32_t sortField_ = 0;
};

// A field-list pane whose lists are kept in ten slots of a file per application
// (136 "SPEIC" saves, 141 "LADEN" loads).
class QVT_REPORT_PARAMS_API QVTLoadSaveEntry : public QVTReportEntry {
 public:
  static constexpr int kSave = 136, kLoad = 141;
  // slotFileBase: the application's name; the pane's extension is appended.
  QVTLoadSaveEntry(QWidget* dialog, ReportParamFields& fields, const char* label, std::string slotFileBase);
  int OnCommand(int command) override;
  void CollectKeys(std::vector<PaneKey>& keys) const override;
  int Validate() override;
  void WriteParams(ReportParams& params) override;
  virtual const char* ListFileExtension() const = 0;
  virtual int ParseList();
  const FieldList& List() const { return list_; }
  // The path of the pane's slot file in the user's folder.
  std::string SlotFilePath() const;

 protected:
  InsertFormat Format() const override { return InsertFormat::kList; }
  virtual bool LabelList() const { return false; }
  FieldList list_;

 private:
  std::string slotFileBase_;
};

class QVT_REPORT_PARAMS_API QVTEtikettEntry : public QVTLoadSaveEntry {
 public:
  static constexpr int kFormFeed = 168, kOem = 204;
  QVTEtikettEntry(QWidget* dialog, ReportParamFields& fields, std::string slotFileBase);
  int OnCommand(int command) override;
  void CollectKeys(std::vector<PaneKey>& keys) const override;
  void WriteParams(ReportParams& params) override;
  const char* ListFileExtension() const override { return ".ET"; }

 protected:
  bool LabelList() const override { return true; }

 private:
  bool formFeed_ = false;
  bool oem_ = false;
};

class QVT_REPORT_PARAMS_API QVTSortFormEntry : public QVTLoadSaveEntry {
 public:
  static constexpr int kDescending = 200;
  QVTSortFormEntry(QWidget* dialog, ReportParamFields& fields, std::string slotFileBase);
  int OnCommand(int command) override;
  void CollectKeys(std::vector<PaneKey>& keys) const override;
  // An empty list keeps the run from starting, without a message.
  int Validate() override;
  void WriteParams(ReportParams& params) override;
  const char* ListFileExtension() const override { return ".SO"; }

 private:
  bool descending_ = false;
};

class QVT_REPORT_PARAMS_API QVTScrEditEntry : public QVTLoadSaveEntry {
 public:
  QVTScrEditEntry(QWidget* dialog, ReportParamFields& fields, std::string slotFileBase);
  const char* ListFileExtension() const override { return ".BR"; }
  // An empty list is refused with a message ("Ungültige Ausgabefelder").
  int ParseList() override;
};

class QVTOutFileDlg;

// The data output's field list; 199 "FORMAT" shows the program's data output settings.
class QVT_REPORT_PARAMS_API QVTDataOutEntry : public QVTLoadSaveEntry {
 public:
  static constexpr int kFormat = 199;
  QVTDataOutEntry(QWidget* dialog, ReportParamFields& fields, std::string slotFileBase, QVTOutFileDlg& settings);
  int OnCommand(int command) override;
  void CollectKeys(std::vector<PaneKey>& keys) const override;
  void WriteParams(ReportParams& params) override;
  const char* ListFileExtension() const override { return ".FO"; }

 private:
  QVTOutFileDlg& settings_;
};

class QVT_REPORT_PARAMS_API QVTGlobAendEntry : public QVTReportEntry {
 public:
  QVTGlobAendEntry(QWidget* dialog, ReportParamFields& fields);
  int OnCommand(int command) override;
  int Validate() override;
  void WriteParams(ReportParams& params) override;
  const ChangeParams& Params() const { return params_; }

 protected:
  InsertFormat Format() const override { return InsertFormat::kChange; }

 private:
  void Apply();
  ChangeParams params_;
};

// The month (dayPane false) or the day of the date filter; workingDate "%d.%m.%Y".
class QVT_REPORT_PARAMS_API QVTDateEntry : public QVTReportEntry {
 public:
  QVTDateEntry(QWidget* dialog, ReportParamFields& fields, bool dayPane, const std::string& workingDate,
               std::string dateField);
  int OnCommand(int command) override;
  int Validate() override;
  void WriteParams(ReportParams& params) override;
  const std::string& Kept() const { return kept_; }

 protected:
  InsertFormat Format() const override { return day_ ? InsertFormat::kAppend : InsertFormat::kNone; }

 private:
  int Take();
  bool day_;
  std::string dateField_;
  std::string kept_;
};

class QVTCheckCtrl;

// The functions of the update rule as a check list over the mask area; the user names one
// by number or symbol to toggle it.
class QVT_REPORT_PARAMS_API QVTUpdateEntry : public QVTReportEntry {
 public:
  struct Function {
    int kind = 0;  // 1: a group, listed at level 0
    std::string name;
    std::string symbol;
  };
  static constexpr int kUp = 103, kUpAlt = 121, kDown = 104, kDownAlt = 115;
  // The check list is a child of the dialog over maskArea.
  QVTUpdateEntry(QWidget* dialog, ReportParamFields& fields, const std::vector<Function>& functions,
                 const QRect& maskArea);
  int OnCommand(int command) override;
  void WriteParams(ReportParams& params) override;
  QVTCheckCtrl& CheckList() { return *checks_; }

 protected:
  InsertFormat Format() const override { return InsertFormat::kNone; }
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void ToggleFunction();
  QVTCheckCtrl* checks_;
  std::vector<std::string> symbols_;
};
