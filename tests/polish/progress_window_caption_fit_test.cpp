// No caption of the conversion progress window is cut, at the scale the program runs at: when it
// opens, while converting long files, while paused and when done.
#include <QApplication>
#include <memory>
#include <string>

#include "convert/progress_window.h"
#include "tests/polish/caption_fit.h"
#include "tests/polish/progress_window_fixture.h"
#include "widgets/ssbutton.h"

namespace {

using Step = ScriptedFfConverter::Step;

class KV_AT_SCALE(ProgressWindowCaptionFit) : public polish_test::ProgressWindowFixture {};

TEST_F(KV_AT_SCALE(ProgressWindowCaptionFit), NoCaptionIsCutFromTheStartToTheSummary) {
  ASSERT_TRUE(polish_test::kScaled);
  // Twelve files of ten hours each: the widest numbers the times and the job count show.
  Make(12, "/out/A rather long name of a recorded television film ", 36000.0);
  form_->show();
  QCoreApplication::processEvents();
  EXPECT_EQ(polish_test::CutCaptions(form_.get()), QStringList()) << "opened";

  now_ += 8 * 3600;
  Tick({kConvertRunning, 28888.0, 10, {}, {}});
  EXPECT_EQ(polish_test::CutCaptions(form_.get()), QStringList()) << "converting";

  form_->findChild<TssSkinButton*>("ssSBPause")->Press();
  EXPECT_EQ(polish_test::CutCaptions(form_.get()), QStringList()) << "paused";
  form_->findChild<TssSkinButton*>("ssSBContinue")->Press();

  bool summary = false;
  dialogs_.onMessage = [&](const ScriptedDialogs::Shown&) {
    summary = true;
    EXPECT_EQ(polish_test::CutCaptions(form_.get()), QStringList()) << "done";
  };
  Tick({kConvertFinished, 0.0, 11, {}, {}});
  EXPECT_TRUE(summary);
}

}  // namespace
