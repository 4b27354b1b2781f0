// The clip editor with the keyboard and a screen reader, on each of its pages and with the watermark
// on: every control that shows can be read by a name, Tab comes round through every enabled one in
// reading order, the window never opens on its title-bar buttons, and Space clicks a skinned button.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>

#include "editor/editor_window.h"
#include "tasks/mui_item_info.h"
#include "tests/app/app_test_env.h"
#include "tests/editor_window/editor_window_support.h"
#include "tests/fakes/scripted_ff_preview.h"
#include "tests/polish/access_walk.h"
#include "widgets/ssbutton.h"
#include "widgets/tskinprocess.h"

namespace {

using editor_test::Film;

// The control a focus stop belongs to: the interactive control that is it, holds it or is its proxy.
QWidget* ControlOf(QWidget* focus, const QList<QWidget*>& controls) {
  // The controls are tried in list order, and the first match wins. A stop that matches none is
  // returned as it is, so it still appears in the round under its own name.
  for (QWidget* control : controls) {
    if (control == focus || control->isAncestorOf(focus) || focus->focusProxy() == control) {
      return control;
    }
  }
  return focus;
}

// `controls` as a sighted reader takes them in: rows from the top, each row from the left. A control
// belongs to a row when its middle lies within the height of the row's first control.
QList<QWidget*> ReadingOrder(QWidget* window, QList<QWidget*> controls) {
  // Places are taken in window coordinates, so that controls under different parents can be
  // compared.
  const auto place = [window](QWidget* control) {
    return QRect(control->mapTo(window, QPoint(0, 0)), control->size());
  };
  // stable_sort keeps the findChildren order for controls with equal tops.
  std::stable_sort(controls.begin(), controls.end(),
                   [&](QWidget* a, QWidget* b) { return place(a).top() < place(b).top(); });
  QList<QWidget*> ordered;
  for (qsizetype first = 0; first < controls.size();) {
    const QRect band = place(controls[first]);
    qsizetype end = first + 1;
    // For example, a first control at top 10 with height 20 gives a band whose bottom is 29. A
    // control at top 15 with height 20 has its middle at 24 and joins the row, while one at top 25
    // has its middle at 34 and starts the next row. The scan stops at the first control outside
    // the band.
    while (end < controls.size() && place(controls[end]).center().y() <= band.bottom()) {
      ++end;
    }
    QList<QWidget*> row = controls.mid(first, end - first);
    std::stable_sort(row.begin(), row.end(),
                     [&](QWidget* a, QWidget* b) { return place(a).left() < place(b).left(); });
    ordered += row;
    first = end;
  }
  return ordered;
}

// The comparisons use object names, so a failed expectation reads as a list of control names.
QStringList Names(const QList<QWidget*>& controls) {
  QStringList names;
  for (QWidget* control : controls) {
    names << control->objectName();
  }
  return names;
}

// The round Tab makes, as controls, started where reading starts, beside the enabled controls in
// reading order. A control that hands its focus to another is that other.
std::pair<QStringList, QStringList> TabRoundAndReadingOrder(QWidget* window) {
  QList<QWidget*> enabled;
  for (QWidget* control : polish_test::InteractiveControls(window)) {
    // A control with a focus proxy is left out; its proxy, also interactive, stands for it.
    if (control->isEnabled() && control->focusProxy() == nullptr) {
      enabled << control;
    }
  }
  const QList<QWidget*> reading = ReadingOrder(window, enabled);
  QList<QWidget*> round;
  for (QWidget* focus : polish_test::TabWalk(window)) {
    QWidget* control = ControlOf(focus, enabled);
    // Consecutive stops inside one control, such as a box and its own text field, collapse into
    // one entry.
    if (round.isEmpty() || round.back() != control) {
      round << control;
    }
  }
  // The round starts wherever the focus was, so it is turned to begin at the first reading
  // control. For example, round [b,c,a] with reading front a (index 2) becomes [a,b,c]. When the
  // index is -1 or 0, the round is left as it is.
  if (!reading.isEmpty()) {
    const qsizetype start = round.indexOf(reading.front());
    if (start > 0) {
      round = round.mid(start) + round.mid(0, start);
    }
  }
  return {Names(round), Names(reading)};
}

class EditorAccessTest : public editor_test::EditorWindowFixture {
 protected:
  // The window prepared for `item_` on `page`, shown and active, its preview playing.
  std::unique_ptr<TCropForm1> Open(int page) {
    // Prepare must accept the request, or the window the tests walk would be unprepared.
    request_ = CropRequest{1280, 720, page, false};
    auto window = std::make_unique<TCropForm1>(Ui(), nullptr);
    EXPECT_TRUE(window->Prepare(item_, request_));
    window->show();
    // TabWalk needs an active window, so the test waits until the window manager has made it
    // active.
    QApplication::setActiveWindow(window.get());
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    return window;
  }

