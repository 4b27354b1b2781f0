// No caption of the profile editor or of its "Save as ..." window is cut, at the scale the program
// runs at, with a video profile, an audio-only profile and a help text shown.
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <cstdlib>
#include <memory>

#include "settings/profile_editor/save_as_window.h"
#include "settings/profile_editor/settings_window.h"
#include "tests/polish/caption_fit.h"
#include "tests/profile_editor/profile_editor_test_env.h"

namespace {

using profile_editor_test::EditorTest;

class KV_AT_SCALE(ProfileEditorCaptionFit) : public EditorTest {
 protected:
  // Every enabled box shows the longest row of its list, as a user may pick it.
  static void ShowLongestRows(QWidget& form) {
    for (QComboBox* box : form.findChildren<QComboBox*>()) {
      if (!box->isEnabled()) {
        continue;
      }
      int longest = -1;
      for (int row = 0; row < box->count(); ++row) {
        if (longest < 0 || box->fontMetrics().horizontalAdvance(box->itemText(row)) >
                               box->fontMetrics().horizontalAdvance(box->itemText(longest))) {
          longest = row;
        }
      }
      if (longest >= 0) {
        box->setCurrentIndex(longest);
      }
    }
  }
};

TEST_F(KV_AT_SCALE(ProfileEditorCaptionFit), NoCaptionIsCutWithAnyProfileShown) {
  ASSERT_TRUE(polish_test::kScaled);
  const struct {
    const char* name;
    int32_t groupId;
    int32_t profileId;
  } states[] = {
      {"factory video profile", 1, 1}, {"user video profile", 9, 1501}, {"audio-only profile", 2, 3}};
  for (const auto& state : states) {
    SCOPED_TRACE(state.name);
    TSettingsMuiForm1 form(Ui(), nullptr);
    ASSERT_TRUE(form.Setup(catalogue_, state.groupId, state.profileId));
    form.show();
    EXPECT_EQ(polish_test::CutCaptions(&form), QStringList());
  }
}

// Every box showing the longest text of its list: the boxes are as wide as their lists need.
TEST_F(KV_AT_SCALE(ProfileEditorCaptionFit), NoBoxCutsTheLongestRowOfItsList) {
  ASSERT_TRUE(polish_test::kScaled);
  TSettingsMuiForm1 form(Ui(), nullptr);
  ASSERT_TRUE(form.Setup(catalogue_, 1, 1));
  form.show();
  ShowLongestRows(form);
  EXPECT_EQ(polish_test::CutCaptions(&form), QStringList());
}

// The catalogue the product ships: its longest profile names, codec names and the like.
TEST_F(KV_AT_SCALE(ProfileEditorCaptionFit), NoCaptionIsCutWithAnyProfileOfTheShippedCatalogue) {
  ASSERT_TRUE(polish_test::kScaled);
  const QString shipped = QString::fromUtf8(std::getenv("KV_SOURCE_DIR")) + "/data/Profile/";
  for (const char* file : {"ProfileGroup.xml", "Profile.xml"}) {
    QFile::remove(ProfileFolder() + file);
    ASSERT_TRUE(QFile::copy(shipped + file, ProfileFolder() + file)) << file;
  }
  QFile::remove(UserFile());
  ASSERT_TRUE(catalogue_.LoadCatalogue());
  ASSERT_GT(catalogue_.ProfileCount(), 10);

  TSettingsMuiForm1 form(Ui(), nullptr);
  form.show();
  for (int i = 0; i < catalogue_.ProfileCount(); ++i) {
    const ProfileSetting& profile = *catalogue_.ProfileAt(i);
    SCOPED_TRACE(profile.ProfileName.toStdString());
    ASSERT_TRUE(form.Setup(catalogue_, profile.Groups.value(0), profile.ProfileId));
    ASSERT_EQ(form.shownProfileId(), profile.ProfileId);
    EXPECT_EQ(polish_test::CutCaptions(&form), QStringList());
    ShowLongestRows(form);
    EXPECT_EQ(polish_test::CutCaptions(&form), QStringList()) << "the longest rows";
  }
}

TEST_F(KV_AT_SCALE(ProfileEditorCaptionFit), NoCaptionOfTheSaveAsWindowIsCut) {
  ASSERT_TRUE(polish_test::kScaled);
  ProfileSetting temporary = *catalogue_.FindProfile(1);
  TSettingSaveAsForm1 form(Ui(), nullptr);
  form.Setup(catalogue_, temporary);
  form.show();
  EXPECT_EQ(polish_test::CutCaptions(&form), QStringList());
}

}  // namespace
