// The conversion progress window with the keyboard and a screen reader, while converting, while
// paused and when done: every control that shows can be read by a name, Tab goes round every enabled
// one in reading order, the window does not open on its close button, and Space pauses and continues
// with the focus kept on the button that took the other's place.
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "convert/progress_window.h"
#include "tests/polish/access_walk.h"
#include "tests/polish/progress_window_fixture.h"
#include "widgets/ssbutton.h"

namespace {

using Step = ScriptedFfConverter::Step;

// A window converting two files with the scripted engine, in a product folder with the artwork.
class ProgressWindowAccessTest : public polish_test::ProgressWindowFixture {
 protected:
  void SetUp() override {
    ProgressWindowFixture::SetUp();
    Make(2, "/out/holiday", 60.0);
    form_->show();
    QCoreApplication::processEvents();
    QApplication::setActiveWindow(form_.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    Tick({kConvertRunning, 12.0, 0, {}, {}});
    ASSERT_FALSE(form_->Closed());
  }

  TssSkinButton* Button(const char* name) const {
    auto* button = form_->findChild<TssSkinButton*>(QString::fromLatin1(name));
    EXPECT_NE(button, nullptr) << name;
    return button;
  }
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