  // The states a person walks: each page, the transport stopped and mid-clip (other buttons enabled),
  // and the watermark page with a text and with a picture.
  struct State {
    const char* name;
    int page;
    std::function<void(TCropForm1&)> set;
  };
  // Each set function runs after Open, and must leave the window on the page given beside it.
  std::vector<State> States() {
    const auto click = [](QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(3, 3)); };
    return {
        {"trim", TCropForm1::kTrimPage, nullptr},
        {"stopped", TCropForm1::kTrimPage, [click](TCropForm1& window) { click(window.ssSBStop); }},
        {"mid-clip", TCropForm1::kTrimPage,
         [this](TCropForm1& window) {
           // The scripted preview is given a position, and the window's timer handler is called
           // directly so that the window takes it up at once instead of waiting for the timer.
           engines_.Last()->script.positions = {{0, 40.0}};
           window.Timer1Timer();
         }},
        {"crop", TCropForm1::kCropPage, nullptr},
        {"effects", TCropForm1::kEffectPage, nullptr},
        {"watermark off", TCropForm1::kMarkPage, nullptr},
        {"text watermark", TCropForm1::kMarkPage,
         [](TCropForm1& window) {
           window.EnableWatermark->click();
           window.rbText->click();
           QTest::keyClicks(window.edtText, "Holiday 2026");
         }},
        {"picture watermark", TCropForm1::kMarkPage,
         [this, click](TCropForm1& window) {
           // The picture's size and the file chooser's answer are queued before the clicks, so
           // that clicking ssSBPicture finds a chosen picture with a known size.
           engines_.Last()->script.imageSizes["/pictures/logo.png"] = {120, 40};
           dialogs_.fileChoice.push_back(QStringLiteral("/pictures/logo.png"));
           window.EnableWatermark->click();
           window.rbPicture->click();
           click(window.ssSBPicture);
         }},
    };
  }

  // The set functions change the item, such as its watermark, so each state starts again from a
  // fresh Film().
  MuiItemInfo item_ = Film();
  CropRequest request_;
};

TEST_F(EditorAccessTest, OnEveryPageEveryControlHasANameAndTabGoesRoundAllEnabledOnesInReadingOrder) {
  for (const State& state : States()) {
    SCOPED_TRACE(state.name);
    item_ = Film();
    auto window = Open(state.page);
    if (state.set) {
      state.set(*window);
    }
    // The page check catches a state whose set function left the window on another page.
    ASSERT_EQ(window->Page(), state.page);
    EXPECT_EQ(polish_test::Unnamed(window.get()), QStringList());
    EXPECT_EQ(polish_test::Unreached(window.get()), QStringList());
    const auto [round, reading] = TabRoundAndReadingOrder(window.get());
    EXPECT_EQ(round, reading);
  }
}

TEST_F(EditorAccessTest, WithOnlyTheTrimPageTabStillGoesRoundEverythingElseInReadingOrder) {
  struct Case {
    const char* name;
    bool audioEdition;
    bool video;
  };
  for (const Case& c : {Case{"sound-only item", false, false}, Case{"audio edition", true, true}}) {
    SCOPED_TRACE(c.name);
    // Choosing the audio edition's product name and giving the item no video stream are the two
    // ways tried here of leaving only the trim page.
    context_.productName =
        c.audioEdition ? QStringLiteral("Kestrelvine MP3 Converter") : QString(kProductName);
    item_ = Film();
    if (!c.video) {
      item_.input.media.videoCount = 0;
      item_.input.media.width = 0;
      item_.input.media.height = 0;
    }
    auto window = Open(TCropForm1::kCropPage);
    // The window was asked for the crop page but must fall back to the trim page.
    ASSERT_EQ(window->Page(), TCropForm1::kTrimPage);
    EXPECT_EQ(polish_test::Unnamed(window.get()), QStringList());
    EXPECT_EQ(polish_test::Unreached(window.get()), QStringList());
    const auto [round, reading] = TabRoundAndReadingOrder(window.get());
    EXPECT_EQ(round, reading);
    EXPECT_FALSE(round.contains("ssSBCrop"));
    EXPECT_TRUE(round.contains("edtTrimStart"));
  }
}

// Each page must open with the focus on the position track, SkinProcess1, while the title-bar
// buttons ssSBHelp and ssSBClose stay in the Tab round.
TEST_F(EditorAccessTest, TheWindowOpensOnThePositionTrackAndTabReachesTheTitleBarButtons) {
  for (const int page :
       {TCropForm1::kTrimPage, TCropForm1::kCropPage, TCropForm1::kEffectPage, TCropForm1::kMarkPage}) {
    SCOPED_TRACE(page);
    auto window = Open(page);
    QWidget* first = QApplication::focusWidget();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, window->SkinProcess1) << first->objectName().toStdString();
    const QList<QWidget*> stops = polish_test::TabWalk(window.get());
    EXPECT_TRUE(stops.contains(window->ssSBHelp));
    EXPECT_TRUE(stops.contains(window->ssSBClose));
  }
}

