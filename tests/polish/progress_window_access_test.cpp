// The conversion progress window with the keyboard and a screen reader, while converting, while
// paused and when done: every control that shows can be read by a name, Tab goes round every enabled
// one in reading order, the window does not open on its close button, and Space pauses and continues
// with the focus kept on the button that took the other's place.
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "components/text_utf.h"
#include "convert/progress_window.h"
#include "tests/app/app_test_env.h"
#include "tests/convert_ui/convert_test_support.h"
#include "tests/polish/access_walk.h"
#include "widgets/ssbutton.h"

namespace {

using Step = ScriptedFfConverter::Step;

// A window converting two files with the scripted engine, in a product folder with the artwork.
class ProgressWindowAccessTest : public AppTest, protected ConvertServices {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    InstallServices(app_);
    ASSERT_TRUE(QDir().mkpath(context_.productFolder));
    ASSERT_TRUE(QFile::link(QString::fromUtf8(std::getenv("KV_SOURCE_DIR")) + "/data/Skins",
                            context_.productFolder + "Skins"));

    form_ = std::make_unique<TRipDlg_Form1>(Ui(), nullptr, Clock());
    form_->Configure(context_.moduleFolder);
    for (int i = 0; i < 2; ++i) {
      CIOutput output{};
      const std::string path = "/out/holiday" + std::to_string(i) + ".mp4";
      CopyTextToField(output.outputFile, sizeof output.outputFile, path);
      CIInput input{};
      input.clipLength = 60.0;
      form_->AddJob(output, input);
    }
    form_->show();
    QCoreApplication::processEvents();
    QApplication::setActiveWindow(form_.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    Tick({kConvertRunning, 12.0, 0, {}, {}});
    ASSERT_FALSE(form_->Closed());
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

  TssSkinButton* Button(const char* name) const {
    auto* button = form_->findChild<TssSkinButton*>(QString::fromLatin1(name));
    EXPECT_NE(button, nullptr) << name;
    return button;
  }

  std::unique_ptr<TRipDlg_Form1> form_;
};

const QStringList kBoxes = {"cbPreview", "cbShutDown", "cbOpenFolder"};

TEST_F(ProgressWindowAccessTest, WhileConvertingAndPausedEveryControlHasANameAndTabGoesRoundInReadingOrder) {
  const struct {
    const char* state;
    QStringList stops;
  } states[] = {
      {"converting", kBoxes + QStringList{"ssSBPause", "ssSBStop", "ssSBClose"}},
      {"paused", kBoxes + QStringList{"ssSBContinue", "ssSBStop", "ssSBClose"}},
  };
  for (const auto& state : states) {
    SCOPED_TRACE(state.state);
    if (QLatin1String(state.state) == "paused") {
      Button("ssSBPause")->Press();
      ASSERT_TRUE(Button("ssSBContinue")->isVisible());
    }
    EXPECT_EQ(polish_test::Unnamed(form_.get()), QStringList());
    EXPECT_EQ(polish_test::Unreached(form_.get()), QStringList());
    EXPECT_EQ(polish_test::TabStops(form_.get(), Button("ssSBClose")), state.stops);
  }
}

TEST_F(ProgressWindowAccessTest, WhenDoneEveryControlStillHasANameAndTabGoesRound) {
  // The summary is the moment the finished batch shows; the window closes once it is answered.
  bool walked = false;
  dialogs_.onMessage = [&](const ScriptedDialogs::Shown&) {
    walked = true;
    EXPECT_EQ(polish_test::Unnamed(form_.get()), QStringList());
    EXPECT_EQ(polish_test::Unreached(form_.get()), QStringList());
    EXPECT_EQ(polish_test::TabStops(form_.get(), Button("ssSBClose")),
              kBoxes + QStringList({"ssSBPause", "ssSBStop", "ssSBClose"}));
  };
  ScriptedFfConverter::results = {1, 1};
  Tick({kConvertFinished, 0.0, 1, {}, {}});
  EXPECT_TRUE(walked);
  EXPECT_TRUE(form_->Closed());
}

TEST_F(ProgressWindowAccessTest, TheBoxesAreReadByTheCaptionsBesideThem) {
  const std::pair<const char*, const char*> names[] = {
      {"cbPreview", "Show Preview"},
      {"cbShutDown", "Shut down computer when conversion completed"},
      {"cbOpenFolder", "Open output folder when conversion completed"},
      {"ssSBPause", "Pause"},
      {"ssSBStop", "Stop"},
      {"ssSBClose", "Close"},
  };
  for (const auto& [control, name] : names) {
    EXPECT_EQ(polish_test::NameOf(form_->findChild<QWidget*>(control)), name) << control;
  }
}

TEST_F(ProgressWindowAccessTest, TheWindowOpensOnItsFirstBoxNotOnItsCloseButton) {
  EXPECT_EQ(QApplication::focusWidget(), form_->findChild<QCheckBox*>("cbPreview"));
}

TEST_F(ProgressWindowAccessTest, SpacePausesAndContinuesAndTheFocusFollowsTheButtonShown) {
  TssSkinButton* pause = Button("ssSBPause");
  TssSkinButton* resume = Button("ssSBContinue");
  pause->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(pause->hasFocus());

  QTest::keyClick(pause, Qt::Key_Space);
  EXPECT_EQ(ScriptedFfConverter::Count("Pause"), 1);
  EXPECT_TRUE(resume->isVisible());
  EXPECT_TRUE(resume->hasFocus()) << "not lost with the hidden button";

  QTest::keyClick(resume, Qt::Key_Space);
  EXPECT_EQ(ScriptedFfConverter::Count("Resume"), 1);
  EXPECT_TRUE(pause->isVisible());
  EXPECT_TRUE(pause->hasFocus());

  // A click with the mouse leaves the focus where it was.
  Button("ssSBStop")->setFocus(Qt::TabFocusReason);
  QTest::mouseClick(pause, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(resume->isVisible());
  EXPECT_TRUE(Button("ssSBStop")->hasFocus());
}

}  // namespace
