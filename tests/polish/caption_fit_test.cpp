// No caption of the main window is cut, at the scale the program runs at: every label's text fits its
// width and every box's text fits its text field. Built twice, at 100 % and at 150 % (QT_SCALE_FACTOR).
#include "tests/polish/caption_fit.h"
#include "tests/mainwin/main_window_test_support.h"

namespace {

using mainwin_test::MainWindowTest;

class KV_AT_SCALE(CaptionFit) : public MainWindowTest {};

TEST_F(KV_AT_SCALE(CaptionFit), NoCaptionOfTheMainWindowIsCut) {
  ASSERT_TRUE(polish_test::kScaled);
  const QString clip = Video("holiday.mkv");
  EXPECT_TRUE(Run([&](TConverterForm1& form) {
    EXPECT_EQ(polish_test::CutCaptions(&form), QStringList()) << "empty list";
    AddThroughDialog(form, {clip});
    Idle(100);
    EXPECT_EQ(polish_test::CutCaptions(&form), QStringList()) << "with a file";
  }));
}

}  // namespace
