// The properties and about windows with the keyboard and a screen reader: every button can be read by
// a name, Tab comes round through all of them (and the about window's links) in reading order, neither
// window opens on its title-bar buttons, and Space does what a click does.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <cstdio>
#include <memory>

#include "info/about_window.h"
#include "info/properties_window.h"
#include "tasks/mui_item_info.h"
#include "tests/info/info_test_env.h"
#include "tests/polish/access_walk.h"
#include "widgets/ssbutton.h"

namespace {

// A one-minute 1920x1080 h264 video at 25/1 frames per second, with one stereo AAC track at 48000
// Hz: the item the properties window is filled with.
MuiItemInfo Film() {
  MuiItemInfo item;
  MediaInfo& media = item.input.media;
  media.duration = 60.0;
  media.videoCount = 1;
  media.width = 1920;
  media.height = 1080;
  media.frameRateNum = 25;
  media.frameRateDen = 1;
  std::snprintf(media.videoCodec, sizeof media.videoCodec, "%s", "h264");
  // Takes the slot at the current audioCount and counts it, so the track is the first entry when
  // the count starts at zero.
  AudioStreamEntry& track = media.audioStreams[media.audioCount++];
  track.id = 1;
  track.sampleRate = 48000;
  std::snprintf(track.channels, sizeof track.channels, "%s", "stereo");
  std::snprintf(track.codec, sizeof track.codec, "%s", "aac");
  return item;
}

// A missing control is reported with EXPECT rather than ASSERT, since ASSERT needs a function that
// returns void; the null pointer is still returned, and the caller goes on with it.
template <class Control = TssSkinButton>
Control* Find(QWidget& window, const char* name) {
  auto* control = window.findChild<Control*>(QString::fromLatin1(name));
  EXPECT_NE(control, nullptr) << name;
  return control;
}

QString FocusName() {
  QWidget* focus = QApplication::focusWidget();
  return focus != nullptr ? focus->objectName() : QStringLiteral("<none>");
}

// The object names of the Tab stops, in the order polish_test::TabWalk yields them.
QStringList TabRound(QWidget& window) {
  QStringList round;
  for (QWidget* stop : polish_test::TabWalk(&window)) {
    round << stop->objectName();
  }
  return round;
}

class InfoAccessTest : public InfoTest {
 protected:
  // Asks for activation before waiting, so the window is the active one when focus and key clicks
  // are checked; gives false if it does not become active within the wait.
  static bool ShowActive(QDialog& window) {
    window.show();
    QApplication::setActiveWindow(&window);
    return QTest::qWaitForWindowActive(&window);
  }
};

TEST_F(InfoAccessTest, EachWindowOpensBelowItsTitleBarAndTabGoesRoundEveryControlInReadingOrder) {
  struct Case {
    // Owned as a QDialog so both window types fit in one array.
    std::unique_ptr<QDialog> window;
    QString first;
    QStringList round;  // from the first on, as Tab goes
  };
  // Filled before it is moved into the array, because FillInfo is reached through the
  // TPropertiesForm1 type, not through the QDialog pointer.
  auto properties = std::make_unique<TPropertiesForm1>(Ui(), nullptr);
  properties->FillInfo(Film());
  Case cases[] = {
      {std::move(properties), "ssSkinButton1", {"SBtnHelp", "SBtnClose", "ssSkinButton1"}},
      {std::make_unique<TAboutForm>(Ui(), nullptr),
       "ssSBOk",
       {"ssSBClose", "lblSupport", "lblHome", "ssSBOk"}},
  };
  for (Case& c : cases) {
    QDialog& window = *c.window;
    SCOPED_TRACE(window.objectName().toStdString());
    ASSERT_TRUE(ShowActive(window));
    EXPECT_EQ(FocusName(), c.first);
    EXPECT_EQ(polish_test::Unnamed(&window), QStringList());
    EXPECT_EQ(polish_test::Unreached(&window), QStringList());
    // Focus is put on the first control so the walk starts there; each expected round ends back on
    // it, e.g. ssSBClose, lblSupport, lblHome and then ssSBOk for the about window.
    c.window->findChild<QWidget*>(c.first)->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(TabRound(window), c.round);
    // Closed before the next case is shown, so only one of the windows is active at a time.
    window.close();
  }
}

TEST_F(InfoAccessTest, TheIconButtonsAreReadByWhatTheyDo) {
  TPropertiesForm1 properties(Ui(), nullptr);
  EXPECT_EQ(polish_test::NameOf(Find(properties, "SBtnHelp")), "Help");
  EXPECT_EQ(polish_test::NameOf(Find(properties, "SBtnClose")), "Close");
  // The title-bar close button and ssSkinButton1 are expected to share the name Close.
  EXPECT_EQ(polish_test::NameOf(Find(properties, "ssSkinButton1")), "Close");
  TAboutForm about(Ui(), nullptr);
  EXPECT_EQ(polish_test::NameOf(Find(about, "ssSBClose")), "Close");
  EXPECT_EQ(polish_test::NameOf(Find(about, "ssSBOk")), "OK");
}

TEST_F(InfoAccessTest, SpaceOnThePropertiesButtonsDoesWhatAClickDoes) {
  TPropertiesForm1 properties(Ui(), nullptr);
  ASSERT_TRUE(ShowActive(properties));
  TssSkinButton* help = Find(properties, "SBtnHelp");
  help->setFocus(Qt::TabFocusReason);
  // Space on Help is expected to open help.html from the product folder through the shell, with
  // the window left open.
  QTest::keyClick(help, Qt::Key_Space);
  EXPECT_EQ(shell_.opened, std::vector<QString>{context_.productFolder + "help.html"});
  EXPECT_TRUE(properties.isVisible());
  // Space on ssSkinButton1 hides the window with the Rejected result.
  QTest::keyClick(Find(properties, "ssSkinButton1"), Qt::Key_Space);
  EXPECT_FALSE(properties.isVisible());
  EXPECT_EQ(properties.result(), QDialog::Rejected);
}

TEST_F(InfoAccessTest, TheAboutLinksOpenFromTheKeyboardAndOkClosesOnSpace) {
  TAboutForm about(Ui(), nullptr);
  ASSERT_TRUE(ShowActive(about));
  // Each link is taken with a different key: Space for the support link, Return for the home page.
  for (const auto& [name, key] :
       {std::pair{"lblSupport", Qt::Key_Space}, std::pair{"lblHome", Qt::Key_Return}}) {
    QLabel* link = Find<QLabel>(about, name);
    link->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(link->hasFocus()) << name;
    QTest::keyClick(link, key);
  }
  // A key that should not activate the link; the opened list below holding just the two links
  // shows that it added nothing.
  QTest::keyClick(Find<QLabel>(about, "lblHome"), Qt::Key_A);
  EXPECT_EQ(shell_.opened, (std::vector<QString>{context_.supportLink, context_.homePageLink}));
  EXPECT_TRUE(about.isVisible()) << "a link leaves the window open";

  TssSkinButton* ok = Find(about, "ssSBOk");
  ok->setFocus(Qt::TabFocusReason);
  // Space on OK closes with Accepted, where ssSkinButton1 of the properties window gives Rejected.
  QTest::keyClick(ok, Qt::Key_Space);
  EXPECT_FALSE(about.isVisible());
  EXPECT_EQ(about.result(), QDialog::Accepted);
}

TEST_F(InfoAccessTest, WithoutLinksTheAboutWindowHasNoEmptyTabStops) {
  // With both links empty, the labels are expected to leave the Tab round, so only the two buttons
  // remain; the window still opens on ssSBOk.
  context_.supportLink.clear();
  context_.homePageLink.clear();
  TAboutForm about(Ui(), nullptr);
  ASSERT_TRUE(ShowActive(about));
  EXPECT_EQ(FocusName(), "ssSBOk");
  EXPECT_EQ(TabRound(about), (QStringList{"ssSBClose", "ssSBOk"}));
}

}  // namespace
