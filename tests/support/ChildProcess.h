#ifndef TESTS_SUPPORT_CHILDPROCESS_H
#define TESTS_SUPPORT_CHILDPROCESS_H

// Ends the child process of a death test (EXPECT_EXIT) with iStatus. A child started again ("threadsafe" style) was
// given a user folder of its own by the test program's start, and ends with no test program's end to remove it: it
// is removed here (tests/support/TestMain.cpp). A child forked without starting again leaves its parent's alone.
[[noreturn]] void EndChildProcess(int iStatus);

#endif // TESTS_SUPPORT_CHILDPROCESS_H
