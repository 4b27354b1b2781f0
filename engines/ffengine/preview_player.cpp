/*
 * Plays a clip of a media file for preview. Open prepares the file: it picks the streams, fixes
 * the clip range, seeks to its start and decodes a first frame. It then starts a reader thread
 * that fills two packet queues, a picture thread that decodes, renders edits and paces pictures
 * against clock_, and a sound thread that filters sound into the device, whose heard position
 * drives the clock. Control calls only change state under mutex_ and notify changed_, and the
 * threads pick the change up. A seek raises serial_, and each thread that meets a packet of a
 * newer serial flushes its decoder and starts over.
 */
#include "engines/ffengine/preview_player.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <new>

#include "components/field_text.h"
#include "engines/ffengine/graph_sources.h"
#include "engines/ffengine/image_size.h"
#include "engines/ffengine/output_plan.h"
#include "engines/ffengine/preview_picture.h"
#include "engines/ffengine/stream_decoder.h"
#include "engines/ffengine/subtitle_track.h"
#include "plug/plug_table.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

namespace ffengine {

namespace {

// A preview reads for as long as the user watches.
constexpr auto kPlaybackBound = std::chrono::hours(24 * 365);
// Packets this far past the range's end mean a stream has given all the range needs.
constexpr double kPastEnd = 0.5;
// ShowDecoded still takes a picture that lies up to this many seconds before showFrom_ as being at
// or after it.
constexpr double kTimeSlack = 0.002;
// Opening gives up when this many packets gave no frame.
constexpr int kPrimePackets = 4000;
// Sound queued ahead of the device: enough to ride out a slow picture, little enough that a volume
// change is heard soon.
constexpr double kSoundAhead = 0.25;
// How long QueueSound sleeps between checks of how much sound the device still holds.
constexpr auto kSoundPoll = std::chrono::milliseconds(5);
// How long IdleAtEnd waits on the picture queue before it services snapshots and edits again.
constexpr auto kIdlePoll = std::chrono::milliseconds(20);
// Watermark file names longer than this are not a path any file system takes.
constexpr size_t kMaxMarkPath = 4096;

// Subtitles are read through the conversion's reader, which reports and stops through a job host.
class SubtitleHost final : public JobHost {
 public:
  // quit_ is held by reference, so the flag must outlive the host. In PictureLoop it is the
  // player's own quit_, and the host lives only for that call.
  SubtitleHost(const std::atomic<bool>& quit, std::function<void(const std::string&)> log)
      : quit_(quit), log_(std::move(log)) {}
  // A subtitle read ends as soon as the player quits, so Close is not held up by a long read.
  bool StopRequested() const override { return quit_.load(); }
  // Pausing, positions and preview frames mean nothing to a subtitle read, so these hooks do
  // nothing.
  void HoldWhilePaused() override {}
  void ReportPosition(double) override {}
  void Log(const std::string& line) override { log_(line); }
  bool PreviewWanted(int&, int&) override { return false; }
  void Preview(std::vector<uint8_t>) override {}

