// No caption of the properties or the about window is cut, at the scale the program runs at. Built
// twice, at 100 % and at 150 % (QT_SCALE_FACTOR).
#include <gtest/gtest.h>

#include <QTest>
#include <cstdio>

#include "info/about_window.h"
#include "info/properties_window.h"
#include "tasks/mui_item_info.h"
#include "tests/info/info_test_env.h"
#include "tests/polish/caption_fit.h"

namespace {

class KV_AT_SCALE(InfoCaptionFit) : public InfoTest {};

TEST_F(KV_AT_SCALE(InfoCaptionFit), NoCaptionOfThePropertiesWindowIsCutEmptyOrFilled) {
  ASSERT_TRUE(polish_test::kScaled);
  TPropertiesForm1 form(Ui(), nullptr);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  EXPECT_EQ(polish_test::CutCaptions(&form), QStringList()) << "before FillInfo";

  MuiItemInfo item;
  MediaInfo& media = item.input.media;
  media.duration = 60.0;
  media.videoCount = 1;
  media.width = 1920;
  media.height = 1080;
  media.frameRateNum = 30000;
  media.frameRateDen = 1001;
  std::snprintf(media.videoCodec, sizeof media.videoCodec, "%s", "h264");
  AudioStreamEntry& track = media.audioStreams[media.audioCount++];
  track.id = 1;
  track.sampleRate = 48000;
  std::snprintf(track.channels, sizeof track.channels, "%s", "5.1(side)");
  std::snprintf(track.codec, sizeof track.codec, "%s", "ac3");
  form.FillInfo(item);
  EXPECT_EQ(polish_test::CutCaptions(&form), QStringList()) << "filled";

  // Values as long as the engine writes them are drawn smaller to show whole.
  std::snprintf(track.channels, sizeof track.channels, "%s", "6 channels (FL+FR+FC+LFE+BL+BR)");
  std::snprintf(track.codec, sizeof track.codec, "%s", "pcm_s24le_planar_with_a_longer_name");
  form.FillInfo(item);
  EXPECT_EQ(polish_test::CutCaptions(&form), QStringList()) << "long values";
}

TEST_F(KV_AT_SCALE(InfoCaptionFit), NoCaptionOfTheAboutWindowIsCut) {
  ASSERT_TRUE(polish_test::kScaled);
  // The notice as long as the run entry makes it.
  context_.noticeText = QStringLiteral(
      "Copyright (C) 2026 Tolvermax Studio. Free software under the GNU GPL, version 2 or later.");
  TAboutForm form(Ui(), nullptr);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  EXPECT_EQ(polish_test::CutCaptions(&form), QStringList());
}

}  // namespace
