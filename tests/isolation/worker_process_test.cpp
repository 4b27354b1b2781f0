// The conversion engine running each job in a process of its own, with the shipped job program and the
// test build's one that crashes or hangs on request.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "components/i_ff_converter.h"
#include "engines/ffengine/ff_converter.h"
#include "engines/ffengine/worker_job.h"
#include "tests/convert_engine/engine_harness.h"
#include "tests/convert_engine/output_probe.h"
#include "tests/isolation/worker_folder.h"

// Declared so that NoJobProcessOutlivesTheProgram can copy this process's whole environment into
// the child it spawns, and add one variable to it.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

using isolation_test::ScopedEnv;

// A work folder with the job program, and an output folder in it.
class WorkFolder : public isolation_test::WorkerFolder {
 public:
  // The outputs of every test go into "out" under the work folder, and Hidden scans only that
  // folder, so it has to exist before any job is added.
  explicit WorkFolder(const std::string& program) : WorkerFolder(program) {
    fs::create_directory(Path() / "out");
  }
  std::string Work() const { return Folder(); }
  std::string Out(const std::string& name) const { return (Path() / "out" / name).string(); }
  // Hidden files of the output folder: unfinished outputs.
  std::vector<std::string> Hidden() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Path() / "out")) {
      // A name that starts with a dot is an output still being written. Finished outputs keep
      // their plain names, so after a batch this list must be empty whether the batch ended,
      // failed or was stopped.
      if (entry.path().filename().string().front() == '.') {
        names.push_back(entry.path().filename().string());
      }
    }
    return names;
  }
};

// The fixture name carries the length and the width, so each plan gets a file of its own. For
// example, Clip(1.0) asks for "clip1.000000_160.mkv", because std::to_string writes a double with
// six decimals.
const std::string& Clip(double seconds, int width = 160, int height = 120) {
  media_maker::ClipPlan plan;
  plan.width = width;
  plan.height = height;
  plan.seconds = seconds;
  return engine_harness::Fixture("clip" + std::to_string(seconds) + "_" + std::to_string(width) + ".mkv",
                                 plan);
}

// Every test uses this engine, set up with the folder's work path and the recording sink, so that
// failures can print sink.Log().
engine_harness::EnginePtr Engine(const WorkFolder& folder, engine_harness::RecordingSink* sink) {
  engine_harness::EnginePtr engine(NewFfConverter());
  CISetup setup{};
  engine_harness::SetField(setup.workFolder, folder.Work());
  setup.events = sink;
  engine->Configure(&setup);
  return engine;
}

// A finished output must open, hold exactly one video and one audio stream, and last the clip's
// length within 0.2 s.
void ExpectComplete(const std::string& path, double seconds) {
  const output_probe::FileFacts facts = output_probe::Probe(path);
  EXPECT_TRUE(facts.opened) << path;
  EXPECT_EQ(facts.videoStreams, 1) << path;
  EXPECT_EQ(facts.audioStreams, 1) << path;
  EXPECT_NEAR(facts.duration, seconds, 0.2) << path;
}

// The name becomes the test's suffix, and fault is the value put in KV_WORKER_FAULT for the faulty
// job program.
struct FaultCase {
  const char* name;
  const char* fault;
  const char* said;  // in the log and the failed job's reason
};

class WorkerFaultTest : public ::testing::TestWithParam<FaultCase> {};

