// No caption of the main window is cut, at the scale the program runs at: every label's text fits its
// width and every box's text fits its text field. Built twice, at 100 % and at 150 % (QT_SCALE_FACTOR).
#include <QComboBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionComboBox>

#include "tests/mainwin/main_window_test_support.h"

namespace {

// Set before the application object exists.
const bool kScaled = [] {
#ifdef KV_SCALE_FACTOR
  qputenv("QT_SCALE_FACTOR", KV_SCALE_FACTOR);
#endif
  return true;
}();

QStringList CutCaptions(QWidget* window) {
  QStringList cut;
  for (QLabel* label : window->findChildren<QLabel*>()) {
    if (!label->isVisible() || label->text().isEmpty() || label->wordWrap() ||
        label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text())) {
      continue;
    }
    const int needed = label->fontMetrics().horizontalAdvance(label->text()) + 2 * label->margin();
    if (needed > label->contentsRect().width()) {
      cut << QStringLiteral("%1 \"%2\" needs %3, has %4")
                 .arg(label->objectName(), label->text())
                 .arg(needed)
                 .arg(label->contentsRect().width());
    }
  }
  for (QComboBox* box : window->findChildren<QComboBox*>()) {
    if (!box->isVisible() || box->currentText().isEmpty()) {
      continue;
    }
    QStyleOptionComboBox option;
    // What the box's own (protected) initStyleOption fills in for the field's place.
    option.initFrom(box);
    option.editable = box->isEditable();
    option.frame = true;
    option.currentText = box->currentText();
    option.subControls = QStyle::SC_All;
    const QRect field =
        box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    const int needed = box->fontMetrics().horizontalAdvance(box->currentText());
    if (needed > field.width()) {
      cut << QStringLiteral("%1 \"%2\" needs %3, has %4")
                 .arg(box->objectName(), box->currentText())
                 .arg(needed)
                 .arg(field.width());
    }
  }
  return cut;
}

using mainwin_test::MainWindowTest;

// One program per scale, each with its own suite name.
#ifdef KV_SCALE_FACTOR
#define KV_CAPTION_SUITE CaptionFitAt150Test
#else
#define KV_CAPTION_SUITE CaptionFitAt100Test
#endif

class KV_CAPTION_SUITE : public MainWindowTest {};

TEST_F(KV_CAPTION_SUITE, NoCaptionOfTheMainWindowIsCut) {
  ASSERT_TRUE(kScaled);
  const QString clip = Video("holiday.mkv");
  EXPECT_TRUE(Run([&](TConverterForm1& form) {
    EXPECT_EQ(CutCaptions(&form), QStringList()) << "empty list";
    AddThroughDialog(form, {clip});
    Idle(100);
    EXPECT_EQ(CutCaptions(&form), QStringList()) << "with a file";
  }));
}

}  // namespace
