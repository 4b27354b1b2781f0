/*
 * Runs one conversion job in a separate worker process and relays traffic both ways. It starts the
 * process if it is not running, sends the encoded job, and may start the next job's process early.
 * It then polls the socket every 50 ms: Stop, Pause/Resume and preview requests go to the worker,
 * and position, log, failure, picture and end messages go to the host. The loop ends on an End
 * message, a closed socket, a missed stop deadline or a stall. Every ending except End also reaps
 * the process and deletes its unlocked temporary outputs.
 */
#include "engines/ffengine/worker_job.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "components/field_text.h"
#include "components/i_ff_converter.h"
#include "engines/ffengine/output_file.h"
#include "engines/ffengine/worker_process.h"
#include "engines/ffengine/worker_wire.h"

namespace ffengine {

namespace {

using Clock = std::chrono::steady_clock;

// Each Receive waits at most this long, so the stop, pause and stall checks still run on this
// cadence while the worker sends nothing.
constexpr auto kPollWait = std::chrono::milliseconds(50);

// Removes the temporary outputs of `outputPath` that nobody holds locked: what a process that died
// while writing it leaves. Only this output's own names are looked at; another output's temporary file
// may be between its creation and its lock.
void RemoveTempOutputsOf(const std::string& outputPath) {
  const size_t slash = outputPath.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string("./") : outputPath.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? outputPath : outputPath.substr(slash + 1);
  if (name.empty()) {
    return;
  }
  const std::string model = TempOutputName(name, 0);
  // The stem ends just after the model's second-last dot. A candidate must match the model up to
  // there and have the same length, so it can differ from this output's names only after the stem.
  const size_t stem = model.rfind('.', model.rfind('.') - 1) + 1;  // up to the number
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) {
    return;
  }
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view candidate(entry->d_name);
    if (candidate.size() != model.size() ||
        candidate.substr(0, stem) != std::string_view(model).substr(0, stem) ||
        !IsTempOutputName(candidate)) {
      continue;
    }
    const std::string path = folder + entry->d_name;
    // O_NOFOLLOW makes a symbolic link fail to open, so it is skipped rather than followed.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
      continue;
    }
    struct stat info {};
    // The non-blocking lock succeeds only when no live process holds one, so a temporary file
    // still being written is left alone. Only regular files are ever unlinked.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      ::unlink(path.c_str());
    }
    ::close(fd);
  }
  ::closedir(dir);
}

}  // namespace

JobOutcome RunJobInWorker(const JobSpec& job, int32_t index, JobHost& host, const WorkerSettings& settings,
                          const std::function<bool()>& paused, WorkerProcess& process, WorkerProcess* next) {
  std::string error;
  // The process may already be running because an earlier call started it as `next`.
  if (!process.Running() && !process.Start(settings.program, "--job-socket", error)) {
    host.Log(error);
    host.NoteFailure(kJobFailed, error);
    return JobOutcome::kFailed;
  }
  const std::vector<uint8_t> encoded = wire::EncodeJob(job, index);
  wire::Send(process.fd(), wire::Kind::kJob, encoded.data(), encoded.size());
  // The next process starts only after this job has been handed over, and its start failure is
  // ignored here.
  if (next != nullptr && !next->Running()) {
    // A process that cannot be started now is tried again, and its failure told, when its job comes.
    std::string ignored;
    next->Start(settings.program, "--job-socket", ignored);
  }

  std::optional<JobOutcome> outcome;
  bool stopSent = false;
  bool pauseSent = false;
  bool hung = false;
  bool lateStop = false;
  Clock::time_point progressAt = Clock::now();
  Clock::time_point stopDeadline{};
  // Starts below any real position, so the first report always resets the stall timer.
  double lastPosition = -1;
  wire::Message message;
  while (!outcome) {
    if (!stopSent && host.StopRequested()) {
      wire::Send(process.fd(), wire::Kind::kStop, nullptr, 0);
      stopSent = true;
      stopDeadline = Clock::now() + settings.stopBound;
    }
    // Once Stop is sent, holding stays false, so a paused worker is sent Resume.
    const bool holding = !stopSent && paused && paused();
    if (holding != pauseSent) {
      wire::Send(process.fd(), holding ? wire::Kind::kPause : wire::Kind::kResume, nullptr, 0);
      pauseSent = holding;
      progressAt = Clock::now();  // time spent paused is no stall
    }
    int width = 0;
    int height = 0;
    if (!stopSent && host.PreviewWanted(width, height)) {
      const int32_t size[2] = {width, height};
      wire::Send(process.fd(), wire::Kind::kPreview, size, sizeof size);
    }

    const wire::Read read = wire::Receive(process.fd(), kPollWait, message);
    if (read == wire::Read::kClosed) {
      break;
    }
    if (read == wire::Read::kMessage) {
      switch (message.kind) {
        case wire::Kind::kPosition:
          if (const std::optional<double> seconds = wire::DoubleOf(message)) {
            host.ReportPosition(*seconds);
            // Only a changed position counts as progress; the same value reported again does not
            // reset the stall timer.
            if (*seconds != lastPosition) {
              lastPosition = *seconds;
              progressAt = Clock::now();
            }
          }
          break;
        case wire::Kind::kLog:
          host.Log(wire::TextOf(message));
          break;
        case wire::Kind::kFailure:
          if (const std::optional<int32_t> kind = wire::IntOf(message)) {
            // The first four bytes of the body are the kind; only the text after them is the
            // reason.
            host.NoteFailure(*kind, wire::TextOf(message).substr(sizeof(int32_t)));
          }
          break;
        case wire::Kind::kPicture:
          host.Preview(std::move(message.body));
          message.body = {};
          break;
        case wire::Kind::kEnd:
          // End values outside kDone..kStopped are ignored and the loop keeps waiting.
          if (const std::optional<int32_t> end = wire::IntOf(message);
              end && *end >= static_cast<int32_t>(JobOutcome::kDone) &&
              *end <= static_cast<int32_t>(JobOutcome::kStopped)) {
            outcome = static_cast<JobOutcome>(*end);
          }
          break;
        default:
          break;
      }
    }
    const Clock::time_point now = Clock::now();
    if (stopSent && now > stopDeadline) {
      host.Log("the conversion process did not stop in time and was ended");
      lateStop = true;
      break;
    }
    // No stall is counted while paused or stopping; stopping has its own deadline instead.
    if (!stopSent && !pauseSent && now - progressAt > settings.stallBound) {
      hung = true;
      break;
    }
  }

  // A reported outcome is returned as is, with no cleanup of temporary outputs.
  if (outcome) {
    process.Reap();
    return *outcome;
  }
  // A process that closed its end is ending by itself: its own way of ending is the one to tell.
  if (hung || lateStop) {
    process.Kill();
  }
  // The wait is at most 2 s. The status is used only in the failure reason below.
  const int status = process.ReapWithin(std::chrono::seconds(2));
  // The dead process's lock on its temporary output went with it: the file is nobody's now.
  RemoveTempOutputsOf(std::string(FieldText(job.output.outputFile)));
  // Once Stop was sent, any ending counts as stopped, even a kill or a closed socket.
  if (stopSent) {
    return JobOutcome::kStopped;
  }
  const std::string reason =
      hung ? "the conversion stopped making progress for " +
                 std::to_string(
                     std::chrono::duration_cast<std::chrono::seconds>(settings.stallBound).count()) +
                 " s and was ended"
           : "the conversion process failed: " + HowItEnded(status);
  host.Log(reason);
  host.NoteFailure(kJobFailed, reason);
  return JobOutcome::kFailed;
}

}  // namespace ffengine
