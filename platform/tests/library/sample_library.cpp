// A tiny library for the loading tests: built as libQvtSample.so beside the test
// binary and found there by its system name "QVTSAMPLE.DLL".
extern "C" __attribute__((visibility("default"))) int QvtSampleAdd(int a, int b) { return a + b; }
