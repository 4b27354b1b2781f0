#pragma once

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

}  // namespace sanitizer_exit
