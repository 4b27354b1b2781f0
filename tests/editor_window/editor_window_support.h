#pragma once

// What the clip editor's window tests share: an item as the list loads it, and a fixture with the
// product's artwork over a scripted media engine and a recording picture component.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <cstdlib>

#include "tasks/mui_item_info.h"
#include "tests/app/app_test_env.h"
#include "tests/editor_window/recording_edit.h"
#include "tests/fakes/scripted_ff_preview.h"

namespace editor_test {

// A 640 x 360 film with a soundtrack, as loaded into the list: whole clip, whole frame, effects unchanged.
inline MuiItemInfo Film(double duration = 100.0) {
  MuiItemInfo item;
  item.sourcePath = QStringLiteral("/media/film.mp4");
  MediaInfo& media = item.input.media;
  media.duration = duration;
  media.videoCount = 1;
  media.audioCount = 1;
  media.width = 640;
  media.height = 360;
  media.aspectNum = 16;
  media.aspectDen = 9;
  CIInput& input = item.input;
  input.clipLength = duration;
  input.cropWidth = 640;
  input.cropHeight = 360;
  input.zoomMode = 1;
  input.effects.volume = 256;
  return item;
}

class EditorWindowFixture : public AppTest {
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

}  // namespace editor_test
