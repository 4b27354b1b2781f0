// No caption of the shutdown countdown is cut, at the scale the program runs at: counting down, at
// zero, and with the reason the computer cannot be shut down.
#include <gtest/gtest.h>

#include <QTimer>

#include "convert/shutdown_countdown.h"
#include "tests/fakes/recording_shutdown.h"
#include "tests/polish/caption_fit.h"

namespace {

class KV_AT_SCALE(CountdownCaptionFit) : public ::testing::Test {
 protected:
  RecordingShutdown shutdown_;
};

TEST_F(KV_AT_SCALE(CountdownCaptionFit), NoCaptionIsCutWhileCountingAtZeroOrWithAProblem) {
  ASSERT_TRUE(polish_test::kScaled);
  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "a problem shown" : "counting down");
    shutdown_.canPowerOff = !refused;
    shutdown_.powerOffAccepted = !refused;
    TAutoShutDown_Form1 form(nullptr, shutdown_);
    form.findChild<QTimer*>(QStringLiteral("Timer1"))->stop();
    form.show();
    form.Tick();
    EXPECT_EQ(polish_test::CutCaptions(&form), QStringList()) << "first second";
    for (int tick = 1; tick < TAutoShutDown_Form1::kSteps; ++tick) {
      form.Tick();
    }
    EXPECT_EQ(polish_test::CutCaptions(&form), QStringList()) << "at zero";
  }
}

}  // namespace
