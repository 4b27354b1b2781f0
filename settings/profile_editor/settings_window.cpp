/*
 * Edits conversion profiles from a ConverterSettings catalogue. A group box and a profile box pick
 * a profile; two cards of combo boxes show its video and audio parameters, and a help card
 * describes whichever box has focus. Setup records the catalogue and the starting ids, then
 * FillGroups, CmbProfileGrpSelect and CmbProfileSelect run in turn: each fills the next box,
 * selects the remembered id or the first row, and ends in FillChoices and ShowValues.
 * shownProfile_ points into the catalogue: OK writes the controls into it through ApplyControls,
 * Add writes them into a copy handed to the Save-as dialog, and Delete removes user profiles.
 * Leaving returns Accepted when the profile first shown was deleted.
 */
#include "settings/profile_editor/settings_window.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <functional>

#include "base/mui_context.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/shell.h"
#include "settings/catalogue.h"
#include "settings/profile_editor/editor_pictures.h"
#include "settings/profile_editor/save_as_window.h"
#include "settings/profile_setting.h"
#include "widgets/skin_style.h"
#include "widgets/skin_window.h"
#include "widgets/ssbutton.h"
#include "widgets/ssform.h"

namespace {

// Where the artwork draws its parts: the profile row, the two parameter cards and the help card.
constexpr int kWidth = 600;
// Also the fallback size when the artwork is missing; kWidth also sets where the profile box ends,
// 30 from the right edge.
constexpr int kHeight = 440;
constexpr int kProfileRowY = 48;
constexpr int kVideoCardX = 16;
constexpr int kAudioCardX = 308;
constexpr int kCardTop = 84;
constexpr int kCardWidth = 276;
constexpr int kHelpCardTop = 310;
constexpr int kHelpCardWidth = 568;

// Inside a card: its heading, then four captioned boxes.
constexpr int kCardInset = 14;
constexpr int kHeadingOffset = 10;
// A box's top is kCardTop + 40 + index * 40; index 3, for example, gives 84 + 40 + 120 = 244.
constexpr int kFirstBoxOffset = 40;
constexpr int kBoxStep = 40;
// Where the boxes start: as close to their captions as the longest caption allows, so that the
// catalogue's longest codec names fit the boxes.
constexpr int kBoxOffsetX = 106;
constexpr int kBoxHeight = 24;
// Lowers each caption by 4 so its text lines up with the 24-high box beside it.
constexpr int kCaptionDrop = 4;

// The widths the two catalogue boxes open their lists to, for long names.
constexpr int kGroupDropDownWidth = 150;
constexpr int kProfileDropDownWidth = 300;
// Name of the dynamic property in which each catalogue box keeps its list width; CmbDropDown reads
// it back.
constexpr char kDropDownWidth[] = "tag";

constexpr char kDeleteQuestion[] = "Are you sure to delete the profile?";

// Matched to a box by its object name, both in ParameterBox and in CmbEnter, so renaming a box
// separates it from its text.
struct Description {
  const char* box;
  const char* text;
};
constexpr Description kDescriptions[] = {
    {"CmbVCode",
     "The \"Encoder\" stands for Video Codec, Force the Video Codec to convert media files to that format."},
    {"CmbVRes",
     "\"Resolution\" means the video size in Width(pixels)*Height(pixels). How sharp your display is is "
     "dependent on the resolution, and high amount of pixels in a small monitor will have very sharp "
     "display."},
    {"CmbVRate",
     "\"Frame Rate\" means one still picture -- by changing still pictures eg. frames quickly, human eye "
     "\"thinks\" that the video is smooth and can't separate pictures from each others and instead sees "
     "smooth video."},
    {"CmbVBit",
     "The \"Video Bitrate\" refers to either a constant number of bits used to Encode each second of "
     "video, or the average number per second (in kbit/s). The Video Bitrate is bigger, the image quality "
     "is better."},
    {"CmbACode",
     "The \"Encoder\" stands for Audio Codec, Force the Audio Codec to convert media files to that format."},
    {"CmbABit",
     "The \"Audio Bitrate\" refers to either a constant number of bits used to Encode each second of "
     "audio, or the average number per second (in kbit/s). The Audio Bitrate is bigger, the sound quality "
     "is better."},
    {"CmbAChan",
     "In audio, a channel is a stream of audio that is to be played by one speaker. Stereo audio for "
     "example, like that on common CDs, consists of two channels."},
    {"CmbARate",
     "\"Sample Rate\" refers to the sampling Frequency of an analog to digital conversion (or analog "
     "capture). Sample Rate is measured in samples per second, where 1 Sample per second is equivalent "
     "to a sampling frequency of 1Hz."},
};

// A combo box that says when its list is about to open, so the window can size the list first.
class DropDownBox : public QComboBox {
 public:
  using QComboBox::QComboBox;
  // Left empty, the list simply opens at its default width.
  std::function<void()> beforeDropDown;

