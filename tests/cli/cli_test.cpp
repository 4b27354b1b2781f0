// kestrelvine-cli run as a user runs it: the built program with its modules and product folder, a home
// of its own, generated media.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mount.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "cli/cli_options.h"
#include "cli/cli_progress.h"
#include "tests/convert_engine/media_maker.h"
#include "tests/convert_engine/output_probe.h"
#include "tests/sanitizer/leak_checker_exit.h"

namespace {

// The number passed to -p in most runs below; the listing test checks that it is printed next to
// kPortableName, and the outputs are expected to be 320 pixels wide.
constexpr char kPortable[] = "46";  // Portable Player (MP4 H.264 Baseline 320*240)
constexpr char kPortableName[] = "Portable Player (MP4 H.264 Baseline 320*240)";

// status stays −1 when the process did not finish within the timeout or did not exit normally, so
// a test expecting 0, 1 or 2 fails instead of reading a meaningless exit code.
struct Ran {
  int status = -1;
  QString out;
  QString err;
};

// Each test gets three fresh temporary folders: a home for the program, the generated input media
// and the output folder. QTemporaryDir removes them when the fixture is destroyed.
class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home_.isValid() && media_.isValid() && out_.isValid());
    // The program is looked for in the folder named by KV_BIN_DIR; the test stops at once when no
    // executable file is there.
    program_ = QString::fromUtf8(std::getenv("KV_BIN_DIR")) + "/kestrelvine-cli";
    ASSERT_TRUE(QFileInfo(program_).isExecutable()) << program_.toStdString();
  }

  // The caller owns the returned process and must delete it. HOME and both XDG folders point into
  // home_, so whatever the program reads or writes as user data stays inside this test's temporary
  // home.
  QProcess* Start(const QStringList& arguments) {
    auto* process = new QProcess;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", home_.path());
    environment.insert("XDG_DATA_HOME", home_.path() + "/data");
    environment.insert("XDG_CONFIG_HOME", home_.path() + "/config");
    process->setProcessEnvironment(environment);
    process->start(program_, arguments);
    return process;
  }

  // Output is collected even after a timeout. Deleting a still-running QProcess kills it, so a
  // hung run cannot outlive the test.
  Ran Run(const QStringList& arguments, int timeoutMs = 60000) {
    QProcess* process = Start(arguments);
    Ran ran;
    if (process->waitForFinished(timeoutMs) && process->exitStatus() == QProcess::NormalExit) {
      ran.status = process->exitCode();
    }
    ran.out = QString::fromUtf8(process->readAllStandardOutput());
    ran.err = QString::fromUtf8(process->readAllStandardError());
    delete process;
    return ran;
  }

  // A generated clip of `seconds` at `relative` under the media folder.
  QString Clip(const QString& relative, double seconds = 1.0, int width = 160, int height = 120,
               int grain = 0) {
    // Parent folders are created first, so nested paths such as "show/season/b.mkv" work. A failed
    // clip is a non-fatal failure; the path is still returned and later expectations on the output
    // fail too.
    const QString path = media_.path() + "/" + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    media_maker::ClipPlan plan;
    plan.width = width;
    plan.height = height;
    plan.seconds = seconds;
    plan.grain = grain;
    std::string error;
    EXPECT_TRUE(media_maker::MakeClip(path.toStdString(), plan, &error)) << error;
    return path;
  }

  QString Out(const QString& name) const { return out_.path() + "/" + name; }

  // The names in the output folder, hidden ones (unfinished outputs) included.
  QStringList OutputNames() const {
    // Sorted, so comparisons with literal lists do not depend on directory order.
    QStringList names = QDir(out_.path()).entryList(QDir::Files | QDir::Hidden);
    names.sort();
    return names;
  }

  // An unreadable or missing file reads as empty, so a content check fails rather than stopping
  // the test.
  static QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  static void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // ASSERT_TRUE in a helper returns only from the helper; the test itself carries on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  // A complete output: it opens, has both streams and lasts about `seconds`.
  static void ExpectComplete(const QString& path, double seconds) {
    // The 0.2 s tolerance means a 2-second trim passes anywhere from 1.8 to 2.2 seconds.
    const output_probe::FileFacts facts = output_probe::Probe(path.toStdString());
    EXPECT_TRUE(facts.opened) << path.toStdString();
    EXPECT_EQ(facts.videoStreams, 1) << path.toStdString();
    EXPECT_EQ(facts.audioStreams, 1) << path.toStdString();
    EXPECT_NEAR(facts.duration, seconds, 0.2) << path.toStdString();
  }

  QString program_;
  QTemporaryDir home_;
  QTemporaryDir media_;
  QTemporaryDir out_;
};

