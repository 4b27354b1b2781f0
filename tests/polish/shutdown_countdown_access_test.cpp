// The shutdown countdown with the keyboard and a screen reader: counting down and with a problem
// shown, its one control has a name, takes the focus when the window opens, and cancels on Space.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "convert/shutdown_countdown.h"
#include "tests/fakes/recording_shutdown.h"
#include "tests/polish/access_walk.h"

namespace {

class CountdownAccessTest : public ::testing::Test {
 protected:
  // A window whose own timer is stopped, so that the test alone decides when a second has passed.
  void Open(TAutoShutDown_Form1& form) {
    form.findChild<QTimer*>(QStringLiteral("Timer1"))->stop();
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  }

  RecordingShutdown shutdown_;
};

TEST_F(CountdownAccessTest, CountingOrShowingAProblemTheCancelButtonIsNamedFocusedAndReached) {
  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "a problem shown" : "counting down");
    shutdown_.canPowerOff = !refused;
    TAutoShutDown_Form1 form(nullptr, shutdown_);
    Open(form);
    for (int tick = 0; tick < 5; ++tick) {
      form.Tick();
    }
    ASSERT_EQ(form.findChild<QLabel*>(QStringLiteral("LblProblem"))->isVisible(), refused);
    auto* cancel = form.findChild<QPushButton*>(QStringLiteral("Button1"));
    EXPECT_EQ(QApplication::focusWidget(), cancel);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(cancel)->text(QAccessible::Name), "Cancel");
    EXPECT_EQ(polish_test::Unnamed(&form), QStringList());
    EXPECT_EQ(polish_test::Unreached(&form), QStringList());
  }
}

TEST_F(CountdownAccessTest, SpaceOnTheFocusedCancelButtonClosesWithoutPoweringOff) {
  TAutoShutDown_Form1 form(nullptr, shutdown_);
  Open(form);
  auto* cancel = form.findChild<QPushButton*>(QStringLiteral("Button1"));
  ASSERT_TRUE(cancel->hasFocus());
  QTest::keyClick(cancel, Qt::Key_Space);
  EXPECT_EQ(form.result(), QDialog::Rejected);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(shutdown_.powerOffCalls, 0);
}

}  // namespace
