// A running application's own answers to what its window asks.
#include "Qvt/app/app_window_questions.h"

#include "Qvt/app/qvt_app.h"

bool AppWindowQuestions::IsChanged() const { return app_.State().IsChanged(); }

int AppWindowQuestions::CanClose(int quiet) { return app_.Closing().Answer(quiet); }

bool AppWindowQuestions::ClosesOnRequest() const { return app_.Links().Window() != nullptr; }