// "1:30" is read as 90 seconds of start and 20 as the length. "--" ends the options, so "-odd.mkv"
// counts as an input. Each refused case only has to contain its error text as a substring.
TEST(CliOptionsTest, ReadsEveryOptionAndRefusesWhatMakesNoSense) {
  const CliParse full = ParseCliArguments({"-p", "MP4 Video", "-o", "/out", "--trim", "1:30,20",
                                           "--skip-existing", "--ignore-space", "a.mkv", "--", "-odd.mkv"});
  ASSERT_TRUE(full.options) << full.error.toStdString();
  EXPECT_EQ(full.options->profile, "MP4 Video");
  EXPECT_EQ(full.options->outputFolder, "/out");
  EXPECT_EQ(full.options->trimStart, 90.0);
  EXPECT_EQ(full.options->trimLength, 20.0);
  EXPECT_EQ(full.options->existing, CliOptions::Existing::Skip);
  EXPECT_TRUE(full.options->ignoreSpace);
  EXPECT_FALSE(ParseCliArguments({"-p", "1", "-o", "/out", "a.mkv"}).options->ignoreSpace);
  EXPECT_EQ(full.options->inputs, QStringList({"a.mkv", "-odd.mkv"}));

  const struct {
    QStringList arguments;
    const char* error;
  } refused[] = {
      {{}, "no profile given"},
      {{"-p"}, "-p needs"},
      {{"-p", "1", "a.mkv"}, "no output folder"},
      {{"-p", "1", "-o", "/out"}, "no file or folder"},
      {{"-p", "1", "-o", "/out", "--bogus", "a.mkv"}, "unknown option \"--bogus\""},
      {{"-p", "1", "-o", "/out", "--overwrite", "--skip-existing", "a.mkv"}, "exclude each other"},
      {{"-p", "1", "-o", "/out", "--trim", "5", "a.mkv"}, "--trim needs"},
      {{"-p", "1", "-o", "/out", "--trim", "5,0", "a.mkv"}, "--trim needs"},
      {{"-p", "1", "-o", "/out", "--trim", "-1,3", "a.mkv"}, "--trim needs"},
  };
  for (const auto& c : refused) {
    const CliParse parse = ParseCliArguments(c.arguments);
    EXPECT_FALSE(parse.options) << c.arguments.join(' ').toStdString();
    EXPECT_TRUE(parse.error.contains(QString::fromUtf8(c.error))) << parse.error.toStdString();
  }
  EXPECT_TRUE(ParseCliArguments({"--list-profiles"}).options->listProfiles);
}

// Going by the expected lines, the job index is 0-based but shown 1-based. With 5 of 10 done after
// 2.5, the pace is 5/2.5 = 2.0x, and (10−5)/2.0 = 2.5 s left shows as 00:00:02. A percent above
// 100 is capped, and a zero total gives 0.
TEST(CliProgressTest, ShowsPercentSpeedAndTimeLeftOnceThePaceIsKnown) {
  EXPECT_EQ(ProgressLine(0, 3, "a.mp4", 0, 10, 0), "[1/3] a.mp4    0 %");
  EXPECT_EQ(ProgressLine(1, 3, "b.mp4", 5, 10, 2.5), "[2/3] b.mp4   50 %  2.0x  00:00:02 left");
  EXPECT_EQ(ProgressLine(2, 3, "c.mp4", 1, 10, 0.2), "[3/3] c.mp4   10 %") << "too early to tell the pace";
  EXPECT_EQ(JobPercent(12, 10), 100);
  EXPECT_EQ(JobPercent(5, 0), 0);
}

