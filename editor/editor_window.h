/*
 * Declares the video edit dialog, which edits one task-list item in place. Prepare binds it to
 * that item and its CropRequest, keeping both as raw pointers it does not own. The Build routines
 * in editor_window_build.cpp create the controls behind the public pointers and connect most of
 * them to the public handlers below. The handlers and the private Show routines share the page,
 * play-state, drag and flag fields, and undoCopy_ holds a SingleTaskView kept beside the item. The
 * preview is owned through preview_.
 */
#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <memory>

#include "app/ui_context.h"
#include "components/single_task_view.h"
#include "editor/edit_rules.h"
#include "editor/editor_driver.h"

class PreviewWrapper;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTimer;
class TCropPanelEx;
class TMarkPanel;
class TSkinProcess;
class TssSkinButton;
class TssSkinForm;
struct MuiItemInfo;
namespace platform {
class RenderSurface;
}

// The "Video Edit" window: trim, crop and zoom, effects and watermark of one task-list item, with the
// source ("Original Preview", the crop box over it) and the result ("Output Preview", the watermark
// box over it) playing live. Every change goes to the item at once and to the playing preview; Cancel
// puts the item back exactly as it was when the window opened. UI thread only.
class TCropForm1 : public QDialog {
  Q_OBJECT

 public:
  // Read back through playState(); the window starts Stopped.
  enum class PlayState { Stopped, Playing, Paused };
  // The values are the tab indexes BuildPages creates, in the same order, and they index the first
  // dimension of tabPictures_, so they must stay 0 to 3 in this order.
  enum Page { kTrimPage = 0, kCropPage = 1, kEffectPage = 2, kMarkPage = 3 };

  // `ui` outlives the window.
  TCropForm1(const UiContext& ui, QWidget* owner);
  // Declared out of line because preview_ is a unique_ptr to the incomplete PreviewWrapper; the
  // destructor must be defined where that type is complete.
  ~TCropForm1() override;

  // Binds the window to the item and the request; false for an item without length. The request's
  // applyToAll is written at OK.
  bool Prepare(MuiItemInfo& item, CropRequest& request);

  // --- Handlers, by control -----------------------------------------------------------------------
  void ssSBPlayClick();
  void ssSBStopClick();
  void ssSBNextClick();
  void ssSBPlaySecClick();
  void ssSBTrimStartClick();
  void ssSBTrimEndClick();
  void Timer1Timer();
  // Receives the position track's change as a percent.
  void SkinProcess1Change(int percent);
  // Gets the page index the clicked tab button was built with, 0 to 3 as in Page.
  void PageButtonClick(int page);
  void ssSBSetTrimStartClick();
  void ssSBSetTrimEndClick();
  void ssSBSetTrimLengthClick();
  void ssSBResetTrimClick();
  void cmbZoomChange(int index);
  // One handler serves all four crop margin boxes; the box that changed is passed in, and the
  // handler runs for programmatic setValue calls as well as user steps.
  void UpDownMarginChange(QSpinBox* upDown, int value);
  void ssSBResetCropClick();
  void CropPanel1DragCrop();
  // Shared by the brightness, contrast and saturation sliders and by SPVolume, since EffectSlider
  // connects every slider it makes to this method with the slider itself as the first argument.
  void EffectSliderChange(TSkinProcess* slider, int percent);
  // Also connected to the "Apply to All" box's clicked signal, so either box runs this.
  void DICheckBox1Click();
  void ssSBResetEffectClick();
  void EnableWatermarkClick();
  // rbText passes 1 and rbPicture passes 2.
  void rbTypeClick(int type);
  void edtTextChange();
  void ssSBFontClick();
  void ssSBPictureClick();
  void UpDownHoriChange(int value);
  void UpDownVertChange(int value);
  void UpDownTransChange(int value);
  void MarkPanel1DragMark();
  void ssSBWMResetClick();
  void ssSBOkClick();
  void ssSBResetClick();
  void ssSBHelpClick();

  PlayState playState() const { return playState_; }
  int Page() const { return page_; }
  double stopAt() const { return stopAt_; }
  // Dereferences preview_ as is, so it may only be called while preview_ holds a wrapper.
  PreviewWrapper& Preview() { return *preview_; }
  const QString& textImagePath() const { return textImagePath_; }
  const QFont& markFont() const { return markFont_; }
  const QColor& markColour() const { return markColour_; }