  void showPopup() override {
    if (beforeDropDown) {
      beforeDropDown();
    }
    QComboBox::showPopup();
  }
};

// Replaces the value list and adds one row per entry in the same order, so row i always stands for
// values[i], which SelectValue and Chosen depend on.
template <typename Choice>
void FillBox(QComboBox* box, std::vector<Choice>& values, std::vector<Choice> choices) {
  box->clear();
  values = std::move(choices);
  for (const Choice& choice : values) {
    box->addItem(choice.label);
  }
}

template <typename Choice, typename Value>
void SelectValue(QComboBox* box, const std::vector<Choice>& values, const Value& value) {
  // The first entry with an equal value wins; with no match the box shows no row, so Chosen later
  // returns null and ApplyControls refuses.
  int row = -1;
  for (size_t i = 0; i < values.size(); ++i) {
    if (values[i].value == value) {
      row = static_cast<int>(i);
      break;
    }
  }
  box->setCurrentIndex(row);
}

// The chosen row's entry, or null when the box shows no row of its list.
template <typename Choice>
const Choice* Chosen(const QComboBox* box, const std::vector<Choice>& values) {
  const int row = box->currentIndex();
  // With three entries, row 2 gives &values[2], while row -1 or 3 gives null.
  return row >= 0 && static_cast<size_t>(row) < values.size() ? &values[row] : nullptr;
}

}  // namespace

TSettingsMuiForm1::TSettingsMuiForm1(const UiContext& ui, QWidget* owner) : QDialog(owner), ui_(ui) {
  setObjectName(QStringLiteral("SettingsMuiForm1"));
  setWindowTitle(QStringLiteral("Settings"));
  const QString productFolder = ui_.context.productFolder;
  setStyleSheet(
      SkinStyleSheet(productFolder.isEmpty() ? QString() : productFolder + QStringLiteral("Skins")));

  // The boxes must exist before the Tab order is chained; ShowNothing keeps them empty and
  // disabled until Setup.
  BuildFrame();
  BuildProfileRow();
  BuildVideoCard();
  BuildAudioCard();
  BuildHelpCard();
  ChainTabOrder();
  ShowNothing();

  if (owner != nullptr) {
    move(owner->window()->geometry().center() - rect().center());
  }
}

QImage TSettingsMuiForm1::Pic(const char* file) const {
  return ProfileEditorPicture(ui_.context.productFolder, file);
}

