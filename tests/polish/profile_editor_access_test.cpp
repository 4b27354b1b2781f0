// The profile editor and its "Save as ..." window with the keyboard and a screen reader: every control
// that shows can be read by a name, Tab goes round every enabled one in reading order, neither window
// opens on its title-bar buttons, and Space clicks the skinned button that has the focus.
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <memory>

#include "settings/profile_editor/save_as_window.h"
#include "settings/profile_editor/settings_window.h"
#include "tests/polish/access_walk.h"
#include "tests/profile_editor/profile_editor_test_env.h"

namespace {

using profile_editor_test::EditorTest;

// A failing ASSERT here returns from Activate only; gtest records the failure and the calling test
// goes on.
void Activate(QWidget& window) {
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

class ProfileEditorAccessTest : public EditorTest {
 protected:
  // Setup is checked with EXPECT so that the form is still returned and owned by the caller when
  // it fails.
  std::unique_ptr<TSettingsMuiForm1> Open(int32_t groupId, int32_t profileId) {
    auto form = std::make_unique<TSettingsMuiForm1>(Ui(), nullptr);
    EXPECT_TRUE(form->Setup(catalogue_, groupId, profileId));
    Activate(*form);
    return form;
  }
};

// The editor's states: a factory video profile (Delete disabled), a user profile (Delete enabled) and
// an audio-only profile (the video boxes disabled and empty).
struct EditorState {
  // Shown by SCOPED_TRACE so that a failure tells which state it came from.
  const char* name;
  int32_t groupId;
  int32_t profileId;
  QStringList stops;  // round from the first control, the title bar last
};

// Rows shared by the expected rounds, joined with QStringList's + in the order Tab visits them.
const QStringList kProfileRow = {"CmbProfileGrp", "CmbProfile"};
const QStringList kVideoCard = {"CmbVCode", "CmbVRes", "CmbVRate", "CmbVBit"};
const QStringList kAudioCard = {"CmbACode", "CmbARate", "CmbAChan", "CmbABit"};
const QStringList kTitleBar = {"SBtnHelp", "SBtnClose"};

// The rounds differ only where a state drops controls: the factory profile has no ssSBDelete (15
// stops), the user profile adds it (16), and the audio-only profile leaves out the video card
// (11).
const EditorState kStates[] = {
    {"factory video profile", 1, 1,
     kProfileRow + kVideoCard + kAudioCard + QStringList{"ssSBAdd", "ssSBOk", "ssSBCancel"} + kTitleBar},
    {"user video profile", 9, 1500,
     kProfileRow + kVideoCard + kAudioCard + QStringList{"ssSBAdd", "ssSBDelete", "ssSBOk", "ssSBCancel"} +
         kTitleBar},
    {"audio-only profile", 2, 3,
     kProfileRow + kAudioCard + QStringList{"ssSBAdd", "ssSBOk", "ssSBCancel"} + kTitleBar},
};

TEST_F(ProfileEditorAccessTest, InEachStateEveryControlHasANameAndTabGoesRoundInReadingOrder) {
  for (const EditorState& state : kStates) {
    SCOPED_TRACE(state.name);
    // A fresh form for each state, destroyed at the end of the pass.
    auto form = Open(state.groupId, state.profileId);
    EXPECT_EQ(polish_test::Unnamed(form.get()), QStringList());
    EXPECT_EQ(polish_test::Unreached(form.get()), QStringList());
    // The walk ends at SBtnClose, the last stop of the title bar in each expected round.
    EXPECT_EQ(polish_test::TabStops(form.get(), form->findChild<QWidget*>("SBtnClose")), state.stops);
  }
}

TEST_F(ProfileEditorAccessTest, TheBoxesAreReadByTheirCaptionsAndTheIconButtonsByWhatTheyDo) {
  auto form = Open(1, 1);
  // Both encoder boxes are expected to read as "Encoder"; the description checks below tell them
  // apart.
  const std::pair<const char*, const char*> names[] = {
      {"CmbProfile", "Profile:"},   {"CmbVCode", "Encoder"},
      {"CmbVRes", "Resolution"},    {"CmbVRate", "Frame Rate"},
      {"CmbVBit", "Video Bitrate"}, {"CmbACode", "Encoder"},
      {"CmbARate", "Sample Rate"},  {"CmbAChan", "Channels"},
      {"CmbABit", "Audio Bitrate"}, {"SBtnHelp", "Help"},
      {"SBtnClose", "Close"},       {"ssSBAdd", "Add"},
      {"ssSBDelete", "Delete"},     {"ssSBOk", "OK"},
      {"ssSBCancel", "Cancel"},
  };
  for (const auto& [control, name] : names) {
    EXPECT_EQ(polish_test::ReadBy(form->findChild<QWidget*>(control)), name) << control;
  }
  // The editable resolution box's own typing field must also carry the box's name.
  EXPECT_EQ(polish_test::NameOf(Find(*form, "CmbVRes")->lineEdit()), "Resolution")
      << "the typing field inside the box";
  // The two encoder boxes share a caption; their descriptions (the help card's texts) tell them apart.
  const auto description = [&](const char* box) {
    // Asks Qt's accessibility layer for the box's interface and reads its Description text.
    return QAccessible::queryAccessibleInterface(form->findChild<QWidget*>(box))
        ->text(QAccessible::Description);
  };
  // Printing the description on failure shows the text that was actually read.
  EXPECT_TRUE(description("CmbVCode").contains("Video Codec")) << description("CmbVCode").toStdString();
  EXPECT_TRUE(description("CmbACode").contains("Audio Codec")) << description("CmbACode").toStdString();
}

TEST_F(ProfileEditorAccessTest, TheEditorOpensOnItsFirstBoxNotOnItsTitleBar) {
  for (const EditorState& state : kStates) {
    SCOPED_TRACE(state.name);
    auto form = Open(state.groupId, state.profileId);
    QWidget* first = QApplication::focusWidget();
    // Checked with ASSERT so that objectName is not called on a null pointer.
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->objectName(), "CmbProfileGrp");
  }
}

TEST_F(ProfileEditorAccessTest, SpaceOnTheFocusedOkButtonAcceptsTheEditor) {
  auto form = Open(1, 1);
  auto* ok = Find<TssSkinButton>(*form, "ssSBOk");
  ok->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(ok->hasFocus());
  // Space on OK is expected to accept the editor and hide it.
  QTest::keyClick(ok, Qt::Key_Space);
  EXPECT_EQ(form->result(), QDialog::Accepted);
  EXPECT_FALSE(form->isVisible());
}

class SaveAsAccessTest : public EditorTest {
 protected:
  // Profile 1 is copied out of the catalogue, so FindProfile(1) must find it; the copy is handed
  // to Setup before the window is activated.
  void SetUp() override {
    EditorTest::SetUp();
    temporary_ = *catalogue_.FindProfile(1);
    form_.Setup(catalogue_, temporary_);
    Activate(form_);
  }