TEST_F(CliTest, ListsTheGroupsAndProfilesWithTheirNumbers) {
  const Ran ran = Run({"--list-profiles"});
  EXPECT_EQ(ran.status, 0) << ran.err.toStdString();
  EXPECT_TRUE(ran.out.contains("1  General Video\n")) << ran.out.toStdString();
  EXPECT_TRUE(ran.out.contains(QStringLiteral("  46  %1\n").arg(kPortableName))) << ran.out.toStdString();
}

// An unknown profile name is a usage error like a bad option: status 2. Its message points to
// --list-profiles.
TEST_F(CliTest, AUsageErrorShowsTheUsageAndAnswersTwo) {
  for (const QStringList& arguments :
       {QStringList{}, QStringList{"--bogus"}, QStringList{"-p", "no such profile", "-o", "/tmp", "x.mkv"}}) {
    const Ran ran = Run(arguments);
    EXPECT_EQ(ran.status, 2) << arguments.join(' ').toStdString();
    EXPECT_FALSE(ran.err.isEmpty());
  }
  EXPECT_TRUE(Run({"--bogus"}).err.contains("Usage: kestrelvine-cli"));
  EXPECT_TRUE(Run({"-p", "no such profile", "-o", out_.path(), "x.mkv"}).err.contains("--list-profiles"));
}

// notes.txt is not an input type and passes without a word. broken.mp4 is named on stderr and left
// out of the count, yet it makes the status 1. b.mp4 from the season subfolder lands directly in
// the output folder. The profile name is matched regardless of case.
TEST_F(CliTest, ConvertsFilesAndFolderTreesAndNamesTheFilesItRefuses) {
  Clip("show/a.mkv");
  Clip("show/season/b.mkv");
  Write(media_.path() + "/show/notes.txt", "not a media type: passed by");
  Write(media_.path() + "/show/broken.mp4", "an input type, but no media");
  const Ran byNumber = Run({"-p", kPortable, "-o", out_.path(), media_.path() + "/show"});
  EXPECT_EQ(byNumber.status, 1) << "a refused file is not done";
  EXPECT_TRUE(byNumber.err.contains("broken.mp4' is not a valid media file")) << byNumber.err.toStdString();
  EXPECT_FALSE(byNumber.err.contains("notes.txt"));
  EXPECT_TRUE(byNumber.out.contains("Converting 2 Files Done.\n\nSuccess 2\nFailed 0"))
      << byNumber.out.toStdString();
  EXPECT_EQ(OutputNames(), QStringList({"a.mp4", "b.mp4"}));
  ExpectComplete(Out("a.mp4"), 1.0);
  EXPECT_EQ(output_probe::Probe(Out("b.mp4").toStdString()).video.width, 320);

  // Trimming "1,2" from a 4-second clip must give an output of about 2 seconds.
  const QString c = Clip("c.mkv", 4.0);
  const Ran byName = Run(
      {"--profile", QString::fromUtf8(kPortableName).toLower(), "--output", out_.path(), "--trim", "1,2", c});
  EXPECT_EQ(byName.status, 0) << byName.err.toStdString();
  ExpectComplete(Out("c.mp4"), 2.0);
  // Not on a terminal: plain lines, no carriage returns.
  EXPECT_TRUE(byName.out.contains("[1/1] c.mp4")) << byName.out.toStdString();
  EXPECT_FALSE(byName.out.contains('\r'));
}

