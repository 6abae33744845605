#include "platform/window/icon_letters.h"

#include <QRectF>
#include <initializer_list>

namespace qvtwin {

namespace {

// One step of drawing a letter over the 4 x 6 box.
struct Step {
  enum Kind : char {
    kMove,   // to (x, y)
    kLine,   // to (x, y)
    kArc,    // along the ellipse in the rectangle (x, y, w, h) from angle `from` by `turn`,
             // joined to the pen by a line
    kNewArc  // the same arc, starting a new stroke
  };
  Kind kind;
  qreal x, y, w = 0, h = 0, from = 0, turn = 0;
};

using Letter = std::initializer_list<Step>;
constexpr Step M(qreal x, qreal y) { return {Step::kMove, x, y}; }
constexpr Step L(qreal x, qreal y) { return {Step::kLine, x, y}; }
// Angles in degrees, counter-clockwise from three o'clock, as QPainterPath takes them.
constexpr Step A(qreal x, qreal y, qreal w, qreal h, qreal from, qreal turn) {
  return {Step::kArc, x, y, w, h, from, turn};
}
constexpr Step O(qreal x, qreal y, qreal w, qreal h, qreal from, qreal turn) {
  return {Step::kNewArc, x, y, w, h, from, turn};
}

const Letter kLetters[26] = {
    {M(0, 6), L(2, 0), L(4, 6), M(0.7, 4), L(3.3, 4)},                                               // A
    {M(0, 3), L(2.5, 3), A(1, 3, 3, 3, 90, -180), L(0, 6), L(0, 0), L(2.3, 0), A(1, 0, 2.6, 3, 90, -180)},  // B
    {O(0, 0, 4, 6, 40, 280)},                                                                        // C
    {M(0, 0), L(0, 6), L(1, 6), A(-2, 0, 6, 6, 270, 180), L(0, 0)},                                  // D
    {M(4, 0), L(0, 0), L(0, 6), L(4, 6), M(0, 3), L(3, 3)},                                          // E
    {M(4, 0), L(0, 0), L(0, 6), M(0, 3), L(3, 3)},                                                   // F
    {O(0, 0, 4, 6, 40, 280), L(4, 3.4), L(2.2, 3.4)},                                                // G
    {M(0, 0), L(0, 6), M(4, 0), L(4, 6), M(0, 3), L(4, 3)},                                          // H
    {M(2, 0), L(2, 6), M(1, 0), L(3, 0), M(1, 6), L(3, 6)},                                          // I
    {M(4, 0), L(4, 4), A(0, 2, 4, 4, 0, -180)},                                                      // J
    {M(0, 0), L(0, 6), M(4, 0), L(0, 4), M(1.4, 2.8), L(4, 6)},                                      // K
    {M(0, 0), L(0, 6), L(4, 6)},                                                                     // L
    {M(0, 6), L(0, 0), L(2, 4), L(4, 0), L(4, 6)},                                                   // M
    {M(0, 6), L(0, 0), L(4, 6), L(4, 0)},                                                            // N
    {O(0, 0, 4, 6, 0, 360)},                                                                         // O
    {M(0, 6), L(0, 0), L(2.5, 0), A(1, 0, 3, 3, 90, -180), L(0, 3)},                                 // P
    {O(0, 0, 4, 6, 0, 360), M(2.4, 4.4), L(4.2, 6.4)},                                               // Q
    {M(0, 6), L(0, 0), L(2.5, 0), A(1, 0, 3, 3, 90, -180), L(0, 3), M(2, 3), L(4, 6)},               // R
    {O(0, 0, 4, 3, 20, 250), A(0, 3, 4, 3, 90, -250)},                                               // S
    {M(0, 0), L(4, 0), M(2, 0), L(2, 6)},                                                            // T
    {M(0, 0), L(0, 4), A(0, 2, 4, 4, 180, 180), L(4, 0)},                                            // U
    {M(0, 0), L(2, 6), L(4, 0)},                                                                     // V
    {M(0, 0), L(1, 6), L(2, 2), L(3, 6), L(4, 0)},                                                   // W
    {M(0, 0), L(4, 6), M(4, 0), L(0, 6)},                                                            // X
    {M(0, 0), L(2, 3), L(4, 0), M(2, 3), L(2, 6)},                                                   // Y
    {M(0, 0), L(4, 0), L(0, 6), L(4, 6)},                                                            // Z
};

}  // namespace

QPainterPath IconLetterStrokes(char letter) {
  QPainterPath path;
  if (letter < 'A' || letter > 'Z') return path;
  for (const Step& step : kLetters[letter - 'A']) {
    switch (step.kind) {
      case Step::kMove:
        path.moveTo(step.x, step.y);
        break;
      case Step::kLine:
        path.lineTo(step.x, step.y);
        break;
      case Step::kNewArc:
        path.arcMoveTo(QRectF(step.x, step.y, step.w, step.h), step.from);
        [[fallthrough]];
      case Step::kArc:
        path.arcTo(QRectF(step.x, step.y, step.w, step.h), step.from, step.turn);
        break;
    }
  }
  return path;
}

}  // namespace qvtwin