 private:
  const std::atomic<bool>& quit_;
  std::function<void(const std::string&)> log_;
};

// Gives seconds from the stream's origin, taking pts and falling back to dts, or NaN when neither
// is set. For example, with a time base of 1/90000, pts 180000 and origin 90000 give 1.0 s.
double PacketTime(const AVPacket* packet, const AVStream* stream, int64_t origin) {
  const int64_t stamp = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
  return stamp == AV_NOPTS_VALUE ? NAN : (stamp - origin) * av_q2d(stream->time_base);
}

}  // namespace

// Returns null when allocation or Prepare fails. Threads start only after Prepare succeeds: the
// reader always, and the picture and sound threads only for the streams that survived Prepare.
std::unique_ptr<PreviewPlayer> PreviewPlayer::Open(const PreviewSettings& settings) {
  std::unique_ptr<PreviewPlayer> player(new (std::nothrow) PreviewPlayer(settings));
  if (!player || !player->Prepare()) {
    return nullptr;
  }
  // Each thread gets the raw pointer, so the player must stay where the returned unique_ptr keeps
  // it until Close has joined them.
  player->reader_ = std::thread(&PreviewPlayer::ReadLoop, player.get());
  if (player->videoStream_ != nullptr) {
    player->pictures_ = std::thread(&PreviewPlayer::PictureLoop, player.get());
  }
  if (player->audioStream_ != nullptr) {
    player->sounds_ = std::thread(&PreviewPlayer::SoundLoop, player.get());
  }
  return player;
}

PreviewPlayer::PreviewPlayer(const PreviewSettings& settings) : settings_(settings) {}

// Close joins every thread before the members they use go away.
PreviewPlayer::~PreviewPlayer() {
  Close();
}

// The order of the steps matters. Prime runs after the seek to clipStart_, and the sound device
// and interrupt callback are set up only once a frame has decoded.
bool PreviewPlayer::Prepare() {
  const std::string path(FieldText(settings_.input.path));
  media_ = OpenedMedia::Open(path.c_str());
  if (!media_) {
    return false;
  }
  // Renews the limit that Prime checks through media_->Limit(), using the year-long bound.
  media_->RenewLimit(kPlaybackBound);
  context_ = media_->Context();
  // fileStart_ is in AV_TIME_BASE units, and every stream time below is measured from it.
  fileStart_ = context_->start_time != AV_NOPTS_VALUE ? context_->start_time : 0;
  // Takes the container's duration in seconds, or the caller's media record when the container
  // gives none.
  duration_ = context_->duration > 0 ? static_cast<double>(context_->duration) / AV_TIME_BASE
                                     : settings_.input.media.duration;
  const CIInput& input = settings_.input;
  // With duration 60, a clipStart of 70 clamps to 60. A clipStart of 10 with clipLength 100 gives
  // 110, which the next step cuts to 60. With no known duration, clipStart_ is pinned to 0.
  clipStart_ = std::clamp(input.clipStart, 0.0, std::max(duration_, 0.0));
  clipEnd_ = input.clipLength > 0 ? clipStart_ + input.clipLength : std::max(duration_, clipStart_);
  if (duration_ > 0) {
    clipEnd_ = std::min(clipEnd_, duration_);
  }

  // A chosen stream whose decoder fails to open is dropped. Prepare fails only when both are gone.
  const InputStreams streams = ChooseStreams(context_, input);
  if (streams.video >= 0) {
    videoStream_ = context_->streams[streams.video];
    videoDecoder_ = OpenDecoder(context_, videoStream_);
    if (!videoDecoder_) {
      videoStream_ = nullptr;
    }
  }
  if (streams.audio >= 0) {
    audioStream_ = context_->streams[streams.audio];
    audioDecoder_ = OpenDecoder(context_, audioStream_);
    if (!audioDecoder_) {
      audioStream_ = nullptr;
    }
  }
  if (videoStream_ == nullptr && audioStream_ == nullptr) {
    return false;
  }
  // Subtitles are drawn only on pictures, so they are kept only with a video stream.
  subtitleIndex_ = videoStream_ != nullptr ? streams.subtitle : -1;
  // Every other stream is discarded, so av_read_frame skips its packets.
  for (unsigned i = 0; i < context_->nb_streams; ++i) {
    AVStream* stream = context_->streams[i];
    stream->discard = stream == videoStream_ || stream == audioStream_ ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
  }
  if (videoStream_ != nullptr) {
    // Each origin is fileStart_ in its own stream's time base. For example, 1,000,000 µs becomes
    // 90000 at 1/90000. PacketTime and TimeOf measure from this origin.
    videoOrigin_ = av_rescale_q(fileStart_, AV_TIME_BASE_Q, videoStream_->time_base);
    const AVRational rate = av_guess_frame_rate(context_, videoStream_, nullptr);
    if (rate.num > 0 && rate.den > 0) {
      // The frame length is kept between 5 ms and 0.5 s. For example, 25 frames per second gives
      // 0.04.
      frameLength_ = std::clamp(av_q2d(av_inv_q(rate)), 0.005, 0.5);
    }
  }
  if (audioStream_ != nullptr) {
    audioOrigin_ = av_rescale_q(fileStart_, AV_TIME_BASE_Q, audioStream_->time_base);
  }

  TakeCrop(edit_, input.cropX, input.cropY, input.cropWidth, input.cropHeight, input.zoomMode);
  TakeEffects(edit_, input.effects);
  volume_ = input.effects.volume;
  mark_ = input.mark;
  // The record's name pointer is the caller's, and the player keeps its own copy in markFile_.
  mark_.markFile = nullptr;
  markFile_ = settings_.markFile;
  showFrom_ = clipStart_;
  soundFrom_ = clipStart_;

  // Seeks back to the key frame before the clip start. If that fails, it rewinds to the file's
  // start, and ShowDecoded then decodes forward past anything before showFrom_.
  if (clipStart_ > 0 &&
      av_seek_frame(context_, -1, fileStart_ + static_cast<int64_t>(clipStart_ * AV_TIME_BASE),
                    AVSEEK_FLAG_BACKWARD) < 0) {
    av_seek_frame(context_, -1, fileStart_, AVSEEK_FLAG_BACKWARD);
  }
  if (!Prime()) {
    return false;
  }

  // The device takes the decoder's rate and channel count, and it opens only after Prime has shown
  // the file plays.
  if (audioStream_ != nullptr) {
    sound_ = SoundOutput::Open(audioDecoder_->sample_rate, audioDecoder_->ch_layout.nb_channels);
    if (!sound_) {
      // A machine without sound still previews: silently, on the steady clock (a file of sound only
      // then just runs its time).
      soundMissing_ = true;
      audioStream_->discard = AVDISCARD_ALL;
      audioStream_ = nullptr;
      audioDecoder_.reset();
      primedSound_.reset();
      // The sound Prime queued is aborted along with the stream, since no sound thread will start
      // to take it.
      audioPackets_.Abort();
    }
  }
  // picture_ exists only with a view size. Without it, Deliver still sends crop frames and keeps
  // the source for snapshots.
  if (videoStream_ != nullptr && settings_.viewWidth > 0 && settings_.viewHeight > 0) {
    picture_ = std::make_unique<PreviewPicture>(videoStream_, settings_.viewWidth, settings_.viewHeight);
    if (!settings_.viewToBuffer) {
      // A surface is made only when views are presented rather than sent to the event sink.
      // DeliverView checks it for null.
      surface_ = static_cast<I_RenderSurface*>(CreateComponent(kRenderSurfaceName));
    }
  }
  // The interrupt callback is set only now, after Prime, so that blocking reads in the threads
  // return once quit_ is set.
  context_->interrupt_callback = AVIOInterruptCB{&PreviewPlayer::PollQuit, this};
  // The clock starts at the clip start and stands until Play runs it.
  clock_.Set(clipStart_);
  return true;
}

// Reads until the first picture decodes (without video: the first sound), so that a file that opens
// but cannot be played is refused before any thread starts. Sound read meanwhile waits in its queue.
bool PreviewPlayer::Prime() {
  // decoded_ is also the picture thread's reusable frame in Decode.
  decoded_.reset(av_frame_alloc());
  PacketPtr packet(av_packet_alloc());
  if (!decoded_ || !packet) {
    return false;
  }
  AVStream* target = videoStream_ != nullptr ? videoStream_ : audioStream_;
  AVCodecContext* decoder = target == videoStream_ ? videoDecoder_.get() : audioDecoder_.get();
  // Reading stops after kPrimePackets reads or when the media limit passes. EAGAIN results count
  // toward the bound too.
  for (int read = 0; read < kPrimePackets && !media_->Limit().Passed(); ++read) {
    const int got = av_read_frame(context_, packet.get());
    if (got == AVERROR(EAGAIN)) {
      continue;
    }
    const bool atEnd = got < 0;
    // Sound read while waiting for the first picture is queued, up to 100 packets, with serial 0,
    // the serial ReadLoop uses until the first seek. Sound beyond that count is dropped.
    if (!atEnd && packet->stream_index != target->index) {
      if (audioStream_ != nullptr && packet->stream_index == audioStream_->index &&
          audioPackets_.Size() < 100) {
        audioPackets_.Push(PacketPtr(av_packet_clone(packet.get())), 0);
      }
      av_packet_unref(packet.get());
      continue;
    }
    // At the end of the file a null packet drains the decoder, so a last buffered frame can still
    // come out.
    avcodec_send_packet(decoder, atEnd ? nullptr : packet.get());
    av_packet_unref(packet.get());
    FramePtr frame(av_frame_alloc());
    if (frame && avcodec_receive_frame(decoder, frame.get()) == 0) {
      (target == videoStream_ ? primedPicture_ : primedSound_) = std::move(frame);
      return true;
    }
    if (atEnd) {
      return false;
    }
  }
  return false;
}

// av_read_frame and other blocking calls poll this callback, and a nonzero result makes them give
// up.
int PreviewPlayer::PollQuit(void* self) {
  return static_cast<PreviewPlayer*>(self)->quit_.load() ? 1 : 0;
}

// paused_ changes under the lock so that WaitToShow, which checks it under the same lock, cannot
// miss the notify.
void PreviewPlayer::Play() {
  {
    std::lock_guard lock(mutex_);
    paused_ = false;
  }
  clock_.Run(true);
  if (sound_) {
    sound_->Pause(false);
  }
  changed_.notify_all();
}

void PreviewPlayer::Pause() {
  {
    std::lock_guard lock(mutex_);
    paused_ = true;
  }
  clock_.Run(false);
  if (sound_) {
    sound_->Pause(true);
  }
  changed_.notify_all();
}

// A target outside the file is clamped. For example, -3 becomes 0 and 75 becomes 60 for a 60 s
// file, and an unknown duration pins every seek to 0.
void PreviewPlayer::Seek(double seconds) {
  const double target = std::clamp(seconds, 0.0, std::max(duration_, 0.0));
  {
    std::lock_guard lock(mutex_);
    const int serial = ++serial_;
    // The reader learns of the seek under this lock and reads for it at once: its queues must take the
    // new serial first, or what it reads meanwhile (the key frame among it) is dropped as stale, and
    // the pictures stay away until the next key frame. The end flags and the clock belong to the new
    // serial from the same moment, so that an end reached quickly is not undone here afterwards.
    videoPackets_.Flush(serial);
    audioPackets_.Flush(serial);
    videoDone_ = false;
    audioDone_ = false;
    clock_.Set(target);
    seekPending_ = true;
    seekTarget_ = target;
    // Frame steps asked for before the seek are dropped, so they do not advance past the new
    // target.
    steps_ = 0;
  }
  // Sound already queued for the old position is thrown away so it is not heard after the seek.
  if (sound_) {
    sound_->Clear();
  }
  changed_.notify_all();
}

// Each call adds one step. WaitToShow uses up one per picture, and that picture's time becomes the
// clock's.
void PreviewPlayer::StepFrame() {
  {
    std::lock_guard lock(mutex_);
    paused_ = true;
    ++steps_;
  }
  clock_.Run(false);
  if (sound_) {
    sound_->Pause(true);
  }
  changed_.notify_all();
}

// Returns 2 after a failure, 1 once the clip has played out, and 0 otherwise.
int32_t PreviewPlayer::GetPosition(double& seconds) {
  seconds = std::max(clock_.Now(), 0.0);
  if (failed_) {
    return 2;
  }
  const bool picturesDone = videoStream_ == nullptr || videoDone_;
  const bool soundDone = audioStream_ == nullptr || (audioDone_ && sound_->Queued() <= 0.0);
  double end = clipEnd_;
  // The end is the earlier of clipEnd_ and the later stream end. With clipEnd_ 30, a video end of
  // 12.04 and a sound end of 12.0, it is 12.04, and 1 comes once the clock reaches 12.02 and both
  // streams are done.
  if (videoStream_ != nullptr || audioStream_ != nullptr) {
    end = std::min(end, std::max(videoStream_ != nullptr ? videoEnd_.load() : 0.0,
                                 audioStream_ != nullptr ? audioEnd_.load() : 0.0));
  }
  if (picturesDone && soundDone && seconds >= end - 0.02) {
    return 1;
  }
  return 0;
}

// Refused without video or a snapshot size. The picture thread answers the request at its next
// picture, or from the shown one in ServiceRequests.
bool PreviewPlayer::Snapshot() {
  if (videoStream_ == nullptr || settings_.snapshotWidth <= 0 || settings_.snapshotHeight <= 0) {
    return false;
  }
  {
    std::lock_guard lock(mutex_);
    snapshotWanted_ = true;
  }
  changed_.notify_all();
  return true;
}

void PreviewPlayer::SetCrop(int x, int y, int width, int height, int zoomMode) {
  {
    std::lock_guard lock(mutex_);
    TakeCrop(edit_, x, y, width, height, zoomMode);
    // Raising editSerial_ is the signal. The picture thread compares it with editsTaken_ and
    // applies the change through TakeEdits.
    ++editSerial_;
  }
  changed_.notify_all();
}

void PreviewPlayer::SetEffects(const EffectBlock& effects) {
  {
    std::lock_guard lock(mutex_);
    TakeEffects(edit_, effects);
    volume_ = effects.volume;
    ++editSerial_;
  }
  changed_.notify_all();
}

void PreviewPlayer::SetWatermark(const WatermarkBlock& mark) {
  // The text is the caller's and may change once this returns.
  std::string file = mark.markFile != nullptr
                         ? std::string(mark.markFile, strnlen(mark.markFile, kMaxMarkPath))
                         : std::string();
  {
    std::lock_guard lock(mutex_);
    mark_ = mark;
    mark_.markFile = nullptr;
    markFile_ = std::move(file);
    // markSerial_ makes TakeEdits read the picture again even when the file name is the same.
    ++markSerial_;
    ++editSerial_;
  }
  changed_.notify_all();
}

void PreviewPlayer::Close() {
  quit_ = true;
  { std::lock_guard lock(mutex_); }
  changed_.notify_all();
  // Aborting the queues wakes threads blocked in Pop, so the joins below can finish.
  videoPackets_.Abort();
  audioPackets_.Abort();
  for (std::thread* thread : {&reader_, &pictures_, &sounds_}) {
    if (thread->joinable()) {
      thread->join();
    }
  }
  // The surface and the sound device are released only after every thread has stopped using them.
  // A second call finds nothing left to join or release.
  if (surface_ != nullptr) {
    surface_->Release();
    surface_ = nullptr;
  }
  sound_.reset();
}

// Statistics have their own mutex, so copying them never waits on control state.
PlaybackStats PreviewPlayer::Stats() const {
  std::lock_guard lock(statsMutex_);
  return stats_;
}

// sinkMutex_ keeps the reader, picture and sound threads from calling the event sink at the same
// time.
void PreviewPlayer::Log(const std::string& line) {
  if (settings_.events == nullptr) {
    return;
  }
  const std::string text = line + "\n";
  std::lock_guard lock(sinkMutex_);
  settings_.events->OnLog(text.c_str());
}

// After this, GetPosition reports 2.
void PreviewPlayer::Fail(const std::string& line) {
  Log(line);
  failed_ = true;
}

double PreviewPlayer::TimeOf(const AVStream* stream, int64_t origin, const AVFrame* frame) const {
  // The decoder's best-effort timestamp comes first, then pts. With neither, the result is NaN.
  int64_t stamp = frame->best_effort_timestamp;
  if (stamp == AV_NOPTS_VALUE) {
    stamp = frame->pts;
  }
  return stamp == AV_NOPTS_VALUE ? NAN : (stamp - origin) * av_q2d(stream->time_base);
}

// ---- reading ----

void PreviewPlayer::ReadLoop() {
  if (soundMissing_) {
    Log("no sound device can be opened: the preview plays silently");
  }
  // Whether the reader still feeds each stream under the current serial. End of file or passing
  // the clip clears these, and a seek sets them again.
  bool pictureWanted = videoStream_ != nullptr;
  bool soundWanted = audioStream_ != nullptr;
  int serial = 0;
  while (!quit_) {
    bool seek = false;
    double target = 0;
    {
      std::unique_lock lock(mutex_);
      // The reader blocks only when neither stream wants packets. It then waits for a seek or for
      // quit.
      if (!seekPending_ && !pictureWanted && !soundWanted) {
        changed_.wait(lock, [&] { return quit_ || seekPending_; });
      }
      if (quit_) {
        return;
      }
      if (seekPending_) {
        seekPending_ = false;
        seek = true;
        target = seekTarget_;
        serial = serial_;
      }
    }
    if (seek) {
      // A failed seek is logged, and reading goes on from wherever the file stands. The consumers
      // still restart for the new serial.
      if (av_seek_frame(context_, -1, fileStart_ + static_cast<int64_t>(target * AV_TIME_BASE),
                        AVSEEK_FLAG_BACKWARD) < 0) {
        Log("the file cannot seek there");
      }
      pictureWanted = videoStream_ != nullptr;
      soundWanted = audioStream_ != nullptr;
    }
    PacketPtr packet(av_packet_alloc());
    if (!packet) {
      Fail("out of memory");
      return;
    }
    const int got = av_read_frame(context_, packet.get());
    if (got == AVERROR(EAGAIN)) {
      continue;
    }
    // A null packet is the end mark each consumer drains its decoder on.
    if (got < 0) {
      // The end of the file (or of what can be read of it) ends both streams until the next seek.
      if (pictureWanted) {
        videoPackets_.Push(nullptr, serial);
      }
      if (soundWanted) {
        audioPackets_.Push(nullptr, serial);
      }
      pictureWanted = false;
      soundWanted = false;
      continue;
    }
    const bool picture = pictureWanted && packet->stream_index == videoStream_->index;
    const bool sound = soundWanted && packet->stream_index == audioStream_->index;
    if (!picture && !sound) {
      continue;
    }
    AVStream* stream = picture ? videoStream_ : audioStream_;
    PacketQueue& queue = picture ? videoPackets_ : audioPackets_;
    const double time = PacketTime(packet.get(), stream, picture ? videoOrigin_ : audioOrigin_);
    // With clipEnd_ 10, a packet at 10.6 ends its stream, while one at 10.3 is still queued. A NaN
    // time never compares greater, so packets without times are always queued.
    if (time > clipEnd_ + kPastEnd) {
      queue.Push(nullptr, serial);
      (picture ? pictureWanted : soundWanted) = false;
      continue;
    }
    queue.Push(std::move(packet), serial);
  }
}

// ---- pictures ----

void PreviewPlayer::PictureLoop() {
  // Subtitles are read on this thread before the first picture. The host stops the read when the
  // player quits.
  if (subtitleIndex_ >= 0) {
    SubtitleHost host(quit_, [this](const std::string& line) { Log(line); });
    subtitles_ = SubtitleTrack::Read(std::string(FieldText(settings_.input.path)), subtitleIndex_, host);
    if (picture_ && subtitles_) {
      picture_->SetSubtitles(subtitles_.get());
    }
  }
  // The rate is in hundredths of a frame per second: a frame length of 0.04 gives 2500.
  if (settings_.events != nullptr) {
    std::lock_guard lock(sinkMutex_);
    settings_.events->OnInfo(videoStream_->codecpar->width, videoStream_->codecpar->height,
                             static_cast<int32_t>(std::lround(100.0 / frameLength_)));
  }
  // Edits are taken before the primed picture, so it already shows the current crop, effects and
  // watermark.
  TakeEdits();
  if (primedPicture_) {
    ShowDecoded(primedPicture_.get());
    primedPicture_.reset();
  }
  while (!quit_) {
    PacketQueue::Item item;
    // Once the pictures have ended, IdleAtEnd keeps the last one up and returns only with an item
    // of a newer serial.
    if (pictureEnded_) {
      if (!IdleAtEnd(item)) {
        return;
      }
    } else if (!videoPackets_.Pop(item)) {
      return;
    }
    if (item.serial != pictureSerial_) {
      RestartPictures(item.serial);
    }
    if (pictureEnded_) {
      continue;
    }
    // For the end mark, draining may end the pictures itself through ShowDecoded. Otherwise
    // EndPictures records the end here.
    if (!item.packet) {
      Decode(nullptr);
      if (!pictureEnded_ && pictureSerial_ == item.serial) {
        EndPictures();
      }
      continue;
    }
    Decode(item.packet.get());
  }
}

// Flushes the decoder, takes the new start from seekTarget_, and forces the next picture to show
// without waiting for the clock. Pending frames of the old position are dropped.
void PreviewPlayer::RestartPictures(int serial) {
  avcodec_flush_buffers(videoDecoder_.get());
  pictureSerial_ = serial;
  {
    std::lock_guard lock(mutex_);
    showFrom_ = seekTarget_;
  }
  forceNext_ = true;
  pictureEnded_ = false;
  pendingSource_.reset();
  pendingView_.reset();
  if (picture_) {
    picture_->Restart();
  }
}

// Passes one packet (or null to drain) and shows every frame it yields. It stops early when
// ShowDecoded reports that this serial's pictures are over.
bool PreviewPlayer::Decode(const AVPacket* packet) {
  avcodec_send_packet(videoDecoder_.get(), packet);  // a damaged packet costs its own picture only
  for (;;) {
    const int got = avcodec_receive_frame(videoDecoder_.get(), decoded_.get());
    if (got < 0) {
      return true;
    }
    const bool goOn = ShowDecoded(decoded_.get());
    av_frame_unref(decoded_.get());
    if (!goOn) {
      return false;
    }
  }
}

// False when the pictures of this serial are over: the range ended, a seek came, or playback stops.
bool PreviewPlayer::ShowDecoded(AVFrame* frame) {
  // A picture without a time follows the last one shown. For example, 2.00 + 0.04 gives 2.04, or
  // showFrom_ when nothing has been shown.
  double time = TimeOf(videoStream_, videoOrigin_, frame);
  if (std::isnan(time)) {
    time = lastShown_ >= 0 ? lastShown_ + frameLength_ : showFrom_;
  }
  // The first picture at or after the time asked for, as a conversion's trim keeps it (the slack
  // absorbs containers that round times to milliseconds).
  if (time < showFrom_ - kTimeSlack) {
    return true;  // decoding on from the key frame towards it
  }
  // A picture at or past the clip's end ends the pictures, unless it would be the very first
  // picture shown, which is shown anyway.
  if (time >= clipEnd_ - 1e-6 && !(forceNext_ && lastShown_ < 0)) {
    EndPictures();
    return false;
  }
  // pts is rewritten as the origin-relative time in stream units, so the renderer's times count
  // from the file's start.
  frame->pts = std::llround(time / av_q2d(videoStream_->time_base));
  ServiceRequests();
  // Already too late while playing on: not worth the edits' work.
  if (!forceNext_ && clock_.Running() && clock_.Now() - time > frameLength_) {
    std::lock_guard lock(statsMutex_);
    ++stats_.dropped;
    return true;
  }
  FramePtr view;
  if (picture_) {
    std::vector<FramePtr> views;
    std::string error;
    if (!picture_->Render(frame, views, error)) {
      Fail("the preview cannot show the edits: " + error);
      return false;
    }
    if (views.empty()) {
      return true;  // a deinterlacer waits for the next picture
    }
    // Rendering may yield several views, and only the last is shown.
    view = std::move(views.back());
  }
  // The pending source and view are kept so that ServiceRequests can render the view again if
  // edits arrive while this picture waits.
  pendingSource_.reset(av_frame_clone(frame));
  pendingView_ = std::move(view);
  const bool forced = forceNext_;
  const Wake wake = WaitToShow(time, forced);
  if (wake == Wake::kQuit || wake == Wake::kSeek) {
    return false;
  }
  // A picture that became late while it waited is dropped too.
  if (wake == Wake::kShow && !forced && clock_.Now() - time > frameLength_) {
    std::lock_guard lock(statsMutex_);
    ++stats_.dropped;
    return true;
  }
  // A forced or stepped picture sets the clock to its own time, so a seek or step lines the clock
  // up with what is shown.
  if (forced || wake == Wake::kStep) {
    clock_.Set(time);
  }
  forceNext_ = false;
  Deliver(pendingView_.get(), pendingSource_.get(), time);
  return true;
}

// The checks come in a fixed order: quit, seek, pending edits or an answerable snapshot (loop to
// service them), a step, forced, paused, then the clock. Each timed wait is at most 50 ms, so
// sound-driven clock corrections are seen. A picture at 3.2 with the clock at 3.0 waits in several
// rounds.
PreviewPlayer::Wake PreviewPlayer::WaitToShow(double time, bool forced) {
  for (;;) {
    ServiceRequests();
    std::unique_lock lock(mutex_);
    if (quit_) {
      return Wake::kQuit;
    }
    if (serial_ != pictureSerial_) {
      return Wake::kSeek;
    }
    if (editSerial_ != editsTaken_ || (snapshotWanted_ && shownSource_)) {
      continue;
    }
    if (steps_ > 0) {
      --steps_;
      return Wake::kStep;
    }
    if (forced) {
      return Wake::kShow;
    }
    if (paused_) {
      changed_.wait(lock);
      continue;
    }
    const double wait = time - clock_.Now();
    if (wait <= 0) {
      return Wake::kShow;
    }
    changed_.wait_for(lock, std::chrono::duration<double>(std::min(wait, 0.05)));
  }
}

void PreviewPlayer::EndPictures() {
  pictureEnded_ = true;
  std::lock_guard lock(mutex_);
  if (serial_ == pictureSerial_) {  // not when a seek has already started the pictures again
    // With the last picture at 9.96, a frame length of 0.04 and clipEnd_ 12, the end is 10.0. With
    // nothing shown, it is clipEnd_.
    videoEnd_ = lastShown_ >= 0 ? std::min(clipEnd_, lastShown_ + frameLength_) : clipEnd_;
    videoDone_ = true;
  }
}

// Waits for a seek while the range's last picture stays on screen, still answering snapshots and
// edits. Packets still arriving for the ended range are dropped, so the reader never stalls on them.
bool PreviewPlayer::IdleAtEnd(PacketQueue::Item& item) {
  // Returns true with a newer-serial item for PictureLoop to restart on, and false on abort or
  // quit.
  while (!quit_) {
    ServiceRequests();
    switch (videoPackets_.PopFor(item, kIdlePoll)) {
      case PacketQueue::Got::kAborted:
        return false;
      case PacketQueue::Got::kTimeout:
        break;
      case PacketQueue::Got::kItem:
        if (item.serial != pictureSerial_) {
          return true;
        }
        break;
    }
  }
  return false;
}

void PreviewPlayer::ServiceRequests() {
  bool snapshot = false;
  bool edits = false;
  bool paused = false;
  {
    // Flags are copied under the lock, and the rendering work runs outside it.
    std::lock_guard lock(mutex_);
    snapshot = snapshotWanted_ && shownSource_;
    if (snapshot) {
      snapshotWanted_ = false;
    }
    edits = editSerial_ != editsTaken_;
    paused = paused_;
  }
  if (edits) {
    TakeEdits();
    std::string error;
    // The shown picture is rendered again only when paused or ended. While playing, the next
    // picture carries the edits.
    if (picture_ && shownSource_ && (paused || pictureEnded_)) {
      const FramePtr still = picture_->RenderStill(shownSource_.get(), error);
      if (still) {
        DeliverView(still.get());
      }
    }
    if (picture_ && pendingSource_) {
      pendingView_ = picture_->RenderStill(pendingSource_.get(), error);
    }
  }
  if (snapshot) {
    DeliverSnapshot();
  }
}

void PreviewPlayer::TakeEdits() {
  PictureEdit edit;
  WatermarkBlock mark{};
  std::string markFile;
  uint64_t markSerial = 0;
  {
    // editsTaken_ is set while the copy is made, so a change that arrives while these edits apply
    // raises editSerial_ again and is taken next time.
    std::lock_guard lock(mutex_);
    edit = edit_;
    mark = mark_;
    markFile = markFile_;
    markSerial = markSerial_;
    editsTaken_ = editSerial_;
  }
  if (!picture_) {
    return;
  }
  picture_->SetEdit(edit);
  // The watermark file is read again only when its name or serial changed. An unreadable file is
  // logged, and the preview goes on without it.
  if (markFile != shownMarkFile_ || markSerial != shownMarkSerial_) {
    shownMarkFile_ = markFile;
    shownMarkSerial_ = markSerial;
    markPicture_ = markFile.empty() ? nullptr : ReadPicture(markFile.c_str());
    if (!markFile.empty() && !markPicture_) {
      Log("the watermark picture \"" + markFile + "\" cannot be read: previewing without it");
    }
  }
  picture_->SetWatermark(markPicture_.get(), mark.markLeft, mark.markTop, mark.markWidth, mark.markHeight,
                         mark.markTransparency);
}

// Shows the view, sends a crop frame made from the unedited source, and keeps that source for
// snapshots and edit re-renders. Offsets are recorded only while the clock runs, and a positive
// offset means late.
void PreviewPlayer::Deliver(const AVFrame* view, const AVFrame* source, double time) {
  DeliverView(view);
  if (settings_.cropView && settings_.events != nullptr && settings_.cropWidth > 0 &&
      settings_.cropHeight > 0) {
    const std::vector<uint8_t> pixels = cropMaker_.Make(source, settings_.cropWidth, settings_.cropHeight);
    if (!pixels.empty()) {
      std::lock_guard lock(sinkMutex_);
      settings_.events->OnCropFrame(pixels.data(), static_cast<int32_t>(pixels.size()));
    }
  }
  shownSource_.reset(av_frame_clone(source));
  lastShown_ = time;
  {
    std::lock_guard lock(statsMutex_);
    ++stats_.shown;
    if (clock_.Running()) {
      stats_.offsets.push_back(clock_.Now() - time);
    }
  }
  bool snapshot = false;
  {
    std::lock_guard lock(mutex_);
    snapshot = snapshotWanted_;
    snapshotWanted_ = false;
  }
  if (snapshot) {
    DeliverSnapshot();
  }
}

// Either presents the view on the surface or copies it into rows_. rows_ is reused between frames,
// with 3 bytes per pixel copied into each BitmapStride row; for example, width 101 copies 303
// bytes per row.
void PreviewPlayer::DeliverView(const AVFrame* view) {
  if (view == nullptr) {
    return;
  }
  if (!settings_.viewToBuffer) {
    if (surface_ != nullptr) {
      surface_->Present(settings_.surface.c_str(), view->data[0], view->width, view->height,
                        view->linesize[0]);
    }
    return;
  }
  if (settings_.events == nullptr) {
    return;
  }
  const int stride = BitmapStride(view->width);
  rows_.resize(static_cast<size_t>(stride) * view->height);
  for (int row = 0; row < view->height; ++row) {
    std::memcpy(rows_.data() + static_cast<size_t>(row) * stride, view->data[0] + row * view->linesize[0],
                static_cast<size_t>(view->width) * 3);
  }
  std::lock_guard lock(sinkMutex_);
  settings_.events->OnViewFrame(rows_.data(), static_cast<int32_t>(rows_.size()));
}

// Needs a shown picture and a sink. The snapshot is made from the unedited source at the snapshot
// size.
void PreviewPlayer::DeliverSnapshot() {
  if (!shownSource_ || settings_.events == nullptr) {
    return;
  }
  const std::vector<uint8_t> pixels =
      snapshotMaker_.Make(shownSource_.get(), settings_.snapshotWidth, settings_.snapshotHeight);
  if (pixels.empty()) {
    return;
  }
  std::lock_guard lock(sinkMutex_);
  settings_.events->OnSnapshotFrame(pixels.data(), static_cast<int32_t>(pixels.size()));
}

// ---- sound ----

void PreviewPlayer::SoundLoop() {
  // Sound decoded by Prime is played before anything from the queue.
  if (primedSound_) {
    PlaySound(primedSound_.get());
    primedSound_.reset();
  }
  FramePtr frame(av_frame_alloc());
  if (!frame) {
    Fail("out of memory");
    return;
  }
  while (!quit_) {
    PacketQueue::Item item;
    if (!audioPackets_.Pop(item)) {
      return;
    }
    // A new serial flushes the decoder, drops the filter graph and the device's queued sound, and
    // takes the new start from seekTarget_.
    if (item.serial != soundSerial_) {
      avcodec_flush_buffers(audioDecoder_.get());
      soundSerial_ = item.serial;
      soundGraph_.reset();
      sound_->Clear();
      lastHeard_ = -1;
      soundEnded_ = false;
      std::lock_guard lock(mutex_);
      soundFrom_ = seekTarget_;
    }
    // After the end, packets of the same serial are discarded until a seek brings a new serial.
    if (soundEnded_) {
      continue;
    }
    DecodeSound(item.packet.get());
    if (!item.packet && !soundEnded_) {
      EndSound();
    }
  }
}

void PreviewPlayer::DecodeSound(const AVPacket* packet) {
  avcodec_send_packet(audioDecoder_.get(), packet);
  FramePtr frame(av_frame_alloc());
  while (frame && !soundEnded_ && avcodec_receive_frame(audioDecoder_.get(), frame.get()) == 0) {
    PlaySound(frame.get());
    av_frame_unref(frame.get());
  }
}

// Frames without a time or rate are skipped, and a frame at or past the clip end ends the sound.
void PreviewPlayer::PlaySound(AVFrame* frame) {
  const double time = TimeOf(audioStream_, audioOrigin_, frame);
  if (std::isnan(time) || frame->sample_rate <= 0) {
    return;
  }
  if (time >= clipEnd_) {
    EndSound();
    return;
  }
  // A frame that ends at or before soundFrom_ is skipped whole. With soundFrom_ 10.0, a frame at
  // 9.95 of 1024 samples at 48000 ends at 9.971 and is skipped, while one at 9.99 is played in
  // full.
  if (time + static_cast<double>(frame->nb_samples) / frame->sample_rate <= soundFrom_) {
    return;
  }
  int volume = 256;
  {
    std::lock_guard lock(mutex_);
    volume = volume_;
  }
  frame->pts = std::llround(time / av_q2d(audioStream_->time_base));
  // The graph is rebuilt when the volume changed or when the frame's rate, format or channel count
  // differs from the input it was built for.
  const AVFilterLink* input = soundGraph_ ? soundGraph_->SourceAt(0)->outputs[0] : nullptr;
  const bool reshaped =
      input != nullptr && (input->sample_rate != frame->sample_rate || input->format != frame->format ||
                           input->ch_layout.nb_channels != frame->ch_layout.nb_channels);
  if (!soundGraph_ || volume != soundVolume_ || reshaped) {
    soundVolume_ = volume;
    if (!BuildSound(frame)) {
      return;
    }
  }
  // The frame keeps its reference, so unreferencing it stays with the caller.
  if (av_buffersrc_add_frame_flags(soundGraph_->SourceAt(0), frame, AV_BUFFERSRC_FLAG_KEEP_REF) < 0) {
    return;
  }
  FramePtr out(av_frame_alloc());
  while (out && av_buffersink_get_frame(soundGraph_->Sink(), out.get()) >= 0) {
    QueueSound(out.get());
    av_frame_unref(out.get());
    if (quit_) {
      return;
    }
  }
}

// Only the current serial is marked done, so a seek that came meanwhile is not undone.
void PreviewPlayer::EndSound() {
  soundEnded_ = true;
  std::lock_guard lock(mutex_);
  if (serial_ == soundSerial_) {
    audioDone_ = true;
  }
}

// Output is fixed to the device's rate and channel count in s16. QueueSound counts bytes as
// samples × channels × 2 on that basis.
bool PreviewPlayer::BuildSound(const AVFrame* first) {
  SoundEdit edit;
  edit.retime = false;
  edit.volume = soundVolume_;
  edit.sampleRate = sound_->Rate();
  edit.sampleFormat = "s16";
  edit.channels = sound_->Channels();
  edit.channelLayout = LayoutName(edit.channels);
  std::vector<FilterGraph::Source> sources;
  sources.push_back({"ain", "abuffer", SoundSourceArgs(audioStream_->time_base, first, edit.sourceChannels)});
  soundGraph_ = std::make_unique<FilterGraph>();
  std::string error;
  if (!soundGraph_->Build(SoundChain(edit), sources, false, "aout", error)) {
    soundGraph_.reset();
    Log("the preview cannot play this sound: " + error);
    return false;
  }
  return true;
}

// The start comes from the sink's pts, or continues from audioEnd_. For example, 1024 samples at
// 48000 last about 0.0213 s. Sound is queued only once the device holds less than kSoundAhead, and
// it gives up on quit or a seek.
void PreviewPlayer::QueueSound(const AVFrame* frame) {
  const AVRational base = av_buffersink_get_time_base(soundGraph_->Sink());
  const double start = frame->pts != AV_NOPTS_VALUE ? frame->pts * av_q2d(base) : audioEnd_.load();
  const double end = start + static_cast<double>(frame->nb_samples) / sound_->Rate();
  // Holds back while enough is queued; the clock follows the device meanwhile.
  for (;;) {
    SyncClock();
    {
      std::lock_guard lock(mutex_);
      if (quit_ || serial_ != soundSerial_) {
        return;
      }
    }
    if (sound_->Queued() < kSoundAhead) {
      break;
    }
    std::this_thread::sleep_for(kSoundPoll);
  }
  sound_->Queue(frame->data[0], frame->nb_samples * sound_->Channels() * 2, std::min(end, clipEnd_));
  audioEnd_ = std::min(end, clipEnd_);
}

// The clock follows the device's heard position, but only while it runs and only when that
// position has moved since the last reading.
void PreviewPlayer::SyncClock() {
  double heard = 0;
  if (!sound_->Heard(heard) || std::fabs(heard - lastHeard_) < 1e-6) {
    return;
  }
  lastHeard_ = heard;
  if (clock_.Running()) {
    clock_.Set(heard);
  }
}

}  // namespace ffengine
