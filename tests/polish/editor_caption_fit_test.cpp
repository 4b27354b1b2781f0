// No caption of the clip editor is cut, at the scale the program runs at, on any of its pages and with
// the watermark on. Built twice, at 100 % and at 150 % (QT_SCALE_FACTOR).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <memory>

#include "editor/editor_window.h"
#include "tasks/mui_item_info.h"
#include "tests/app/app_test_env.h"
#include "tests/editor_window/editor_window_support.h"
#include "tests/fakes/scripted_ff_preview.h"
#include "tests/polish/caption_fit.h"

namespace {

using editor_test::Film;

class KV_AT_SCALE(EditorCaptionFit) : public editor_test::EditorWindowFixture {};

TEST_F(KV_AT_SCALE(EditorCaptionFit), NoCaptionIsCutOnAnyPage) {
  ASSERT_TRUE(polish_test::kScaled);
  MuiItemInfo item = Film();
  CropRequest request{1280, 720, TCropForm1::kTrimPage, false};
  TCropForm1 window(Ui(), nullptr);
  ASSERT_TRUE(window.Prepare(item, request));
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // A zoom mode with the longest text of its box.
  window.cmbZoom->setCurrentIndex(1);
  QWidget* const pages[] = {window.PanelTrim, window.PanelCrop, window.PanelEffect, window.PanelWatermark};
  for (int page = TCropForm1::kTrimPage; page <= TCropForm1::kMarkPage; ++page) {
    window.PageButtonClick(page);
    ASSERT_TRUE(pages[page]->isVisible()) << page;
    EXPECT_EQ(polish_test::CutCaptions(&window), QStringList()) << "page " << page;
  }
  window.EnableWatermark->click();
  window.rbText->click();
  QTest::keyClicks(window.edtText, "Holiday 2026");
  EXPECT_EQ(polish_test::CutCaptions(&window), QStringList()) << "with a text watermark";
}

TEST_F(KV_AT_SCALE(EditorCaptionFit), NoCaptionIsCutInTheAudioEdition) {
  ASSERT_TRUE(polish_test::kScaled);
  context_.productName = QStringLiteral("Kestrelvine MP3 Converter");
  MuiItemInfo item = Film();
  CropRequest request{0, 0, TCropForm1::kTrimPage, false};
  TCropForm1 window(Ui(), nullptr);
  ASSERT_TRUE(window.Prepare(item, request));
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(polish_test::CutCaptions(&window), QStringList());
}

}  // namespace