void TSettingsMuiForm1::BuildFrame() {
  ssSkinForm1 = new TssSkinForm(this);
  ssSkinForm1->setObjectName(QStringLiteral("ssSkinForm1"));
  ssSkinForm1->SetPicture(Pic("form_settings.png"));
  if (ssSkinForm1->Glyph().isNull()) {
    resize(kWidth, kHeight);
  }

  lblTitle = MakeSkinLabel(this, QStringLiteral("Settings"), 38, 8, true);
  lblTitle->setObjectName(QStringLiteral("lblTitle"));
  // The window has no system caption: its title is what the user drags.
  new WindowDragger(lblTitle, Qt::LeftButton);

  SBtnHelp = MakeSkinButton(this, "SBtnHelp", Pic("tb_help.png"), width() - 50, 7);
  SBtnHelp->SetTitleBarButton(true);
  SBtnClose = MakeSkinButton(this, "SBtnClose", Pic("tb_close.png"), width() - 28, 7);
  SBtnClose->SetTitleBarButton(true);
  // Their pictures are icons without a caption; a screen reader reads what the icons stand for.
  SBtnHelp->setAccessibleName(QStringLiteral("Help"));
  SBtnClose->setAccessibleName(QStringLiteral("Close"));
  connect(SBtnHelp, &TssSkinButton::OnClick, this, &TSettingsMuiForm1::SBtnHelpClick);
  connect(SBtnClose, &TssSkinButton::OnClick, this, &TSettingsMuiForm1::SBtnCloseClick);

  // Footer: the catalogue's own actions left, the window's right.
  const int buttonY = height() - 26 - 14;
  ssSBAdd = MakeSkinButton(this, "ssSBAdd", Pic("btn_add.png"), 16, buttonY);
  ssSBDelete = MakeSkinButton(this, "ssSBDelete", Pic("btn_delete.png"), 16 + 84 + 8, buttonY);
  ssSBOk = MakeSkinButton(this, "ssSBOk", Pic("btn_ok.png"), width() - 16 - 84 - 8 - 84, buttonY);
  ssSBCancel = MakeSkinButton(this, "ssSBCancel", Pic("btn_cancel.png"), width() - 16 - 84, buttonY);
  connect(ssSBAdd, &TssSkinButton::OnClick, this, &TSettingsMuiForm1::ssSBAddClick);
  connect(ssSBDelete, &TssSkinButton::OnClick, this, &TSettingsMuiForm1::ssSBDeleteClick);
  connect(ssSBOk, &TssSkinButton::OnClick, this, &TSettingsMuiForm1::ssSBOkClick);
  connect(ssSBCancel, &TssSkinButton::OnClick, this, &TSettingsMuiForm1::ssSBCancelClick);
}

void TSettingsMuiForm1::BuildProfileRow() {
  QLabel* caption = MakeSkinLabel(this, QStringLiteral("Profile:"), 30, kProfileRowY + kCaptionDrop, true);
  // The group box starts 12 pixels after the caption's laid-out width, so it follows the caption's
  // font.
  const int groupX = caption->x() + caption->width() + 12;
  auto box = [this](const char* name, int dropDownWidth, QRect geometry) {
    auto* combo = new DropDownBox(this);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setMaxVisibleItems(20);
    combo->setProperty(kDropDownWidth, dropDownWidth);
    combo->setGeometry(geometry);
    // The lambda captures the box itself, so one handler serves both boxes, each with its own
    // width.
    combo->beforeDropDown = [this, combo] { CmbDropDown(combo); };
    return combo;
  };
  // The group names are short; the profile box beside it takes the room its long names need.
  CmbProfileGrp = box("CmbProfileGrp", kGroupDropDownWidth, QRect(groupX, kProfileRowY, 150, kBoxHeight));
  // right() is x + width - 1, so +1 gives the first pixel after the box and +10 the gap; a group
  // box at x 100 gives right 249, profileX 260 and a width of 600 - 30 - 260 = 310.
  const int profileX = CmbProfileGrp->geometry().right() + 1 + 10;
  CmbProfile = box("CmbProfile", kProfileDropDownWidth,
                   QRect(profileX, kProfileRowY, kWidth - 30 - profileX, kBoxHeight));
  // The caption reads as the profile box's name; the group box beside it has no caption of its own.
  caption->setBuddy(CmbProfile);
  CmbProfileGrp->setAccessibleName(QStringLiteral("Profile group"));
  // activated fires only on a user's choice, not on setCurrentIndex from code, so FillGroups and
  // the delete path call the select handlers themselves.
  connect(CmbProfileGrp, &QComboBox::activated, this, [this] { CmbProfileGrpSelect(); });
  connect(CmbProfile, &QComboBox::activated, this, [this] { CmbProfileSelect(); });
}

