/*
 * Shows the main window and opens the file named beforehand in it; without a main frame the call
 * does nothing.
 */
#include "Morv/program/remote_doc.h"

#include "Morv/program/doc_window.h"
#include "Morv/program/morv_program.h"

namespace morvprog {

short CMorvRemoteDoc::Edit() {
  CMorvMainFrame* frame = program_.Frame();
  if (frame == nullptr) return 0;
  frame->showNormal();
  frame->update();
  if (DocWindow* window = program_.OpenDocumentFile(docName_); window != nullptr) window->update();
  return 0;
}

}  // namespace morvprog
