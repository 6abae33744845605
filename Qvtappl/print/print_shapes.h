// CPrintLabel, a designer annotation with a comment, and CPrintLine, a straight line.
//
// Stored parts after the item part (print_item.h), framed in text mode by the block name:
//   CPrintLabel  comment, reserved 1
//   CPrintLine   pen width, colour, start point, end point, reserved 0, 0, "", ""
#pragma once

#include <cstdint>

#include "Qvtappl/print/print_item.h"

class QVTAPPL_API CPrintLabel : public CPrintItem {
 public:
  QVT_STORED_CLASS(CPrintLabel)

  CPrintLabel();
  CPrintLabel(const CPrintLabel& other) = default;
  CPrintLabel& operator=(const CPrintLabel& other) = default;
  ~CPrintLabel() override;

  void serialize(persistent_store& store, direction dir) override;
  const char* StandardSymbol() const override;  // "zzlabel"
  const char* ItemName() const override;        // "Label"
  // The comment (or the symbol) in 8-point "MS Sans Serif".
  void CalcSize(qvtdraw::Dc& dc) override;
  // Only in the designer with comments on, never when printing.
  int Draw(GDICache& cache) override;
  // Only while comments are on.
  CPrintItem* Hit(const CPoint& point) override;

  const CString& GetComment() const { return comment_; }
  void SetComment(const CString& text) { comment_ = text; }

  // Whether the designer shows and hits labels: one process-wide switch, off at start.
  static void CommentOn();
  static void CommentOff();
  static bool Comment();

 private:
  CString comment_;
};

class QVTAPPL_API CPrintLine : public CPrintItem {
 public:
  QVT_STORED_CLASS(CPrintLine)

  CPrintLine();
  CPrintLine(const CPrintLine& other) = default;
  CPrintLine& operator=(const CPrintLine& other) = default;
  ~CPrintLine() override;

  void serialize(persistent_store& store, direction dir) override;
  const char* StandardSymbol() const override;  // "zzline"
  const char* ItemName() const override;        // "Linie"
  int Draw(GDICache& cache) override;
  // Near the bounds and on the line to an eighth of its extent.
  CPrintItem* Hit(const CPoint& point) override;
  // 2 within 25 units of either end, else 0.
  int IsSizeable(const CPoint& point) override;
  void Shift(std::int32_t dx, std::int32_t dy) override;
  bool FitToGroupRect(const CRect& rect) override;
  void ChangeMapMode(int from, int to) override;

  std::int32_t GetPenWidth() const { return penWidth_; }
  void SetPenWidth(std::int32_t width) { penWidth_ = width; }
  RGBCOLOR GetColor() const { return color_; }
  void SetColor(RGBCOLOR color) { color_ = color; }
  const CPoint& GetStart() const { return start_; }
  const CPoint& GetEnd() const { return end_; }
  void SetPoints(const CPoint& start, const CPoint& end) {
    start_ = start;
    end_ = end;
  }

 private:
  std::int32_t penWidth_ = 1;
  RGBCOLOR color_ = 0;
  CPoint start_;
  CPoint end_;
};