namespace {

// One captioned parameter box of a card. To a screen reader the caption names the box and the help
// card's text describes it; the two "Encoder" boxes differ only in that description.
QComboBox* ParameterBox(QWidget* parent, const char* name, const QString& caption, int cardX, int index) {
  // The same row arithmetic as the constants above, with the caption dropped by kCaptionDrop.
  const int y = kCardTop + kFirstBoxOffset + index * kBoxStep;
  QLabel* label = MakeSkinLabel(parent, caption, cardX + kCardInset, y + kCaptionDrop);
  auto* box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setGeometry(cardX + kBoxOffsetX, y, kCardWidth - kBoxOffsetX - kCardInset, kBoxHeight);
  label->setBuddy(box);
  // The box names in kDescriptions are unique, so at most one entry matches.
  for (const Description& description : kDescriptions) {
    if (qstrcmp(name, description.box) == 0) {
      box->setAccessibleDescription(QString::fromLatin1(description.text));
    }
  }
  return box;
}

}  // namespace

void TSettingsMuiForm1::BuildVideoCard() {
  MakeSkinLabel(this, QStringLiteral("Video Settings"), kVideoCardX + kCardInset, kCardTop + kHeadingOffset,
                true);
  CmbVCode = ParameterBox(this, "CmbVCode", QStringLiteral("Encoder"), kVideoCardX, 0);
  CmbVRes = ParameterBox(this, "CmbVRes", QStringLiteral("Resolution"), kVideoCardX, 1);
  CmbVRate = ParameterBox(this, "CmbVRate", QStringLiteral("Frame Rate"), kVideoCardX, 2);
  CmbVBit = ParameterBox(this, "CmbVBit", QStringLiteral("Video Bitrate"), kVideoCardX, 3);

  // Editable so that any size can be typed, not only the listed ones.
  CmbVRes->setEditable(true);
  // The typed size is read when the user accepts; it must not grow the box's list on Enter.
  CmbVRes->setInsertPolicy(QComboBox::NoInsert);
  // Typing reaches the line edit rather than the box, so both are watched: the box for focus and
  // the line edit for keys.
  CmbVRes->installEventFilter(this);
  CmbVRes->lineEdit()->installEventFilter(this);
  // The typing field is a control of its own to a screen reader, inside the box.
  CmbVRes->lineEdit()->setAccessibleName(QStringLiteral("Resolution"));
}

void TSettingsMuiForm1::BuildAudioCard() {
  MakeSkinLabel(this, QStringLiteral("Audio Settings"), kAudioCardX + kCardInset, kCardTop + kHeadingOffset,
                true);
  CmbACode = ParameterBox(this, "CmbACode", QStringLiteral("Encoder"), kAudioCardX, 0);
  CmbARate = ParameterBox(this, "CmbARate", QStringLiteral("Sample Rate"), kAudioCardX, 1);
  CmbAChan = ParameterBox(this, "CmbAChan", QStringLiteral("Channels"), kAudioCardX, 2);
  CmbABit = ParameterBox(this, "CmbABit", QStringLiteral("Audio Bitrate"), kAudioCardX, 3);

  // Focus on any parameter box updates the help card through eventFilter.
  for (QComboBox* box : {CmbVCode, CmbVRes, CmbVRate, CmbVBit, CmbACode, CmbARate, CmbAChan, CmbABit}) {
    box->installEventFilter(this);
  }
}

void TSettingsMuiForm1::BuildHelpCard() {
  MakeSkinLabel(this, QStringLiteral("Help"), kVideoCardX + kCardInset, kHelpCardTop + 6, true);
  LabelDesc = new QLabel(this);
  LabelDesc->setObjectName(QStringLiteral("LabelDesc"));
  LabelDesc->setWordWrap(true);
  LabelDesc->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The longest description takes three lines of the card at this size.
  LabelDesc->setStyleSheet(QStringLiteral("font-size: 11px;"));
  LabelDesc->setProperty("hint", QStringLiteral("dim"));
  // 42 pixels high, room for the three lines of the longest description.
  LabelDesc->setGeometry(kVideoCardX + kCardInset, kHelpCardTop + 24, kHelpCardWidth - 2 * kCardInset, 42);
}

