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
#include "tests/editor_window/recording_edit.h"
#include "tests/fakes/scripted_ff_preview.h"
#include "tests/polish/caption_fit.h"

namespace {

// A 640 x 360 film of 100 seconds with a soundtrack, as the list loads it.
MuiItemInfo Film() {
  MuiItemInfo item;
  item.sourcePath = QStringLiteral("/media/film.mp4");
  MediaInfo& media = item.input.media;
  media.duration = 100.0;
  media.videoCount = 1;
  media.audioCount = 1;
  media.width = 640;
  media.height = 360;
  media.aspectNum = 16;
  media.aspectDen = 9;
  item.input.clipLength = 100.0;
  item.input.cropWidth = 640;
  item.input.cropHeight = 360;
  item.input.zoomMode = 1;
  item.input.effects.volume = 256;
  return item;
}

class KV_AT_SCALE(EditorCaptionFit) : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // The product's own artwork: the window's and the controls' sizes come from it.
    const QDir skins(QString::fromUtf8(std::getenv("KV_SOURCE_DIR")) + "/data/Skins");
    ASSERT_TRUE(QDir().mkpath(context_.productFolder + "Skins"));
    for (const QString& file : skins.entryList(QDir::Files)) {
      ASSERT_TRUE(QFile::copy(skins.filePath(file), context_.productFolder + "Skins/" + file));
    }
    ASSERT_TRUE(engines_.Registered());
    ASSERT_TRUE(edits_.Registered());
  }

  ScriptedFfPreviewRegistration engines_;
  RecordingEditRegistration edits_;
};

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
