#ifndef TESTS_SUPPORT_CHILDPROCESS_H
#define TESTS_SUPPORT_CHILDPROCESS_H

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "sdk/storage/Paths.h"

// Ends the child process of a death test (EXPECT_EXIT) with iStatus. The child was given a user folder of its own
// by the test program's start, and ends with no test program's end to remove it.
[[noreturn]] inline void EndChildProcess(int iStatus) {
  std::error_code ec;
  std::filesystem::remove_all(lw::GetUserRoot(), ec);
  std::_Exit(iStatus);
}

#endif // TESTS_SUPPORT_CHILDPROCESS_H
