/*
 * Builds the Qt style sheets for the dark, orange-accented skin and creates the labels that rely
 * on them. SkinStyleSheet returns one sheet covering inputs, views, menus, scroll bars and
 * buttons, and adds image rules when a skins folder is given. MenuStripStyleSheet returns a
 * separate fixed sheet for a toolbar and its tool buttons. MakeSkinLabel sets the "hint" property
 * that the QLabel[hint="dim"] rule in SkinStyleSheet matches, so dimmed labels only take that
 * colour once that sheet is applied.
 */
#include "widgets/skin_style.h"

#include <QDir>
#include <QLabel>

// An empty skinsFolder returns only the base sheet, so the combo arrow and check marks fall back
// to whatever the active style draws.
QString SkinStyleSheet(const QString& skinsFolder) {
  // Holds all colours and sizes with no placeholders; only the appended block depends on the
  // argument.
  QString sheet = QStringLiteral(R"(
QWidget { color: #ECEFF4; font-family: "DejaVu Sans"; font-size: 12px; }
QLabel { background: transparent; }
QLabel[hint="dim"] { color: #A0A8B8; }
QLineEdit, QComboBox, QAbstractSpinBox {
  background: #0D1016; border: 1px solid #3E475A; border-radius: 5px; padding: 2px 6px;
  selection-background-color: #F28C38; selection-color: #1C120A;
}
QComboBox { padding: 2px 2px 2px 6px; }
QLineEdit:focus, QComboBox:focus, QAbstractSpinBox:focus { border-color: #F28C38; }
QLineEdit:read-only { color: #A0A8B8; }
QLineEdit:disabled, QComboBox:disabled, QAbstractSpinBox:disabled { color: #606878; border-color: #2E3544; }
QComboBox::drop-down { border: none; width: 16px; }
QComboBox QAbstractItemView {
  background: #1C212B; border: 1px solid #3E475A; selection-background-color: #3A4356; outline: none;
}
QCheckBox, QRadioButton { background: transparent; spacing: 6px; }
QCheckBox::indicator, QRadioButton::indicator {
  width: 14px; height: 14px; border: 1px solid #3E475A; background: #0D1016;
}
QCheckBox::indicator { border-radius: 3px; }
QRadioButton::indicator { border-radius: 7px; }
QCheckBox::indicator:checked, QRadioButton::indicator:checked { background: #F28C38; border-color: #C46620; }
QCheckBox::indicator:hover, QRadioButton::indicator:hover { border-color: #F28C38; }
QCheckBox::indicator:focus, QRadioButton::indicator:focus {
  width: 12px; height: 12px; border: 2px solid #F28C38;
}
QCheckBox:focus, QRadioButton:focus { color: #FFFFFF; text-decoration: underline; }
QTreeView, QListView {
  background: #0D1016; alternate-background-color: #12161E; border: none;
  selection-background-color: #3A4356; selection-color: #FFFFFF; outline: none;
}
QTreeView::item { height: 22px; }
QTreeView::indicator { width: 13px; height: 13px; border: 1px solid #3E475A; border-radius: 3px; background: #0D1016; }
QTreeView::indicator:checked { background: #F28C38; border-color: #C46620; }
QTreeView::indicator:indeterminate { background: #7A4A22; border-color: #C46620; }
QTreeView::item:hover { background: #1E2430; }
QHeaderView::section {
  background: #242A37; color: #A0A8B8; border: none; border-right: 1px solid #2E3544; padding: 4px 4px;
  font-family: "DejaVu Sans Condensed"; font-weight: 600;
}
QScrollBar:vertical { background: #0D1016; width: 10px; margin: 0; }
QScrollBar:horizontal { background: #0D1016; height: 10px; margin: 0; }
QScrollBar::handle { background: #3A4356; border-radius: 4px; min-height: 24px; min-width: 24px; }
QScrollBar::handle:hover { background: #F28C38; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
QMenu { background: #1C212B; border: 1px solid #3E475A; padding: 4px; }
QMenu::item { padding: 5px 22px 5px 18px; border-radius: 4px; }
QMenu::item:selected { background: #F28C38; color: #1C120A; }
QMenu::item:disabled { color: #606878; }
QMenu::separator { height: 1px; background: #2E3544; margin: 4px 8px; }
QToolTip { background: #0D1016; color: #ECEFF4; border: 1px solid #F28C38; padding: 4px; }
QProgressBar { background: #0D1016; border: 1px solid #3E475A; border-radius: 5px; text-align: center; }
QProgressBar::chunk { background: #F28C38; border-radius: 4px; }
QMessageBox, QFileDialog, QInputDialog, QFontDialog { background: #1C212B; }
QPushButton {
  color: #ECEFF4; background: #242A37; border: 1px solid #3E475A; border-radius: 5px;
  padding: 4px 14px; min-width: 60px;
}
QPushButton:hover, QPushButton:default { border-color: #F28C38; }
QPushButton:focus { border: 2px solid #F28C38; padding: 3px 13px; }
QPushButton:pressed { background: #F28C38; color: #1C120A; }
QPushButton:disabled { color: #606878; border-color: #2E3544; }
)");
  if (!skinsFolder.isEmpty()) {
    // Turns native backslashes into '/' because style sheet url() paths use forward slashes.
    QString folder = QDir::fromNativeSeparators(skinsFolder);
    // The template joins the folder and file name with no separator, so the folder must end in
    // '/', e.g. "C:\skins" becomes "C:/skins/" and yields url("C:/skins/arrow_down.png").
    if (!folder.endsWith(QLatin1Char('/'))) {
      folder += QLatin1Char('/');
    }
    // Appended after the base rules so, at equal specificity, these later rules win; QString::arg
    // fills both %1 markers with the same folder.
    sheet += QStringLiteral(R"(
QComboBox::down-arrow { image: url("%1arrow_down.png"); width: 10px; height: 6px; margin-right: 4px; }
QCheckBox::indicator:checked, QTreeView::indicator:checked { image: url("%1check.png"); }
)")
                 .arg(folder);
  }
  return sheet;
}

// Takes no input and does not depend on SkinStyleSheet; it styles QToolBar and QToolButton only.
QString MenuStripStyleSheet() {
  return QStringLiteral(R"(
QToolBar { background: rgb(47, 54, 70); border: none; spacing: 0; padding: 0; }
QToolButton {
  color: #C8CDD8; background: transparent; border: none; padding: 0; margin: 0;
  font-family: "DejaVu Sans Condensed"; font-size: 11px;
}
QToolButton:hover, QToolButton:focus { background: rgb(58, 67, 86); color: #FFFFFF; border-radius: 4px; }
QToolButton:pressed, QToolButton:open { background: #F28C38; color: #1C120A; border-radius: 4px; }
QToolButton::menu-indicator { image: none; width: 0; }
)");
}

// Places the label at fixed x, y in parent coordinates with move, so it suits parents without a
// layout. A heading is bold; any other label is tagged for the dim colour.
QLabel* MakeSkinLabel(QWidget* parent, const QString& text, int x, int y, bool heading) {
  auto* label = new QLabel(text, parent);
  if (heading) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
  } else {
    // Dynamic property selectors are matched when the widget is polished, so the property is set
    // here at creation; changing it later would need a re-polish to show.
    label->setProperty("hint", QStringLiteral("dim"));
  }
  label->move(x, y);
  // Runs after the font change so the size fits the bold text, which is wider than normal.
  label->adjustSize();
  return label;
}
