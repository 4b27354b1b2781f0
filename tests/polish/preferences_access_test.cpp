// The Preferences window with the keyboard and a screen reader: on each of its two pages every
// control that shows can be read by a name and Tab goes round every enabled one in reading order; the
// window does not open on its title-bar buttons, and Space clicks the skinned button that has the
// focus.
#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <memory>
#include <optional>

#include "base/qt_text.h"
#include "engines/optionxml/save_option_xml.h"
#include "plug/plug_ptr.h"
#include "plug/plug_table.h"
#include "settings/preferences/preference_values.h"
#include "settings/preferences/preferences_window.h"
#include "tests/app/app_test_env.h"
#include "tests/polish/access_walk.h"
#include "widgets/ssbutton.h"

namespace {

// The window over preferences an earlier run stored, so that every list shows a choice.
class PreferencesAccessTest : public AppTest {
 protected:
  // Order matters: registrar_ is built with the fixture, so the option store can be created by
  // name here, and the preferences are saved to the file PreferencesFileToWrite names before the
  // window is made.
  void SetUp() override {
    AppTest::SetUp();
    // A user-dirs file under the test root sets the documents folder to $HOME/Papers.
    WriteFile(Root("home/.config/user-dirs.dirs"), "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
    PlugPtr<I_SaveOptionXml> store;
    ASSERT_TRUE(CreateInto(store, kSaveOptionXmlName));
    prefs::PreferenceValues values;
    values.destination = Root("films/out");
    values.snapShotFolder = Root("films/stills");
    values.imageType = "JPEG";
    values.afterRippingDone = 1;
    values.cpuUsage = "100%";
    values.language = "English";
    values.skin = "Default";
    prefs::WritePreferences(*store, values);
    const QString file = prefs::PreferencesFileToWrite(context_);
    // The folder of the preferences file may not exist yet; mkpath makes it, and it also succeeds
    // when the folder is already there.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
    ASSERT_TRUE(store->SaveAs(U16(file)));

    // Made only after the file is saved, so the window is built over the stored values.
    form_ = std::make_unique<TPreferencesForm1>(Ui(), nullptr);
    form_->show();
    // Activated and waited for, so the focus checks in the tests see this window's focus widget.
    QApplication::setActiveWindow(form_.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
  }

  void TearDown() override {
    // The window is destroyed before AppTest::TearDown, while the environment it was built in
    // still stands.
    form_.reset();
    AppTest::TearDown();
  }

  // EXPECT, because ASSERT needs a function that returns void; a missing button still comes back
  // as null.
  TssSkinButton* Button(const char* name) const {
    auto* button = form_->findChild<TssSkinButton*>(QString::fromLatin1(name));
    EXPECT_NE(button, nullptr) << name;
    return button;
  }

  // Built in place with the fixture, before SetUp runs, so kSaveOptionXmlName maps to
  // CreateSaveOptionXml for every step of the test.
  std::optional<AutoReg> registrar_{std::in_place, kSaveOptionXmlName, &CreateSaveOptionXml};
  std::unique_ptr<TPreferencesForm1> form_;
};

TEST_F(PreferencesAccessTest, OnEachPageEveryControlHasANameAndTabGoesRoundInReadingOrder) {
  const QStringList tabs = {"ssSBGeneral", "ssSBOption"};
  const QStringList footer = {"ssSBApply", "ssSBCancel", "ssSBHelp", "ssSBClose"};
  // Each page's round is the two tab buttons, that page's own controls, then the four footer
  // buttons: 2 + 9 + 4 = 15 stops on General and 2 + 2 + 4 = 8 on Option.
  const struct {
    const char* page;
    QStringList stops;
  } pages[] = {
      {"ssSBGeneral", tabs +
                          QStringList{"Destination", "DestBrowser", "DestOpen", "SnapShot", "SnapBrowser",
                                      "SnapOpen", "ImageType", "RippingDone", "CPUUsage"} +
                          footer},
      {"ssSBOption", tabs + QStringList{"Language", "Skin"} + footer},
  };
  for (const auto& page : pages) {
    SCOPED_TRACE(page.page);
    // Press shows the page, and GeneralShown is expected to be true only for the General page.
    Button(page.page)->Press();
    EXPECT_EQ(form_->GeneralShown(), QLatin1String(page.page) == "ssSBGeneral");
    EXPECT_EQ(polish_test::Unnamed(form_.get()), QStringList());
    EXPECT_EQ(polish_test::Unreached(form_.get()), QStringList());
    // The round is walked up to ssSBClose, which is the last entry of each expected list.
    EXPECT_EQ(polish_test::TabStops(form_.get(), Button("ssSBClose")), page.stops);
  }
}

TEST_F(PreferencesAccessTest, TheFieldsAreReadByTheirCaptionsAndTheIconButtonsByWhatTheyDo) {
  // Each field is expected to be read by its caption, and each icon button by its action, e.g.
  // DestOpen as "Open the output folder".
  const std::pair<const char*, const char*> names[] = {
      {"Destination", "Output Folder"},
      {"DestBrowser", "Select the output folder"},
      {"DestOpen", "Open the output folder"},
      {"SnapShot", "Snapshot Folder"},
      {"SnapBrowser", "Select the snapshot folder"},
      {"SnapOpen", "Open the snapshot folder"},
      {"ImageType", "Image Type"},
      {"RippingDone", "Action"},
      {"CPUUsage", "Max Usage"},
      {"Language", "Change Language"},
      {"Skin", "Change Skin"},
      {"ssSBGeneral", "General"},
      {"ssSBOption", "Option"},
      {"ssSBApply", "Apply"},
      {"ssSBCancel", "Cancel"},
      {"ssSBHelp", "Help"},
      {"ssSBClose", "Close"},
  };
  for (const auto& [control, name] : names) {
    EXPECT_EQ(polish_test::ReadBy(form_->findChild<QWidget*>(control)), name) << control;
  }
}

TEST_F(PreferencesAccessTest, TheWindowOpensOnItsFirstTabNotOnItsTitleBar) {
  // The focus is expected on the first tab button, not on a title-bar button.
  EXPECT_EQ(QApplication::focusWidget(), Button("ssSBGeneral"));
}

TEST_F(PreferencesAccessTest, SpaceOnAFocusedTabButtonShowsItsPage) {
  TssSkinButton* option = Button("ssSBOption");
  option->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(option->hasFocus());
  // Space on the focused tab shows the Option page and keeps the focus on the tab.
  QTest::keyClick(option, Qt::Key_Space);
  EXPECT_FALSE(form_->GeneralShown());
  EXPECT_TRUE(form_->findChild<QWidget*>("Language")->isVisible());
  EXPECT_TRUE(option->hasFocus()) << "the focus stays on the tab";

  // Tab from the tab button is expected to reach Language, the first control of the page now
  // shown.
  QTest::keyClick(option, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), form_->findChild<QWidget*>("Language"))
      << "the page follows its tab";
  // Focus is set again before Space so that the key reaches the General button.
  Button("ssSBGeneral")->setFocus(Qt::TabFocusReason);
  QTest::keyClick(Button("ssSBGeneral"), Qt::Key_Space);
  EXPECT_TRUE(form_->GeneralShown());
}

}  // namespace
