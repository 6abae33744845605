// The text extensions of a field by name: formula, plausibility range (whole and split at
// its backslash), preset, group, reference symbol, ifdef condition and comment. A view over
// one DField (dfield.h), which keeps the texts in its extension list under the
// field-storage lock; the view holds nothing of its own and lives no longer than the field.
//
// Setting follows DField::SetStringExtension: a null text changes nothing, an empty text
// empties an existing node, another text creates the node when missing; the text set is
// answered.
#pragma once

#include "Qvtappl/export.h"
#include "Qvtappl/tools/tools_string.h"

class DField;

// Reading the texts.
class QVTAPPL_API FieldTextsView {
 public:
  explicit FieldTextsView(const DField& field) : field_(field) {}

  CString GetCalc() const;
  CString GetPl() const;
  // The plausibility text split at its first backslash: the part before, the part after
  // (empty without a backslash).
  CString GetPlMin() const;
  CString GetPlMax() const;
  CString GetPreset() const;
  CString GetGroup() const;
  bool GroupExists() const;
  CString GetVerweisSymbol() const;
  CString GetIfDef() const;
  bool IfDefExists() const;
  CString GetComment() const;

 private:
  const DField& field_;
};

// Reading and setting the texts.
class QVTAPPL_API FieldTexts : public FieldTextsView {
 public:
  explicit FieldTexts(DField& field) : FieldTextsView(field), field_(field) {}

  CString SetCalc(const char* text) const;
  CString SetCalc(const CString& text) const { return SetCalc(text.c_str()); }
  CString SetPl(const char* text) const;
  CString SetPl(const CString& text) const { return SetPl(text.c_str()); }
  // Store "min\max" with the current other bound, or the empty text when both are empty;
  // the stored text is also left in the argument.
  void SetPlMin(CString& minimum) const;
  void SetPlMax(CString& maximum) const;
  CString SetPreset(const char* text) const;
  CString SetPreset(const CString& text) const { return SetPreset(text.c_str()); }
  CString SetGroup(const char* text) const;
  CString SetGroup(const CString& text) const { return SetGroup(text.c_str()); }
  CString SetVerweisSymbol(const char* text) const;
  CString SetVerweisSymbol(const CString& text) const { return SetVerweisSymbol(text.c_str()); }
  CString SetIfDef(const char* text) const;
  CString SetIfDef(const CString& text) const { return SetIfDef(text.c_str()); }
  CString SetComment(const char* text) const;
  CString SetComment(const CString& text) const { return SetComment(text.c_str()); }

 private:
  DField& field_;
};
