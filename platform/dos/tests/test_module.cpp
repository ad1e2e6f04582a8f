// A small loadable module with two exports by name.
extern "C" int TESTPROC(void) {
    return 42;
}
extern "C" int SECOND(void) {
    return 7;
}