TEST_F(EditorAccessTest, ControlsAreReadByTheCaptionsBesideThemAndIconsByTheirHints) {
  auto window = Open(TCropForm1::kCropPage);
  struct Case {
    QWidget* control;
    QString name;
  };
  for (const Case& c : {
           Case{window->ssSBPlay, "Pause"},
           Case{window->ssSBTrimStart, "Mark current position as trim start"},
           Case{window->SPVolume, "Volume"},
           Case{window->ssSBTrim, "Trim"},
           Case{window->edtTrimStart, "Start Time"},
           Case{window->edtTrimEnd, "End Time"},
           Case{window->edtTrimLength, "Select Length"},
           Case{window->UpDownLeft, "Left"},
           Case{window->UpDownLeft->findChild<QLineEdit*>(), "Left"},
           Case{window->UpDownBottom, "Bottom"},
           Case{window->SPBrightness, "Brightness"},
           Case{window->SPSaturation, "Saturation"},
           Case{window->DICheckBox1, "Deinterlacing"},
           Case{window->EffectAllCheckBox1, "Apply to All"},
           Case{window->EnableWatermark, "Enable Watermark"},
           Case{window->UpDownHori, "Horizontal"},
           Case{window->UpDownTrans, "Transparent"},
           Case{window->edtText, "Text"},
           Case{window->edtPicture, "Picture"},
           Case{window->SkinProcess1, "Preview position"},
           Case{window->ssSBOk, "OK"},
       }) {
    EXPECT_EQ(polish_test::NameOf(c.control), c.name) << c.control->objectName().toStdString();
  }
  // A box is named by the text it shows (as Qt does on Linux); its caption is the label it is read with.
  QStringList labels;
  // The combo box's caption is checked through its label relation, because on Linux its name is
  // the text it shows.
  for (const auto& [label, relation] :
       QAccessible::queryAccessibleInterface(window->cmbZoom)->relations(QAccessible::Label)) {
    labels << label->text(QAccessible::Name);
  }
  EXPECT_EQ(labels, QStringList{"Zoom Mode"});
}

TEST_F(EditorAccessTest, EachWatermarkKindIsATabStopAndSpaceChoosesItForGood) {
  auto window = Open(TCropForm1::kMarkPage);
  window->EnableWatermark->click();
  const QList<QWidget*> before = polish_test::TabWalk(window.get());
  EXPECT_TRUE(before.contains(window->rbText)) << "with no kind chosen";
  EXPECT_TRUE(before.contains(window->rbPicture)) << "with no kind chosen";
  // rbText is pressed twice, so Space on a kind that is already checked must keep it checked.
  for (QRadioButton* kind : {window->rbPicture, window->rbText, window->rbText}) {
    kind->setFocus(Qt::TabFocusReason);
    QTest::keyClick(kind, Qt::Key_Space);
    EXPECT_TRUE(kind->isChecked()) << kind->objectName().toStdString();
    EXPECT_NE(window->rbText->isChecked(), window->rbPicture->isChecked());
    // Text is expected as watermark type 1, and picture as type 2.
    EXPECT_EQ(item_.watermark.type, kind == window->rbText ? 1 : 2);
    const QList<QWidget*> stops = polish_test::TabWalk(window.get());
    EXPECT_TRUE(stops.contains(window->rbText));
    EXPECT_TRUE(stops.contains(window->rbPicture));
  }
}

TEST_F(EditorAccessTest, TheTrimHandlesAreThumbsOfTheTrackNotTabStops) {
  auto window = Open(TCropForm1::kTrimPage);
  const QList<QWidget*> stops = polish_test::TabWalk(window.get());
  for (QWidget* handle :
       {static_cast<QWidget*>(window->ssSBLeft), static_cast<QWidget*>(window->ssSBRight)}) {
    EXPECT_FALSE(stops.contains(handle)) << handle->objectName().toStdString();
    // The trim handles are read as indicators, the role of a track's thumbs, and Tab passes them
    // by.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(handle)->role(), QAccessible::Indicator);
  }
}

TEST_F(EditorAccessTest, SpaceOnAFocusedPageTabShowsItsPage) {
  auto window = Open(TCropForm1::kTrimPage);
  window->ssSBEffect->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(window->ssSBEffect->hasFocus());
  // Space on the focused effects tab must switch to its page, showing PanelEffect and hiding
  // PanelTrim.
  QTest::keyClick(window->ssSBEffect, Qt::Key_Space);
  EXPECT_EQ(window->Page(), TCropForm1::kEffectPage);
  EXPECT_TRUE(window->PanelEffect->isVisible());
  EXPECT_FALSE(window->PanelTrim->isVisible());
}

}  // namespace
