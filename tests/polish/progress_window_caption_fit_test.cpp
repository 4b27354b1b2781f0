// No caption of the conversion progress window is cut, at the scale the program runs at: when it
// opens, while converting long files, while paused and when done.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <cstdlib>
#include <memory>
#include <string>

#include "components/text_utf.h"
#include "convert/progress_window.h"
#include "tests/app/app_test_env.h"
#include "tests/convert_ui/convert_test_support.h"
#include "tests/polish/caption_fit.h"
#include "widgets/ssbutton.h"

namespace {

using Step = ScriptedFfConverter::Step;

class KV_AT_SCALE(ProgressWindowCaptionFit) : public AppTest, protected ConvertServices {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    InstallServices(app_);
    ASSERT_TRUE(QDir().mkpath(context_.productFolder));
    ASSERT_TRUE(QFile::link(QString::fromUtf8(std::getenv("KV_SOURCE_DIR")) + "/data/Skins",
                            context_.productFolder + "Skins"));
  }

  void TearDown() override {
    form_.reset();
    RemoveServices();
    AppTest::TearDown();
  }

  void Tick(const Step& step) {
    ScriptedFfConverter::steps.push_back(step);
    form_->ProgTimer2Timer();
  }

  std::unique_ptr<TRipDlg_Form1> form_;
};

TEST_F(KV_AT_SCALE(ProgressWindowCaptionFit), NoCaptionIsCutFromTheStartToTheSummary) {
  ASSERT_TRUE(polish_test::kScaled);
  form_ = std::make_unique<TRipDlg_Form1>(Ui(), nullptr, Clock());
  form_->Configure(context_.moduleFolder);
  // Twelve files of ten hours each: the widest numbers the times and the job count show.
  for (int i = 0; i < 12; ++i) {
    CIOutput output{};
    const std::string path =
        "/out/A rather long name of a recorded television film " + std::to_string(i) + ".mp4";
    CopyTextToField(output.outputFile, sizeof output.outputFile, path);
    CIInput input{};
    input.clipLength = 36000.0;
    form_->AddJob(output, input);
  }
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
