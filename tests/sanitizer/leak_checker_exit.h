#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace sanitizer_exit {

// With several sanitizer-built processes at work at once, LeakSanitizer's stop-the-world tracer
// sometimes crashes at a program's exit (a fault of the runtime, google/sanitizers#1353) and replaces
// the program's exit status with its own. That says nothing about the program, and no leak was
// reported; a leak report or any other sanitizer error on `err` (the program's standard error) still
// counts against it.
inline bool OnlyTheLeakCheckerItselfFailed(std::string_view err) {
  const auto has = [err](std::string_view text) { return err.find(text) != std::string_view::npos; };
  return has("Tracer caught signal") && has("LeakSanitizer has encountered a fatal error") &&
         !has("detected memory leaks") && !has("ERROR: AddressSanitizer") && !has("runtime error:");
}

// The program exited with status 0, or with one that only the leak checker's own crash gave; then what
// the tracer said is printed, so that the allowance never passes unseen. A failure shows `err`.
inline ::testing::AssertionResult ExitStatusIsZero(int status, std::string_view err) {
  if (status == 0) {
    return ::testing::AssertionSuccess();
  }
  if (OnlyTheLeakCheckerItselfFailed(err)) {
    std::printf("note: the leak checker's own tracer crashed at exit:\n%.*s", static_cast<int>(err.size()),
                err.data());
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "exit status " << status << "\n" << std::string(err);
}

}  // namespace sanitizer_exit
