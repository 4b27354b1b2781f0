#pragma once

// The conversion progress window over the scripted engine, in a product folder with the artwork: what
// the window's polish tests share.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cstdlib>
#include <memory>
#include <string>

#include "components/text_utf.h"
#include "convert/progress_window.h"
#include "tests/app/app_test_env.h"
#include "tests/convert_ui/convert_test_support.h"

namespace polish_test {

class ProgressWindowFixture : public AppTest, protected ConvertServices {
 protected:
  using Step = ScriptedFfConverter::Step;

  void SetUp() override {
    AppTest::SetUp();
    InstallServices(app_);
    ASSERT_TRUE(QDir().mkpath(context_.productFolder));
    ASSERT_TRUE(QFile::link(QString::fromUtf8(std::getenv("KV_SOURCE_DIR")) + "/data/Skins",
                            context_.productFolder + "Skins"));
  }

  void TearDown() override {
    form_.reset();
    RemoveServices();
    AppTest::TearDown();
  }

  // A window, not yet shown, with `count` jobs of `seconds` each into "<stem><n>.mp4".
  void Make(int count, const std::string& stem, double seconds) {
    form_ = std::make_unique<TRipDlg_Form1>(Ui(), nullptr, Clock());
    form_->Configure(context_.moduleFolder);
    for (int i = 0; i < count; ++i) {
      CIOutput output{};
      const std::string path = stem + std::to_string(i) + ".mp4";
      CopyTextToField(output.outputFile, sizeof output.outputFile, path);
      CIInput input{};
      input.clipLength = seconds;
      form_->AddJob(output, input);
    }
  }

  void Tick(const Step& step) {
    ScriptedFfConverter::steps.push_back(step);
    form_->ProgTimer2Timer();
  }

  std::unique_ptr<TRipDlg_Form1> form_;
};

}  // namespace polish_test
