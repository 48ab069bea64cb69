// A module for the loader's tests: one function with a known result.
extern "C" int RvxTestAnswer() { return 42; }
