// The call-back codes of the print preview and its tool bar.
#pragma once

inline constexpr int kViewPageFile = 1;        // first: the page file path (const char*)
inline constexpr int kViewDocumentComplete = 2;
inline constexpr int kViewPageAdded = 4;       // first, second: width, height
inline constexpr int kViewPrint = 6;           // first: PrintOptions*
inline constexpr int kViewNextPage = 7;
inline constexpr int kViewPreviousPage = 8;
inline constexpr int kViewZoomIn = 9;          // 1: the largest zoom is reached
inline constexpr int kViewZoomOut = 10;        // 1: the smallest zoom is reached
inline constexpr int kViewClose = 11;
inline constexpr int kViewCurrentPage = 12;    // the current page (0 without page file)
inline constexpr int kViewScrollDown = 13;
inline constexpr int kViewScrollUp = 14;
inline constexpr int kViewScrollRight = 15;
inline constexpr int kViewScrollLeft = 16;
inline constexpr int kViewLastPage = 17;
inline constexpr int kViewFirstPage = 18;
inline constexpr int kViewCreate = 2200;

inline constexpr int kToolDocumentComplete = 2;
inline constexpr int kToolPageCount = 4;  // first: the count