  // Controls, by their design names.
  TssSkinForm* ssSkinForm1 = nullptr;
  QLabel* lblTitle = nullptr;
  QLabel* lblOriginal = nullptr;
  QLabel* lblOutput = nullptr;
  QWidget* ImageOriOuter = nullptr;
  TCropPanelEx* CropPanel1 = nullptr;
  QLabel* ImageView2 = nullptr;
  QLabel* ImageOriginal = nullptr;
  QWidget* ImageOuter = nullptr;
  TMarkPanel* MarkPanel1 = nullptr;
  QLabel* ImageView1 = nullptr;
  // Built as a 1x1 hidden surface at the window's origin.
  platform::RenderSurface* HiddenPanel1 = nullptr;
  TSkinProcess* SkinProcess1 = nullptr;
  TssSkinButton* ssSBLeft = nullptr;
  TssSkinButton* ssSBRight = nullptr;
  QLabel* lblProg = nullptr;
  TSkinProcess* SPVolume = nullptr;
  TssSkinButton* ssSBPlay = nullptr;
  TssSkinButton* ssSBStop = nullptr;
  TssSkinButton* ssSBNext = nullptr;
  TssSkinButton* ssSBPlaySec = nullptr;
  TssSkinButton* ssSBTrimStart = nullptr;
  TssSkinButton* ssSBTrimEnd = nullptr;
  // Fires every 1000 ms into Timer1Timer once started; building it does not start it.
  QTimer* Timer1 = nullptr;
  TssSkinButton* ssSBTrim = nullptr;
  TssSkinButton* ssSBCrop = nullptr;
  TssSkinButton* ssSBEffect = nullptr;
  TssSkinButton* ssSBMark = nullptr;
  QWidget* PanelTrim = nullptr;
  QLineEdit* edtTrimStart = nullptr;
  QLineEdit* edtTrimEnd = nullptr;
  QLineEdit* edtTrimLength = nullptr;
  TssSkinButton* ssSBSetTrimStart = nullptr;
  TssSkinButton* ssSBSetTrimEnd = nullptr;
  TssSkinButton* ssSBSetTrimLength = nullptr;
  TssSkinButton* ssSBResetTrim = nullptr;
  QWidget* PanelCrop = nullptr;
  QComboBox* cmbZoom = nullptr;
  QSpinBox* UpDownLeft = nullptr;
  QSpinBox* UpDownTop = nullptr;
  QSpinBox* UpDownRight = nullptr;
  QSpinBox* UpDownBottom = nullptr;
  TssSkinButton* ssSBResetCrop = nullptr;
  QWidget* PanelEffect = nullptr;
  TSkinProcess* SPBrightness = nullptr;
  TSkinProcess* SPContrast = nullptr;
  TSkinProcess* SPSaturation = nullptr;
  QCheckBox* DICheckBox1 = nullptr;
  QLabel* lblDI = nullptr;
  QCheckBox* EffectAllCheckBox1 = nullptr;
  QLabel* lblEffectAll = nullptr;
  TssSkinButton* ssSBResetEffect = nullptr;
  QWidget* PanelWatermark = nullptr;
  QCheckBox* EnableWatermark = nullptr;
  QLabel* lblEnableWM = nullptr;
  QRadioButton* rbText = nullptr;
  QLineEdit* edtText = nullptr;
  TssSkinButton* ssSBFont = nullptr;
  QRadioButton* rbPicture = nullptr;
  QLineEdit* edtPicture = nullptr;
  TssSkinButton* ssSBPicture = nullptr;
  QSpinBox* UpDownHori = nullptr;
  QSpinBox* UpDownVert = nullptr;
  QSpinBox* UpDownTrans = nullptr;
  TssSkinButton* ssSBWMReset = nullptr;
  TssSkinButton* ssSBOk = nullptr;
  TssSkinButton* ssSBCancel = nullptr;
  TssSkinButton* ssSBReset = nullptr;
  TssSkinButton* ssSBClose = nullptr;
  TssSkinButton* ssSBHelp = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  // Installed on the two trim handles ssSBLeft and ssSBRight.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Building (editor_window_build.cpp).
  void BuildFrame();
  void BuildViews();
  void BuildPosition();
  void BuildPages();
  void BuildTrimPage();
  void BuildCropPage();
  void BuildEffectPage();
  void BuildMarkPage();
  void ApplyAudioEdition();
  void ChainTabOrder();
  // Loads from the Skins folder under the product folder; a file that fails to load gives a null
  // QImage.
  QImage Pic(const char* file) const;
  QString SkinPath(const char* file) const;
  TssSkinButton* Button(QWidget* parent, const char* name, const char* picture, int x, int y,
                        const QString& hint);
  TSkinProcess* EffectSlider(QWidget* parent, const char* name, const char* fill, int x, int y, int width);

  // Showing the item.
  bool HasVideo() const;
  void ShowPage();
  void ShowCrop();
  void SendCrop();
  void ShowEffects();
  void ShowTrim();
  void ShowPosition(double position);
  void ShowWatermark();
  void ApplyMark();
  void UpdatePlayControls();
  WatermarkFont CurrentFont() const;
  bool RenderText(const QString& text, const QString& path, const WatermarkFont& font);
  bool ImageSize(const std::string& path, int32_t& width, int32_t& height);
  MinimumCrop MinimumCropNow() const;

  // A copy of the context passed in; SkinPath reads its product folder.
  UiContext ui_;
  MuiItemInfo* item_ = nullptr;
  CropRequest* request_ = nullptr;
  // A SingleTaskView held beside the item while the window is open.
  SingleTaskView undoCopy_;
  // Starts on the trim page, index 0.
  int page_ = kTrimPage;
  PlayState playState_ = PlayState::Stopped;
  double stopAt_ = 0;
  bool trimmedPlayRequested_ = false;
  TssSkinButton* draggingHandle_ = nullptr;
  int dragStartX_ = 0;
  bool cropEventsOn_ = true;
  bool watermarkEventsOn_ = true;
  bool sliderEventsOn_ = true;
  // Set by ApplyAudioEdition from IsAudioEdition; when true the crop, effect and watermark tabs
  // and pages are hidden.
  bool audioEdition_ = false;
  QFont defaultFont_;
  QFont markFont_;
  // Starts white.
  QColor markColour_ = Qt::white;
  QString textImagePath_;
  // Loaded by BuildPages from each tab's two picture files.
  QImage tabPictures_[4][2];  // per page: normal, shown
  // Filled by BuildPosition from the play and pause pictures.
  QImage playPictures_[2];    // play, pause
  // Owned here; Preview() returns a reference into it.
  std::unique_ptr<PreviewWrapper> preview_;
};
