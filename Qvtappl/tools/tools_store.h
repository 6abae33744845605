// Object-store operators for the tools layer's value types, one value per call:
//   value      binary mode                               text mode
//   CString    as an SString: int32 length n, n bytes     a line with n, the n bytes as
//              and a zero byte (nothing for n = 0)        they stand, a line feed
//   CPoint     x, y as int32                               one line each
//   CSize      cx, cy as int32                             one line each
//   CRect      left, top, right, bottom as int32           one line each
//   RGBCOLOR   the colour word as int32                    one line, signed decimal
// Reading gives back exactly what was written; errors are the store's (persistent_stream.h).
#pragma once

#include "Qvtappl/export.h"
#include "Qvtappl/tools/tools_geometry.h"
#include "Qvtappl/tools/tools_string.h"
#include "Qvtcom/store/persistent_file.h"
#include "Qvtcom/store/persistent_store.h"

// The object store over a file stream, under the name the documents' code uses.
using persistent_CFile = persistent_file;

QVTAPPL_API persistent_store& operator<<(persistent_store& store, const CString& value);
QVTAPPL_API persistent_store& operator>>(persistent_store& store, CString& value);
QVTAPPL_API persistent_store& operator<<(persistent_store& store, const CPoint& value);
QVTAPPL_API persistent_store& operator>>(persistent_store& store, CPoint& value);
QVTAPPL_API persistent_store& operator<<(persistent_store& store, const CSize& value);
QVTAPPL_API persistent_store& operator>>(persistent_store& store, CSize& value);
QVTAPPL_API persistent_store& operator<<(persistent_store& store, const CRect& value);
QVTAPPL_API persistent_store& operator>>(persistent_store& store, CRect& value);

// RGBCOLOR is an integer type, so its operators carry a name of their own.
QVTAPPL_API void StoreColor(persistent_store& store, RGBCOLOR value);
QVTAPPL_API RGBCOLOR LoadColor(persistent_store& store);
