// The host of the precompiled test-framework header that the test programs share.
int main() { return 0; }
