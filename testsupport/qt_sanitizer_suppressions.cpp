// ThreadSanitizer and Qt: the distribution's Qt is not instrumented, so the sanitizer
// cannot see how Qt's own threads (its thread pool: a dialog's start, the raster engine's
// parallel fills of a large widget) hand memory to each other, and reports those
// hand-overs as races. Memory that Qt allocates, frees and copies is therefore left out of
// the reports of every window thread test program; every access made by our own code (and
// the run time's) is still checked.
extern "C" __attribute__((visibility("default"))) const char* __tsan_default_suppressions() {
  return "called_from_lib:libQt6Core.so.6\n"
         "called_from_lib:libQt6Gui.so.6\n"
         "called_from_lib:libQt6Widgets.so.6\n";
}
