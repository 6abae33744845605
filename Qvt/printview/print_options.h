// The page range, copies and order of printing a form's page file: from the preview's
// "Druckoptionen" to the spool print dialog.
#pragma once

struct PrintOptions {
  int firstPage = 1;
  int lastPage = 0;  // 0: to the end
  int copies = 1;
  bool reverseOrder = false;
};