// The expectations below tie the ":1" of the fault to the job at index 1 (two.mkv). Jobs 0 and 2
// must still finish with the same program.
TEST_P(WorkerFaultTest, CostsItsOwnJobOnlyAndLeavesNothingBehind) {
  const WorkFolder folder(KV_FAULTY_WORKER);
  const ScopedEnv fault("KV_WORKER_FAULT", GetParam().fault);
  // A five-second stall limit lets the Hang case end well inside the 60 s run, and it is the "5 s"
  // that case expects in the reason.
  const ScopedEnv stall("KESTRELVINE_STALL_SECONDS", "5");
  engine_harness::RecordingSink sink;
  engine_harness::EnginePtr engine = Engine(folder, &sink);
  const CIInput input = engine_harness::InputFor(Clip(1.0));
  // All three jobs convert the same one-second input; only their outputs differ.
  for (const char* name : {"one.mkv", "two.mkv", "three.mkv"}) {
    const CIOutput output = engine_harness::OutputFor(folder.Out(name), {});
    engine->AddJob(&output, &input);
  }
  const engine_harness::Outcome outcome = engine_harness::RunToEnd(*engine, 3, std::chrono::seconds(60));

  EXPECT_EQ(outcome.status, kConvertFinished) << "the batch goes on after the job";
  // Results come in job order, with 1 for a finished job and 0 for a failed one.
  EXPECT_EQ(outcome.results, (std::vector<int32_t>{1, 0, 1})) << sink.Log();
  ExpectComplete(folder.Out("one.mkv"), 1.0);
  ExpectComplete(folder.Out("three.mkv"), 1.0);
  EXPECT_FALSE(fs::exists(folder.Out("two.mkv")));
  // The streamed message runs only when the check fails, so front() is reached only when the list
  // is not empty.
  EXPECT_TRUE(folder.Hidden().empty()) << folder.Hidden().front();
  EXPECT_NE(sink.Log().find(GetParam().said), std::string::npos) << sink.Log();
  // The buffer is zeroed, so std::string(reason) still reads a terminated string if nothing is
  // written into it.
  char reason[256] = {};
  EXPECT_EQ(engine->GetJobFailure(1, reason, sizeof reason), kJobFailed);
  EXPECT_NE(std::string(reason).find(GetParam().said), std::string::npos) << reason;
}