// By default an existing output is kept and the new one takes the name a_0.mp4. --skip-existing
// leaves both files untouched. --overwrite replaces a.mp4 without adding a new name.
TEST_F(CliTest, AnExistingOutputGetsTheNextNameIsSkippedOrIsReplacedAsAsked) {
  const QString a = Clip("a.mkv");
  Write(Out("a.mp4"), "older output");
  const Ran numbered = Run({"-p", kPortable, "-o", out_.path(), a});
  EXPECT_EQ(numbered.status, 0) << numbered.err.toStdString();
  EXPECT_EQ(Read(Out("a.mp4")), "older output");
  EXPECT_EQ(OutputNames(), QStringList({"a.mp4", "a_0.mp4"}));
  ExpectComplete(Out("a_0.mp4"), 1.0);

  const Ran skipped = Run({"-p", kPortable, "-o", out_.path(), "--skip-existing", a});
  EXPECT_EQ(skipped.status, 0);
  EXPECT_TRUE(skipped.out.contains("skipped: " + Out("a.mp4"))) << skipped.out.toStdString();
  EXPECT_EQ(OutputNames(), QStringList({"a.mp4", "a_0.mp4"}));
  EXPECT_EQ(Read(Out("a.mp4")), "older output");

  const Ran replaced = Run({"-p", kPortable, "-o", out_.path(), "--overwrite", a});
  EXPECT_EQ(replaced.status, 0) << replaced.err.toStdString();
  EXPECT_EQ(OutputNames(), QStringList({"a.mp4", "a_0.mp4"}));
  ExpectComplete(Out("a.mp4"), 1.0);
}

TEST_F(CliTest, SigtermStopsTheJobLeavingNoTemporaryFileAndTheOlderOutputIntact) {
  // Long enough at the HD profile to be caught mid-job.
  const QString big = Clip("big.mkv", 30.0, 640, 360);
  Write(Out("big.mp4"), "older output");
  QProcess* process = Start({"-p", "1", "-o", out_.path(), "--overwrite", big});
  bool midJob = false;
  // The loop waits up to 300 × 100 ms. A second file beside big.mp4 means the program's working
  // file has appeared, so the kill lands mid-job.
  for (int i = 0; i < 300 && !midJob; ++i) {
    process->waitForReadyRead(100);
    midJob = QDir(out_.path()).entryList(QDir::Files | QDir::Hidden).size() > 1;
  }
  ASSERT_TRUE(midJob) << "the engine began writing";
  ::kill(static_cast<pid_t>(process->processId()), SIGTERM);
  ASSERT_TRUE(process->waitForFinished(30000));
  // 143 is 128 plus SIGTERM's number 15.
  EXPECT_EQ(process->exitCode(), 143);
  EXPECT_TRUE(QString::fromUtf8(process->readAllStandardOutput()).contains("Stopped."));
  delete process;
  EXPECT_EQ(OutputNames(), QStringList({"big.mp4"}));
  EXPECT_EQ(Read(Out("big.mp4")), "older output");
}

TEST_F(CliTest, ProcessesSharingAFolderNeverTakeTheSameNameOrReplaceEachOther) {
  // Four processes, two files each; the files of the first two and of the last two share their names.
  QStringList groups[4];
  // i = 0..3 gives x/c1–c2, y/c1–c2, x/c3–c4 and y/c3–c4, so every output name from c1 to c4 is
  // wanted by two processes at once.
  for (int i = 0; i < 4; ++i) {
    const QString folder = i % 2 == 0 ? "x" : "y";
    const int first = i < 2 ? 1 : 3;
    groups[i] = {Clip(QStringLiteral("%1/c%2.mkv").arg(folder).arg(first)),
                 Clip(QStringLiteral("%1/c%2.mkv").arg(folder).arg(first + 1))};
  }
  // And two processes converting one and the same file at once.
  const QString same = Clip("same.mkv");
  std::vector<QProcess*> processes;
  for (const QStringList& files : groups) {
    processes.push_back(Start(QStringList{"-p", kPortable, "-o", out_.path()} + files));
  }
  for (int i = 0; i < 2; ++i) {
    processes.push_back(Start({"-p", kPortable, "-o", out_.path(), same}));
  }
  // Each process gets up to 120 s. The sanitizer helper decides whether the exit counts as zero,
  // given the process's stderr.
  for (QProcess* process : processes) {
    EXPECT_TRUE(process->waitForFinished(120000));
    // Its outputs are judged below whatever its status was.
    EXPECT_TRUE(sanitizer_exit::ExitStatusIsZero(
        process->exitCode(), QString::fromUtf8(process->readAllStandardError()).toStdString()));
    delete process;
  }
  const QStringList names = OutputNames();
  // 10 = four processes × two files + the two runs of same.mkv. Each base name must appear once
  // unnumbered, and the colliding outputs must take further names.
  EXPECT_EQ(names.size(), 10) << names.join(' ').toStdString();
  for (const QString& name : names) {
    EXPECT_FALSE(name.startsWith('.')) << "an unfinished output is left: " << name.toStdString();
    ExpectComplete(Out(name), 1.0);
  }
  for (const char* name : {"c1.mp4", "c2.mp4", "c3.mp4", "c4.mp4", "same.mp4"}) {
    EXPECT_TRUE(names.contains(name)) << name;
  }
}

