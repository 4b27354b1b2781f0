/*
 * Runs a program as a forked child through execve, with its standard output and standard error
 * sent to files truncated at start and an environment made of this process's entries with the
 * given names replaced. Running polls waitpid without blocking and stores the wait status in
 * status_ and the reaping in reaped_. Signal, Wait and the destructor all rely on that flag, so no
 * signal goes to a process already reaped. Output and Errors reread the whole file on each call,
 * so a test can read them while the child still runs. Catches reads a process's caught-signal mask
 * from /proc.
 */
#include "tests/termination/child_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

// The parent's environment, copied before the fork into the child's.
extern char** environ;

namespace termination_test {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::map<std::string, std::string>& environment,
                           const std::string& outputFile, const std::string& errorFile)
    : outputFile_(outputFile), errorFile_(errorFile) {
  // Everything the child needs is made before the fork: after it only async-signal-safe calls.
  std::vector<std::string> env;
  // An entry is dropped when its name, the text before the first '=', is overridden. For example,
  // HOME=/old is skipped and HOME=<new> is appended below, so each name appears once.
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text(*entry);
    if (environment.count(text.substr(0, text.find('='))) == 0) {
      env.push_back(text);
    }
  }
  for (const auto& [name, value] : environment) {
    env.push_back(name + "=" + value);
  }
  // These pointers point into env and args. Neither vector changes after this, so the pointers
  // stay valid through execve.
  std::vector<char*> envp;
  for (std::string& text : env) {
    envp.push_back(text.data());
  }
  envp.push_back(nullptr);
  std::vector<std::string> args{program};
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& text : args) {
    argv.push_back(text.data());
  }
  argv.push_back(nullptr);
  // close-on-exec keeps these descriptors out of the exec'd program. The copies dup2 makes on 1
  // and 2 do not carry the flag, so only standard output and standard error reach it.
  const int out = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const int err = ::open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  // Without both files there is no fork: pid_ stays -1, Started is false, and Wait returns -1.
  if (out < 0 || err < 0) {
    ::close(out);
    ::close(err);
    return;
  }
  // If exec fails, the child ends with status 127. A failed fork leaves pid_ at -1.
  pid_ = ::fork();
  if (pid_ == 0) {
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(out);
  ::close(err);
}

// Running reaps a child that has already ended. Only a live one is killed, then reaped by Wait.
ChildProcess::~ChildProcess() {
  if (pid_ > 0 && Running()) {
    ::kill(pid_, SIGKILL);
    Wait();
  }
}

// After reaping, the pid may belong to another process, so no signal is sent.
void ChildProcess::Signal(int signal) const {
  if (pid_ > 0 && !reaped_) {
    ::kill(pid_, signal);
  }
}

namespace {

std::string Read(const std::string& path) {
  std::ifstream file(path);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace

std::string ChildProcess::Output() const {
  return Read(outputFile_);
}

std::string ChildProcess::Errors() const {
  return Read(errorFile_);
}

// waitpid with WNOHANG returns pid_ only once the child has ended, and fills status_ at that
// moment.
bool ChildProcess::Running() {
  if (pid_ <= 0 || reaped_) {
    return false;
  }
  if (::waitpid(pid_, &status_, WNOHANG) == pid_) {
    reaped_ = true;
    return false;
  }
  return true;
}

// Polls Running every 10 ms. The result is the raw wait status, to be decoded with WIFEXITED and
// WEXITSTATUS. It is -1 for a child never started or one killed for time.
int ChildProcess::Wait(std::chrono::seconds bound) {
  if (pid_ <= 0) {
    return -1;
  }
  const auto end = std::chrono::steady_clock::now() + bound;
  while (Running()) {
    if (std::chrono::steady_clock::now() > end) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status_, 0);
      reaped_ = true;
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return status_;
}

// SigCgt is a hexadecimal mask, with bit n-1 set when signal n has a handler; SIGTERM, 15, is bit
// 14. The 7 skipped characters are "SigCgt:", and strtoull skips the spaces after it. A missing
// file or line gives false.
bool Catches(pid_t pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("SigCgt:", 0) == 0) {
      const unsigned long long mask = std::strtoull(line.c_str() + 7, nullptr, 16);
      return (mask >> (signal - 1)) & 1u;
    }
  }
  return false;
}

}  // namespace termination_test