void TSettingsMuiForm1::ChainTabOrder() {
  // Reading order: the profile row, the video card, the audio card, then the footer left to right.
  // The title bar comes last, so that Tab from the last button reaches it before going round again;
  // the window itself never opens on it.
  const QList<QWidget*> order = {CmbProfileGrp, CmbProfile, CmbVCode, CmbVRes,  CmbVRate, CmbVBit,
                                 CmbACode,      CmbARate,   CmbAChan, CmbABit,  ssSBAdd,  ssSBDelete,
                                 ssSBOk,        ssSBCancel, SBtnHelp, SBtnClose};
  // 16 widgets give 15 setTabOrder calls.
  for (qsizetype i = 1; i < order.size(); ++i) {
    setTabOrder(order[i - 1], order[i]);
  }
}

// Returns true when the cascade ended with a profile shown; an empty catalogue, or a chosen group
// with no profiles, gives false. The initial ids are kept so Leave can report deleting the
// starting profile.
bool TSettingsMuiForm1::Setup(ConverterSettings& catalogue, int32_t groupId, int32_t profileId) {
  catalogue_ = &catalogue;
  shownProfile_ = nullptr;
  shownGroupId_ = initialGroupId_ = groupId;
  shownProfileId_ = initialProfileId_ = profileId;
  initialDeleted_ = false;
  FillGroups();
  return shownProfile_ != nullptr;
}

void TSettingsMuiForm1::FillGroups() {
  CmbProfileGrp->clear();
  // Sets -1 explicitly so no stale row stays current while the box refills.
  CmbProfileGrp->setCurrentIndex(-1);
  int selected = -1;
  for (int i = 0; i < catalogue_->GroupCount(); ++i) {
    const ProfileGroup* group = catalogue_->GroupAt(i);
    CmbProfileGrp->addItem(group->GroupName, group->GroupId);
    // The first group with the remembered id wins.
    if (selected < 0 && group->GroupId == shownGroupId_) {
      selected = CmbProfileGrp->count() - 1;
    }
  }
  // An unknown id, such as -1 after a delete, falls to the first group.
  if (selected < 0 && CmbProfileGrp->count() > 0) {
    selected = 0;
  }
  CmbProfileGrp->setCurrentIndex(selected);
  // Called directly because filling the box from code fires no activated signal.
  CmbProfileGrpSelect();
}

void TSettingsMuiForm1::CmbProfileGrpSelect() {
  // With no group at all, the profile already shown stays on screen; the boxes empty only if none
  // is shown.
  if (CmbProfileGrp->currentIndex() < 0) {
    if (shownProfile_ == nullptr) {
      ShowNothing();
    }
    return;
  }
  // The group id is the item data FillGroups stored, so two groups with the same name remain
  // distinct.
  const int32_t groupId = CmbProfileGrp->currentData().toInt();
  CmbProfile->clear();
  int noted = -1;
  for (int i = 0; i < catalogue_->ProfileCount(); ++i) {
    ProfileSetting* profile = catalogue_->ProfileAt(i);
    if (!catalogue_->IsInGroup(profile, groupId)) {
      continue;
    }
    CmbProfile->addItem(profile->ProfileName, profile->ProfileId);
    // shownProfile_ is set here only when the remembered id appears in this group; otherwise it
    // keeps its earlier value until CmbProfileSelect replaces it.
    if (noted < 0 && profile->ProfileId == shownProfileId_) {
      noted = CmbProfile->count() - 1;
      shownProfile_ = profile;
    }
  }
  // No remembered profile in this group: the first one is shown.
  if (noted < 0 && CmbProfile->count() > 0) {
    noted = 0;
  }
  CmbProfile->setCurrentIndex(noted);
  CmbProfileSelect();
}

void TSettingsMuiForm1::CmbProfileSelect() {
  ProfileSetting* profile = nullptr;
  if (CmbProfile->currentIndex() >= 0) {
    // Looks up by the id stored as item data, not by the row's name.
    profile = catalogue_->FindProfile(CmbProfile->currentData().toInt());
  }
  if (profile == nullptr) {
    // An empty group leaves the boxes on the profile they show; only when none is left (it was
    // deleted) do they empty, so that nothing acts on a profile that no longer exists.
    if (shownProfile_ == nullptr) {
      ShowNothing();
    }
    return;
  }
  // The ids are remembered so that a refill after Add or Delete returns to this group and profile.
  shownGroupId_ = CmbProfileGrp->currentData().toInt();
  shownProfileId_ = profile->ProfileId;
  shownProfile_ = profile;

  // Only user profiles can be deleted.
  ssSBDelete->setEnabled(catalogue_->IsUserProfile(profile));
  // Without a user group the catalogue takes no new profile, whatever the name.
  ssSBAdd->setEnabled(catalogue_->UserGroup() != nullptr);
  ssSBOk->setEnabled(true);
  // The audio boxes are enabled for every profile; the video ones are set in ShowValues according
  // to AudioFormat.
  for (QComboBox* box : {CmbACode, CmbARate, CmbAChan, CmbABit}) {
    box->setEnabled(true);
  }
  // The choice lists must be filled first, since ShowValues searches them for the profile's
  // values.
  FillChoices();
  ShowValues();
}