// A file system of `kilobytes` mounted over a fresh folder for the life of the object; root only.
class SmallFileSystem {
 public:
  // tmpfs with a size limit. Without root the mount fails, mounted_ stays false and the test
  // skips.
  SmallFileSystem(const QString& folder, int kilobytes) : folder_(QFile::encodeName(folder)) {
    QDir().mkpath(folder);
    const std::string size = "size=" + std::to_string(kilobytes) + "k";
    mounted_ = ::mount("tmpfs", folder_.constData(), "tmpfs", 0, size.c_str()) == 0;
  }
  // Only a mount this object made is undone.
  ~SmallFileSystem() {
    if (mounted_) {
      ::umount(folder_.constData());
    }
  }
  bool mounted() const { return mounted_; }

 private:
  QByteArray folder_;
  bool mounted_ = false;
};

// The first run is refused before any work starts. Its message must give about 5xx KB needed
// against 2xx KB free and mention --ignore-space. With --ignore-space the job runs, fills the
// device, is reported as failed for lack of space, and its partial output is removed.
TEST_F(CliTest, AFolderTooSmallForTheBatchIsToldFirstAndNamedAsTheReasonWhenItFills) {
  // About 0.5 MB of output at the portable player's 640 kbps (grain makes the encoder spend it), into
  // 256 KB.
  const QString clip = Clip("long.mkv", 6.0, 160, 120, 24);
  const QString small = out_.path() + "/small";
  const SmallFileSystem fileSystem(small, 256);
  if (!fileSystem.mounted()) {
    GTEST_SKIP() << "mounting a small file system needs root";
  }
  // Hidden files are listed too, so a leftover working file would be seen.
  const auto entries = [&] { return QDir(small).entryList(QDir::Files | QDir::Hidden); };

  const Ran warned = Run({"-p", kPortable, "-o", small, clip});
  EXPECT_EQ(warned.status, 1);
  EXPECT_TRUE(
      warned.err.contains(QRegularExpression("need about 5\\d\\d KB, but .*small has only 2\\d\\d KB free")))
      << warned.err.toStdString();
  EXPECT_TRUE(warned.err.contains("--ignore-space")) << warned.err.toStdString();
  EXPECT_FALSE(warned.out.contains("Converting")) << "nothing was converted";
  EXPECT_TRUE(entries().isEmpty()) << entries().join(' ').toStdString();

  const Ran full = Run({"-p", kPortable, "-o", small, "--ignore-space", clip});
  EXPECT_EQ(full.status, 1);
  EXPECT_TRUE(
      full.out.contains("Converting 1 Files Done.\n\nSuccess 0\nFailed 1\n\n"
                        "long.mp4: no space left on the device"))
      << full.out.toStdString() << full.err.toStdString();
  EXPECT_TRUE(entries().isEmpty()) << "no part of the output is left: " << entries().join(' ').toStdString();
}

}  // namespace
