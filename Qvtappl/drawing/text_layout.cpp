// Line layout of formatted texts.
#include "Qvtappl/drawing/text_layout.h"

#include "Qvtappl/print/barcode.h"

// Turns text into lines that fit a width and places characters inside them. The caller's measure
// function supplies the widths, so the same code serves any font. A paragraph is first broken at
// blanks; a line that is still too wide can then be clipped, and a narrower one gets per-character
// advances that spread it out. The functions share no state and work on copies, so they can be
// called in any order.
std::vector<CString> WordBreakLines(const CString& paragraph, std::int32_t width,
                                    const TextMeasure& measure) {
  std::vector<CString> lines;
  CString rest = paragraph;
  while (!rest.empty()) {
    CString line = rest;
    CString removed;
    while (measure(line) > width) {
      const std::size_t blank = line.find_last_of(' ');
      // Without a blank nothing more can come off, so the line is accepted too wide. Otherwise at
      // least one blank is consumed, so rest shrinks and the outer loop ends.
      if (blank == CString::npos) break;
      const CString word = line.substr(blank + 1);
      // Words come off last to first, so each goes in front: from "a b c" first "c", then "b c".
      removed = removed.empty() ? word : word + " " + removed;
      line.erase(blank);
    }
    lines.push_back(line);
    rest = removed;
  }
  return lines;
}

CString ClipLine(const CString& line, std::int32_t width, std::uint32_t alignment,
                 const TextMeasure& measure) {
  CString clipped = line;
  bool fromEnd = true;
  // The empty test ends the loop even if a negative width can never be met.
  while (!clipped.empty() && measure(clipped) > width) {
    switch (alignment & 7) {
      case 2:
        clipped.erase(0, 1);
        break;
      case 6:
        // Centred "abcd" becomes "abc", then "bc", so the middle stays in place.
        if (fromEnd) {
          clipped.pop_back();
        } else {
          clipped.erase(0, 1);
        }
        fromEnd = !fromEnd;
        break;
      default:
        clipped.pop_back();
        break;
    }
  }
  return clipped;
}

// Whole passes over the line are added at once, so that a damaged width far beyond the
// text does not walk the line millions of times; the last pass is walked.
std::vector<std::int32_t> JustifyAdvances(const CString& line, std::int32_t width,
                                          const TextMeasure& measure) {
  std::vector<std::int32_t> advances;
  if (line.empty()) return advances;
  std::int64_t sum = 0;
  for (char c : line) {
    advances.push_back(measure(CString(1, c)));
    sum += advances.back();
  }
  // Nothing is left to distribute, so the caller gets no advances rather than the natural ones.
  if (sum >= width) return {};
  std::int64_t perPass = 0;
  for (char c : line) perPass += c == ' ' ? 2 : 1;
  // The division rounds down, so whole passes cannot exceed width. Three characters "a b" of 5
  // each in width 24: sum 15, perPass 4, 2 passes give 7, 9, 7, and the walk below adds the
  // missing 1 to the first.
  const std::int64_t passes = (width - sum) / perPass;
  if (passes > 0) {
    for (std::size_t i = 0; i < line.size(); ++i) {
      advances[i] += static_cast<std::int32_t>(passes * (line[i] == ' ' ? 2 : 1));
    }
    sum += passes * perPass;
  }
  for (std::size_t i = 0; i < line.size() && sum < width; ++i) {
    const std::int32_t gain = line[i] == ' ' ? 2 : 1;
    // A blank gains 2 even when only 1 is missing, so the sum can end one above width.
    advances[i] += gain;
    sum += gain;
  }
  return advances;
}

CPoint RotateByDegrees(std::int32_t x, std::int32_t y, double degrees) {
  return RotatePoint(x, y, degrees * 0.017453292519943295);
}