void TSettingsMuiForm1::FillChoices() {
  const ProfileSetting& p = *shownProfile_;
  FillBox(CmbVCode, videoCodecValues_, ChoiceList(p.VideoCodecs));
  CmbVRes->clear();
  // Resolutions is a comma-separated list; this box keeps no value list, because its text is
  // parsed when applied.
  CmbVRes->addItems(SplitList(p.Resolutions, QLatin1Char(',')));
  FillBox(CmbVRate, frameRateValues_, NumberChoiceList(p.FrameRates));
  FillBox(CmbVBit, videoBitRateValues_, NumberChoiceList(p.VideoBitRates));
  FillBox(CmbACode, audioCodecValues_, ChoiceList(p.AudioCodecs));
  FillBox(CmbABit, audioBitRateValues_, NumberChoiceList(p.AudioBitRates));
  FillBox(CmbAChan, channelValues_, NumberChoiceList(p.Channels));
  FillBox(CmbARate, sampleRateValues_, NumberChoiceList(p.SampleRates));
}

void TSettingsMuiForm1::ShowValues() {
  const ProfileSetting& p = *shownProfile_;
  // Only a profile whose AudioFormat is 0 gets its video boxes enabled and filled; any other value
  // leaves them empty and disabled.
  const bool video = p.AudioFormat == 0;
  for (QComboBox* box : {CmbVCode, CmbVRes, CmbVRate, CmbVBit}) {
    box->setEnabled(video);
  }
  // Clearing the row first means the edit text set next stands even when no listed row matches;
  // 640 and 480 show as "640*480".
  CmbVRes->setCurrentIndex(-1);
  if (video) {
    SelectValue(CmbVCode, videoCodecValues_, p.VideoCodecName);
    CmbVRes->setEditText(QStringLiteral("%1*%2").arg(p.Width).arg(p.Height));
    SelectValue(CmbVRate, frameRateValues_, p.FrameRate);
    SelectValue(CmbVBit, videoBitRateValues_, p.VideoBitRate);
  } else {
    CmbVCode->setCurrentIndex(-1);
    CmbVRes->setEditText(QString());
    CmbVRate->setCurrentIndex(-1);
    CmbVBit->setCurrentIndex(-1);
  }
  SelectValue(CmbACode, audioCodecValues_, p.AudioCodecName);
  SelectValue(CmbAChan, channelValues_, p.Channel);
  SelectValue(CmbARate, sampleRateValues_, p.SampleRate);
  SelectValue(CmbABit, audioBitRateValues_, p.AudioBitRate);
}

void TSettingsMuiForm1::ShowNothing() {
  // Emptying the value lists together with the rows makes every Chosen return null until the boxes
  // are filled again.
  videoCodecValues_.clear();
  frameRateValues_.clear();
  videoBitRateValues_.clear();
  audioCodecValues_.clear();
  audioBitRateValues_.clear();
  channelValues_.clear();
  sampleRateValues_.clear();
  for (QComboBox* box : {CmbVCode, CmbVRes, CmbVRate, CmbVBit, CmbACode, CmbARate, CmbAChan, CmbABit}) {
    box->clear();
    box->setEnabled(false);
  }
  // Cancel and the title buttons stay enabled, so the window can still be closed.
  for (TssSkinButton* button : {ssSBAdd, ssSBDelete, ssSBOk}) {
    button->setEnabled(false);
  }
}