  // Held by the fixture so that the copy lasts as long as the form.
  ProfileSetting temporary_;
  // Built with the fixture, before SetUp, and set up there.
  TSettingSaveAsForm1 form_{Ui(), nullptr};
};

TEST_F(SaveAsAccessTest, EveryControlHasANameAndTabGoesRoundInReadingOrder) {
  EXPECT_EQ(polish_test::Unnamed(&form_), QStringList());
  EXPECT_EQ(polish_test::Unreached(&form_), QStringList());
  // The name box is read by the caption before it, and the close button by its action.
  EXPECT_EQ(polish_test::ReadBy(form_.findChild<QWidget*>("edtProfileName")), "The new profile's name:");
  EXPECT_EQ(polish_test::ReadBy(form_.findChild<QWidget*>("ssSBClose")), "Close");
  // Four stops, with the close button last.
  EXPECT_EQ(polish_test::TabStops(&form_, form_.findChild<QWidget*>("ssSBClose")),
            QStringList({"edtProfileName", "ssSBOK", "ssSBCancel", "ssSBClose"}));
}

TEST_F(SaveAsAccessTest, TheWindowOpensOnTheNameBoxNotOnItsCloseButton) {
  // The focus is expected on the name box, not on ssSBClose.
  EXPECT_EQ(QApplication::focusWidget(), form_.findChild<QLineEdit*>("edtProfileName"));
}

TEST_F(SaveAsAccessTest, SpaceOnTheFocusedCancelButtonClosesTheWindowAndAddsNothing) {
  // The count before Cancel, to show that Cancel adds no profile.
  const int profiles = catalogue_.ProfileCount();
  auto* cancel = Find<TssSkinButton>(form_, "ssSBCancel");
  cancel->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(cancel->hasFocus());
  QTest::keyClick(cancel, Qt::Key_Space);
  EXPECT_EQ(form_.result(), QDialog::Rejected);
  EXPECT_FALSE(form_.isVisible());
  EXPECT_EQ(catalogue_.ProfileCount(), profiles);
}

}  // namespace
