// The form operations scripts reach through the main frame (call-backs 2301-2305): 2301
// makes a form from the request's texts (form name, title, parameter record, output
// file), the calling application and the preview value the script gave, and hands it back
// in the request (none, with the error shown as message 0, when it cannot be made); 2302
// finishes and deletes it; 2303 prepares spooling (spool name, number); 2304 ends the
// spool job; 2305 outputs the request's group kind. The form's cancel (the preview closed)
// and its errors answer -1 and are shown, never thrown into the frame.
//
// Threads: the GUI thread.
#pragma once

#include <cstdint>

#include "Qvt/mainframe/frame_jobs.h"
#include "Qvt/program/export.h"
#include "platform/files/profile.h"

// request.app is the calling application, request.preview the script's page view.
QVT_PROGRAM_API std::intptr_t ScriptFormCall(int code, FormRequest& request, const platform::Profile& profile);