// Every check runs before anything is written, so a refusal leaves target untouched. A bad
// resolution and a refused audio combination are reported to the user; a box with no row makes the
// method return false with no message.
bool TSettingsMuiForm1::ApplyControls(ProfileSetting& target) {
  const bool video = target.AudioFormat == 0;
  ProfileResolution size;
  const ProfileChoice* videoCodec = nullptr;
  const ProfileNumberChoice* frameRate = nullptr;
  const ProfileNumberChoice* videoBitRate = nullptr;
  if (video) {
    // ParseResolution reads the typed "W*H" text; a failure shows kResolutionMessage.
    const std::optional<ProfileResolution> typed = ParseResolution(CmbVRes->currentText());
    if (!typed) {
      Tell(QString::fromLatin1(kResolutionMessage));
      return false;
    }
    size = *typed;
    videoCodec = Chosen(CmbVCode, videoCodecValues_);
    frameRate = Chosen(CmbVRate, frameRateValues_);
    videoBitRate = Chosen(CmbVBit, videoBitRateValues_);
    if (videoCodec == nullptr || frameRate == nullptr || videoBitRate == nullptr) {
      return false;
    }
  }

  const ProfileChoice* audioCodec = Chosen(CmbACode, audioCodecValues_);
  const ProfileNumberChoice* channels = Chosen(CmbAChan, channelValues_);
  const ProfileNumberChoice* sampleRate = Chosen(CmbARate, sampleRateValues_);
  const ProfileNumberChoice* audioBitRate = Chosen(CmbABit, audioBitRateValues_);
  if (audioCodec == nullptr || channels == nullptr || sampleRate == nullptr || audioBitRate == nullptr) {
    return false;
  }
  // CheckAudioBitRate returns an empty string when the codec, sample rate, channels and bitrate go
  // together, and otherwise the text to show.
  const QString refusal =
      CheckAudioBitRate(audioCodec->value, sampleRate->value, channels->value, audioBitRate->value);
  if (!refusal.isEmpty()) {
    Tell(refusal);
    return false;
  }

  if (video) {
    target.VideoCodecName = videoCodec->value;
    target.Width = size.width;
    target.Height = size.height;
    target.FrameRate = frameRate->value;
    // A negative frame-rate entry sets KeepOriFrameRate to 1: -1 gives 1 and 30 gives 0.
    target.KeepOriFrameRate = frameRate->value < 0 ? 1 : 0;
    target.VideoBitRate = videoBitRate->value;
  }
  target.AudioCodecName = audioCodec->value;
  target.Channel = channels->value;
  target.SampleRate = sampleRate->value;
  target.AudioBitRate = audioBitRate->value;
  return true;
}

