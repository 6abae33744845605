// The dialogs with which a host asks for the parameters of a maintenance operation. The
// host shows one modally; after "Start" (result kIdOk) it reads the public fields (1252
// texts) and calls the matching export. Each dialog opens with "Start" disabled and the
// focus in field 1003.
//  - CRivoDlg (130): the table, the Rivo file, the symbol files and the three switches of
//    RivoInEx;
//  - RivoOutDlg (133): the table and the Rivo file of RivoOut;
//  - IDXReorgDlg (134), CReorgDlg (135): the table of IndexReorg and FileReorg;
//  - SSeqImpDlg (143): the import description of seqimport.
// With a table field, "Start" is enabled while the field holds more than one character,
// and ".." 1013 takes the short name of a table chosen in the table chooser. The file
// pickers put the chosen path into their field; they leave the process's current folder
// as it is. Qt header; GUI thread only.
#pragma once

#include <QString>
#include <string>

#include "maintenance/ui/export.h"
#include "platform/window/dialog.h"

class QGridLayout;

namespace qvtserv {

inline constexpr int kTableField = 1003;
inline constexpr int kChooseTable = 1013;

// The common frame: labelled fields with their ".." buttons, "Start" and "Abbrechen".
class QVTSERV_UI_API MaintenanceDialog : public qvtwin::Dialog {
 protected:
  MaintenanceDialog(int template_id, const char* caption, QWidget* parent);
  void AddField(const char* label, int field, int button);
  void AddCheck(const char* label, int id);
  void AddStartAndCancel();
  bool Checked(int id) const;
  // Shows the file-open (save: file-save) dialog starting at the field's text; true and
  // the path in the field after "OK".
  bool PickFile(int field, const QString& filter, bool save);
  // Shows the table chooser; true and the table's short name in field 1003 after "OK".
  bool PickTable();

  void OnInitDialog() override;
  // Whether "Start" is enabled for the text now in field 1003.
  virtual bool StartAllowed(const std::string& tableText) const { return tableText.size() > 1; }

 private:
  QGridLayout* grid_;
  int rows_ = 0;
};

class QVTSERV_UI_API CRivoDlg final : public MaintenanceDialog {
 public:
  explicit CRivoDlg(QWidget* parent = nullptr);

  std::string extended_symbol_file;  // 1006
  std::string rivo_file;             // 1004
  std::string symbol_file;           // 1005
  std::string table;                 // 1003
  int keep_positions = 0;            // 1021
  int one_transaction = 0;           // 1022
  int convert_character_set = 0;     // 1048
  std::string text_symbol_file;      // 1069

 protected:
  void OnCommand(int id) override;
  void OnOK() override;
};

class QVTSERV_UI_API RivoOutDlg final : public MaintenanceDialog {
 public:
  explicit RivoOutDlg(QWidget* parent = nullptr);

  std::string rivo_file;  // 1004
  std::string table;      // 1003

 protected:
  void OnCommand(int id) override;
  void OnOK() override;
};

// The dialogs of the two reorganisations: only the table.
class QVTSERV_UI_API TableOnlyDlg : public MaintenanceDialog {
 public:
  std::string table;  // 1003

 protected:
  TableOnlyDlg(int template_id, const char* caption, QWidget* parent);
  void OnCommand(int id) override;
  void OnOK() override;
};

class QVTSERV_UI_API IDXReorgDlg final : public TableOnlyDlg {
 public:
  explicit IDXReorgDlg(QWidget* parent = nullptr);
};

class QVTSERV_UI_API CReorgDlg final : public TableOnlyDlg {
 public:
  explicit CReorgDlg(QWidget* parent = nullptr);
};

class QVTSERV_UI_API SSeqImpDlg final : public MaintenanceDialog {
 public:
  explicit SSeqImpDlg(QWidget* parent = nullptr);

  std::string description_file;  // 1003

 protected:
  bool StartAllowed(const std::string& text) const override { return !text.empty(); }
  void OnCommand(int id) override;
  void OnOK() override;
};

}  // namespace qvtserv
