// Hit tests of the design canvas as pure functions over the document: the object under
// a point and the size handle an item offers there (CheckSizeRect codes, size_handles.h).
#pragma once

#include "Qvtappl/forms/print_doc.h"

// The first item of the first group (in document order) whose own hit test answers,
// else the group whose title the point lies in; null when nothing is there.
CPrintItem* HitObject(const QVTPrintDoc& doc, const CPoint& point);
// The handle code of the item at the point: 0 not sizeable, 2 a line's end, else the
// CheckSizeRect code of pictures and formatted texts (handles of 50 units).
int HandleCode(CPrintItem& item, const CPoint& point);