// The lambda names the cases ".../Crash" and ".../Hang". On Linux, signal 6 is SIGABRT.
INSTANTIATE_TEST_SUITE_P(
    Faults, WorkerFaultTest,
    ::testing::Values(FaultCase{"Crash", "crash:1",
                                "the conversion process failed: it was ended by signal 6"},
                      FaultCase{"Hang", "hang:1", "the conversion stopped making progress for 5 s"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WorkerControlTest, PauseResumeAndStopReachTheProcessAtOnce) {
  const WorkFolder folder(KV_WORKER);
  engine_harness::RecordingSink sink;
  engine_harness::EnginePtr engine = Engine(folder, &sink);
  // A 20-second 640x360 clip with a slow preset keeps the job running while it is paused, resumed
  // and stopped.
  const CIInput input = engine_harness::InputFor(Clip(20.0, 640, 360));
  {
    // An older file stands at the output path. After Stop it must still hold this text, so a
    // stopped job may not replace an existing output.
    std::ofstream older(folder.Out("long.mkv"));
    older << "an older output";
  }
  engine_harness::OutputPlan plan;
  plan.width = 640;
  plan.height = 360;
  plan.extra = "preset=slow;pix_fmt=yuv420p";  // slow enough to be caught mid-job
  const CIOutput output = engine_harness::OutputFor(folder.Out("long.mkv"), plan);
  engine->AddJob(&output, &input);
  ASSERT_TRUE(engine->Start());

  double position = 0;
  int32_t index = 0;
  const auto poll = [&] { return engine->GetProgress(&position, &index); };
  const auto until = Clock::now() + std::chrono::seconds(30);
  // The loop ends when the position reaches 0.5, when the run leaves the running state, or after
  // 30 s; the ASSERT then proves the job was really under way.
  while (poll() == kConvertRunning && position < 0.5 && Clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_GE(position, 0.5) << sink.Log();

  engine->Pause();
  // The first 300 ms let progress reported before the pause arrive. After that, 800 ms more may
  // move the position by at most 0.05.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  poll();
  const double held = position;
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  poll();
  EXPECT_NEAR(position, held, 0.05) << "a paused job makes no progress";

  engine->Resume();
  const auto resumedUntil = Clock::now() + std::chrono::seconds(10);
  // After Resume the position must pass the held value by more than 0.2 within 10 s.
  while (poll() == kConvertRunning && position <= held + 0.2 && Clock::now() < resumedUntil) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_GT(position, held + 0.2) << "it goes on after Resume";

  // The loop waits up to 10 s, but the check below asks for 3 s, so a slow stop is reported as a
  // failure instead of hanging the test.
  const auto stopAt = Clock::now();
  engine->Stop();
  int32_t status = kConvertRunning;
  while ((status = poll()) == kConvertRunning && Clock::now() - stopAt < std::chrono::seconds(10)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(status, kConvertStopped);
  EXPECT_LT(Clock::now() - stopAt, std::chrono::seconds(3));
  EXPECT_TRUE(folder.Hidden().empty());
  std::ifstream older(folder.Out("long.mkv"));
  std::stringstream text;
  text << older.rdbuf();
  EXPECT_EQ(text.str(), "an older output");
}

// The pids of running job processes started by process `parent`.
std::vector<pid_t> JobProcessesOf(pid_t parent) {
  // /proc cmdline separates arguments with NULs, so the mark matches "--parent" followed by
  // exactly this pid. The trailing NUL keeps parent 12 from matching a process started with
  // "--parent 123".
  std::vector<pid_t> found;
  const std::string mark = std::string("--parent") + '\0' + std::to_string(parent) + '\0';
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    // This skips entries of /proc that are not processes, such as "self".
    if (name.find_first_not_of("0123456789") != std::string::npos) {
      continue;
    }
    // A process that exits between listing and reading gives empty bytes, which match nothing.
    std::ifstream file(entry.path() / "cmdline", std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    std::string stat;
    std::ifstream(entry.path() / "stat") >> stat >> stat >> stat;  // the third field is the state
    // Zombies are left out: an ended job process that has not been reaped still shows in /proc,
    // but with state Z.
    if (bytes.str().find(mark) != std::string::npos && stat != "Z") {
      found.push_back(static_cast<pid_t>(std::stoi(name)));
    }
  }
  return found;
}

// While a job runs, the next job's process is already started and waits for it; none is left once
// the batch ends, whether it ran to its end or was stopped.
TEST(WorkerControlTest, TheNextJobsProcessWaitsReadyAndNoneOutlivesTheBatch) {
  const WorkFolder folder(KV_WORKER);
  const pid_t self = ::getpid();
  const CIInput shortInput = engine_harness::InputFor(Clip(1.0));
  {
    engine_harness::RecordingSink sink;
    engine_harness::EnginePtr engine = Engine(folder, &sink);
    for (const char* name : {"a.mkv", "b.mkv", "c.mkv"}) {
      const CIOutput output = engine_harness::OutputFor(folder.Out(name), {});
      engine->AddJob(&output, &shortInput);
    }
    // This check runs inside the scope while the engine still exists, so it is the end of the
    // batch, not the engine's destruction, that must leave no process waiting.
    const engine_harness::Outcome outcome = engine_harness::RunToEnd(*engine, 3, std::chrono::seconds(60));
    EXPECT_EQ(outcome.results, (std::vector<int32_t>{1, 1, 1})) << sink.Log();
    EXPECT_TRUE(JobProcessesOf(self).empty()) << "no process waits after the last job";
  }

  engine_harness::RecordingSink sink;
  engine_harness::EnginePtr engine = Engine(folder, &sink);
  const CIInput longInput = engine_harness::InputFor(Clip(20.0, 640, 360));
  engine_harness::OutputPlan plan;
  plan.width = 640;
  plan.height = 360;
  plan.extra = "preset=slow;pix_fmt=yuv420p";
  const CIOutput first = engine_harness::OutputFor(folder.Out("long.mkv"), plan);
  engine->AddJob(&first, &longInput);
  const CIOutput second = engine_harness::OutputFor(folder.Out("after.mkv"), {});
  engine->AddJob(&second, &shortInput);
  ASSERT_TRUE(engine->Start());
  double position = 0;
  int32_t index = 0;
  const auto until = Clock::now() + std::chrono::seconds(30);
  // At 0.3 the first job is under way, and the second job's process should already be started and
  // waiting.
  while (engine->GetProgress(&position, &index) == kConvertRunning && position < 0.3 &&
         Clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_GE(position, 0.3) << sink.Log();
  EXPECT_EQ(index, 0);
  // Exactly two: the running job's process and the next one's, waiting.
  EXPECT_EQ(JobProcessesOf(self).size(), 2u) << "the first job's process and the second's, waiting";

  engine->Stop();
  int32_t status = kConvertRunning;
  const auto stopUntil = Clock::now() + std::chrono::seconds(10);
  while ((status = engine->GetProgress(&position, &index)) == kConvertRunning && Clock::now() < stopUntil) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(status, kConvertStopped);
  EXPECT_TRUE(JobProcessesOf(self).empty()) << "the waiting process went with the stopped batch";
  // The second job never ran, so its output must not exist.
  EXPECT_FALSE(fs::exists(folder.Out("after.mkv")));
  EXPECT_TRUE(folder.Hidden().empty()) << folder.Hidden().front();
}

// Run by the test below in a process of its own: converts a long clip until it is killed.
TEST(WorkerLifetimeTest, ChildConvertsUntilKilled) {
  const char* work = std::getenv("KV_ISOLATION_CHILD_WORK");
  // The variable is set only by the parent test. Without it this test skips, so an ordinary run
  // never starts the 600 s conversion.
  if (work == nullptr) {
    GTEST_SKIP() << "run by NoJobProcessOutlivesTheProgram";
  }
  engine_harness::RecordingSink sink;
  engine_harness::EnginePtr engine(NewFfConverter());
  CISetup setup{};
  engine_harness::SetField(setup.workFolder, work);
  setup.events = &sink;
  engine->Configure(&setup);
  const CIInput input = engine_harness::InputFor(Clip(20.0, 640, 360));
  engine_harness::OutputPlan plan;
  plan.width = 640;
  plan.height = 360;
  // The veryslow preset keeps both jobs from finishing before the parent kills this process.
  plan.extra = "preset=veryslow;pix_fmt=yuv420p";
  const CIOutput output = engine_harness::OutputFor(std::string(work) + "out/killed.mkv", plan);
  engine->AddJob(&output, &input);
  // The second job's process is started while the first runs, and waits.
  const CIOutput next = engine_harness::OutputFor(std::string(work) + "out/next.mkv", plan);
  engine->AddJob(&next, &input);
  // The 600 s bound is never meant to be reached; the parent test sends SIGKILL first.
  engine_harness::RunToEnd(*engine, 2, std::chrono::seconds(600));
}

TEST(WorkerLifetimeTest, NoJobProcessOutlivesTheProgram) {
  const WorkFolder folder(KV_WORKER);
  // The spawned copy of this test program runs only the child test.
  const std::string filter = "--gtest_filter=WorkerLifetimeTest.ChildConvertsUntilKilled";
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    environment.emplace_back(*entry);
  }
  environment.push_back("KV_ISOLATION_CHILD_WORK=" + folder.Work());
  std::vector<char*> envp;
  // The pointers point into the strings of environment, which must not change after this loop or
  // envp would point at moved data.
  for (std::string& entry : environment) {
    envp.push_back(entry.data());
  }
  envp.push_back(nullptr);
  // /proc/self/exe is this test program, so the child is the same binary.
  std::string self = fs::read_symlink("/proc/self/exe").string();
  char* argv[] = {self.data(), const_cast<char*>(filter.c_str()), nullptr};
  pid_t child = 0;
  ASSERT_EQ(::posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);

  std::vector<pid_t> jobs;
  const auto until = Clock::now() + std::chrono::seconds(60);
  // This waits up to 60 s for two processes whose --parent is the child's pid.
  while ((jobs = JobProcessesOf(child)).size() < 2 && Clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_EQ(jobs.size(), 2u) << "the child started the running job's process and the next one's";

  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  const auto gone = Clock::now() + std::chrono::seconds(10);
  while (!JobProcessesOf(child).empty() && Clock::now() < gone) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(JobProcessesOf(child).empty()) << "the job processes ended with their program";
  // It stopped the way Stop does: its temporary output went with it.
  EXPECT_TRUE(folder.Hidden().empty()) << folder.Hidden().front();
}

}  // namespace
