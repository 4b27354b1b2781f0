// No caption of the Preferences window is cut, at the scale the program runs at, on either page and
// with each list showing its longest choice.
#include <QComboBox>
#include <optional>

#include "engines/optionxml/save_option_xml.h"
#include "plug/plug_table.h"
#include "settings/preferences/preferences_window.h"
#include "tests/app/app_test_env.h"
#include "tests/polish/caption_fit.h"
#include "widgets/ssbutton.h"

namespace {

class KV_AT_SCALE(PreferencesCaptionFit) : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    WriteFile(Root("home/.config/user-dirs.dirs"), "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
  }

  std::optional<AutoReg> registrar_{std::in_place, kSaveOptionXmlName, &CreateSaveOptionXml};
};

TEST_F(KV_AT_SCALE(PreferencesCaptionFit), NoCaptionIsCutOnEitherPage) {
  ASSERT_TRUE(polish_test::kScaled);
  TPreferencesForm1 form(Ui(), nullptr);
  form.show();
  for (QComboBox* box : form.findChildren<QComboBox*>()) {
    // The longest choice of each list, as some user will have picked it.
    int longest = 0;
    for (int row = 1; row < box->count(); ++row) {
      if (box->fontMetrics().horizontalAdvance(box->itemText(row)) >
          box->fontMetrics().horizontalAdvance(box->itemText(longest))) {
        longest = row;
      }
    }
    box->setCurrentIndex(longest);
  }
  EXPECT_EQ(polish_test::CutCaptions(&form), QStringList()) << "General page";
  form.findChild<TssSkinButton*>("ssSBOption")->Press();
  ASSERT_FALSE(form.GeneralShown());
  EXPECT_EQ(polish_test::CutCaptions(&form), QStringList()) << "Option page";
}

}  // namespace