bool TSettingsMuiForm1::eventFilter(QObject* watched, QEvent* event) {
  // FocusIn is only observed; it still goes on to the box.
  if (event->type() == QEvent::FocusIn) {
    if (auto* box = qobject_cast<QComboBox*>(watched)) {
      CmbEnter(box);
    }
  } else if (event->type() == QEvent::KeyPress && (watched == CmbVRes || watched == CmbVRes->lineEdit())) {
    // Returning true swallows the key before it reaches the line edit.
    if (CmbVResKeyPress(*static_cast<QKeyEvent*>(event))) {
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

bool TSettingsMuiForm1::CmbVResKeyPress(const QKeyEvent& key) const {
  // Only digits and the separators of "W*H" can be typed. Keys without text (moving, deleting) and
  // control characters (backspace, the editing shortcuts) pass.
  for (const QChar c : key.text()) {
    // A key is swallowed if any printable character in its text is refused, even when the others
    // are allowed.
    if (c.isPrint() && !IsResolutionKey(c)) {
      return true;
    }
  }
  return false;
}

void TSettingsMuiForm1::CmbEnter(QComboBox* box) {
  // Boxes not in the table, such as the two catalogue boxes, leave the help text as it was.
  for (const Description& description : kDescriptions) {
    if (box->objectName() == QLatin1String(description.box)) {
      LabelDesc->setText(QString::fromLatin1(description.text));
      return;
    }
  }
}

void TSettingsMuiForm1::CmbDropDown(QComboBox* box) {
  // Sets a minimum width, so the list can open wider than its box: the profile list opens at least
  // 300 wide.
  box->view()->setMinimumWidth(box->property(kDropDownWidth).toInt());
}

void TSettingsMuiForm1::ssSBOkClick() {
  // OK writes straight into the catalogue's profile; if ApplyControls refuses, the window stays
  // open.
  if (shownProfile_ != nullptr && ApplyControls(*shownProfile_)) {
    accept();
  }
}

void TSettingsMuiForm1::ssSBCancelClick() {
  Leave();
}

void TSettingsMuiForm1::SBtnCloseClick() {
  Leave();
}

// Escape and every other reject go through Leave, which decides the result.
void TSettingsMuiForm1::reject() {
  Leave();
}

void TSettingsMuiForm1::Leave() {
  // Accepted whenever the profile first shown was deleted, even after Cancel, so the caller learns
  // its id is gone.
  QDialog::done(initialDeleted_ ? QDialog::Accepted : QDialog::Rejected);
}

void TSettingsMuiForm1::ssSBAddClick() {
  if (shownProfile_ == nullptr) {
    return;
  }
  // The controls go into a copy, so the shown profile stays unchanged whether Save-as is cancelled
  // or succeeds.
  ProfileSetting copy = *shownProfile_;
  if (!ApplyControls(copy)) {
    return;
  }
  TSettingSaveAsForm1 saveAs(ui_, this);
  saveAs.Setup(*catalogue_, copy);
  if (saveAs.exec() != QDialog::Accepted || saveAs.newProfile() == nullptr) {
    return;
  }
  const ProfileSetting& added = *saveAs.newProfile();
  // Moves to the new profile's first group, or to -1 when it has none, which FillGroups turns into
  // the first group.
  shownGroupId_ = added.Groups.isEmpty() ? -1 : added.Groups.first();
  shownProfileId_ = added.ProfileId;
  // Refills both boxes so the new profile is listed and selected.
  FillGroups();
}

void TSettingsMuiForm1::ssSBDeleteClick() {
  if (shownProfile_ == nullptr || !catalogue_->IsUserProfile(shownProfile_)) {
    return;
  }
  if (ui_.app.GetDialogs().MessageBox(this, QString::fromLatin1(kDeleteQuestion), ui_.app.Title(),
                                      platform::MsgButtons::YesNo,
                                      platform::MsgIcon::Information) != platform::MsgAnswer::Yes) {
    return;
  }
  const int32_t deletedId = shownProfile_->ProfileId;
  // If the catalogue does not delete it, the window stays exactly as it was.
  if (!catalogue_->DeleteUserProfile(shownProfile_)) {
    return;
  }
  // Cleared before any refill, so a select that finds nothing empties the boxes instead of keeping
  // the deleted profile.
  shownProfile_ = nullptr;
  if (deletedId == initialProfileId_) {
    initialDeleted_ = true;
  }

  // The row is found by number: two profiles may share a name, never a number.
  const int row = CmbProfile->findData(deletedId);
  if (row >= 0) {
    CmbProfile->removeItem(row);
    if (CmbProfile->count() > 0) {
      // The group still has profiles: its first one is shown.
      CmbProfile->setCurrentIndex(0);
      CmbProfileSelect();
      return;
    }
  }
  // The group's last profile was deleted: with both ids at -1, the refill falls to the first group
  // and its first profile.
  shownGroupId_ = -1;
  shownProfileId_ = -1;
  FillGroups();
}

void TSettingsMuiForm1::SBtnHelpClick() {
  // Without a product folder there is no help file to name; a bare "help.html" would be resolved
  // against whatever folder the desktop happens to be in.
  const QString& productFolder = ui_.context.productFolder;
  if (!productFolder.isEmpty()) {
    ui_.app.GetShell().Open(productFolder + QStringLiteral("help.html"));
  }
}

// Used for refusals the user must correct: a modal warning titled with the application's title.
void TSettingsMuiForm1::Tell(const QString& text) {
  ui_.app.GetDialogs().MessageBox(this, text, ui_.app.Title(), platform::MsgButtons::Ok,
                                  platform::MsgIcon::Warning);
}
