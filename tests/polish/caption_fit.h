#pragma once

// Whether a window's captions fit, at the scale the test program runs at. Each caption-fit program is
// built twice, at 100 % and at 150 % (KV_SCALE_FACTOR sets QT_SCALE_FACTOR before the application
// object exists).
#include <QComboBox>
#include <QLabel>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QWidget>

namespace polish_test {

// Set at static initialisation, before any test's application object exists.
inline const bool kScaled = [] {
#ifdef KV_SCALE_FACTOR
  qputenv("QT_SCALE_FACTOR", KV_SCALE_FACTOR);
#endif
  return true;
}();

// Every label's text that does not fit its width and every box's text that does not fit its text
// field, as "name "text" needs N, has M".
inline QStringList CutCaptions(QWidget* window) {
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

}  // namespace polish_test

// One program per scale, each with its own suite names.
#ifdef KV_SCALE_FACTOR
#define KV_AT_SCALE(name) name##At150
#else
#define KV_AT_SCALE(name) name##At100
#endif
