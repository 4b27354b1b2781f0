/*
 * Builds the Preferences dialog. A skinned frame holds two tab buttons that switch between a
 * General page (output and snapshot folders, snapshot picture type, the action after a conversion,
 * CPU usage) and an Option page (language, skin), both placed in the same spot.
 * ConverterPreferences::Execute runs the form modally for the attached application. The
 * constructor builds every control, chains the Tab order, opens the option store, loads the
 * preferences file into it, and lets LoadValues fill each control from a stored value or a
 * default. Apply gathers every control into PreferenceValues and saves them to the user's file; if
 * that fails, the window warns and stays open; done drops the store whenever the window closes.
 */
#include "settings/preferences/preferences_window.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

#include "app/helpfunction.h"
#include "base/folders.h"
#include "base/mui_context.h"
#include "base/qt_text.h"
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/shell.h"
#include "settings/preferences/preference_values.h"
#include "widgets/skin_catalog.h"
#include "widgets/skin_style.h"
#include "widgets/skin_window.h"
#include "widgets/ssbutton.h"
#include "widgets/ssform.h"

namespace {

// The product's picture when it has one, else the copy built into the program.
QImage Picture(const QString& productFolder, const char* file) {
  // The product folder is joined with no separator added, so it must carry its own trailing one;
  // for example "/opt/app/" gives "/opt/app/Skins/btn_pick.png".
  const QString name = QString::fromLatin1(file);
  if (!productFolder.isEmpty()) {
    QImage picture(productFolder + QStringLiteral("Skins/") + name);
    // A missing or unreadable file gives a null image, which falls through to the resource copy.
    if (!picture.isNull()) {
      return picture;
    }
  }
  // The Qt resource copy is also what is used when no product folder is known.
  return QImage(QStringLiteral(":/preferences/") + name);
}

// Not editable, so the user can only pick listed items; SaveValues stores the chosen item's text
// or row.
QComboBox* List(QWidget* parent, const char* name, const QStringList& items, QRect geometry) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->addItems(items);
  box->setEditable(false);
  box->setGeometry(geometry);
  return box;
}

// Read-only: a folder changes only through its Browse button. Every field sits at x 136 and is 236
// wide, so it ends at 372, just left of the pick button at 378.
QLineEdit* FolderField(QWidget* parent, const char* name, int y) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(QString::fromLatin1(name));
  field->setReadOnly(true);
  field->setGeometry(136, y, 236, 24);
  return field;
}

// The tab button shows picture `index` of its two-picture list.
void SkinButtonFromImageList(TssSkinButton* button, const QList<QImage>& list, int index) {
  // An index outside the list leaves the button's current picture in place, so a list with fewer
  // than two pictures does no harm.
  if (index >= 0 && index < list.size()) {
    button->SetSkin(list[index]);
  }
}

// Long paths show their beginning, where the reader looks first.
void ShowFolder(QLineEdit* field, const QString& folder) {
  field->setText(folder);
  // Moving the cursor to 0 scrolls the field back to the start after setText.
  field->setCursorPosition(0);
}

// Gathers the box's texts and lets prefs::MatchItem choose the row for the stored text; a result
// of -1 leaves the box with no row shown.
void SelectText(QComboBox* box, const QString& text) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) {
    items << box->itemText(i);
  }
  box->setCurrentIndex(prefs::MatchItem(items, text));
}

}  // namespace

// The pointer may be null; Execute then declines to open the window.
bool ConverterPreferences::AttachApplication(platform::Application* application) {
  application_ = application;
  return true;
}

bool ConverterPreferences::Execute() {
  if (application_ == nullptr) {
    return false;
  }
  // The form lives on the stack for as long as the modal run lasts; it pairs this driver's context
  // with the application and is centred over the main form.
  TPreferencesForm1 form(UiContext{context_, *application_}, application_->MainForm());
  // Only Apply calls accept, and only after SaveValues succeeds; Close, Cancel and Escape all give
  // Rejected.
  return form.exec() == QDialog::Accepted;
}

TPreferencesForm1::TPreferencesForm1(const UiContext& ui, QWidget* owner) : QDialog(owner), ui_(ui) {
  setObjectName(QStringLiteral("PreferencesForm1"));
  setWindowTitle(QStringLiteral("Properties"));
  const QString productFolder = ui_.context.productFolder;
  setStyleSheet(
      SkinStyleSheet(productFolder.isEmpty() ? QString() : productFolder + QStringLiteral("Skins")));

  BuildFrame();
  BuildGeneralPage();
  BuildOptionPage();
  // Both pages share one place; the Option page lies exactly over the General page.
  OptionPanel->setGeometry(GeneralPanel->geometry());
  // Must run after both pages are built, since the order lists controls from both.
  ChainTabOrder();
  // Also sets the first pictures on both tab buttons from the image lists.
  ShowPage(true);

  // If the store cannot be created, store_ and file_ stay empty: LoadValues shows only defaults,
  // and Apply refuses with the generic warning.
  if (CreateInto(store_, kSaveOptionXmlName)) {
    file_ = prefs::PreferencesFileToWrite(ui_.context);
    // A missing file is a first run: every control shows its default.
    store_->Load(U16(prefs::PreferencesFileToRead(ui_.context)));
  }
  // Runs even without a store, so the controls are never left unfilled.
  LoadValues();

  if (owner != nullptr) {
    move(owner->window()->geometry().center() - rect().center());
  }
}

TPreferencesForm1::~TPreferencesForm1() = default;

// Every way of closing passes through done, so the option store is dropped once the result is set,
// even while the form object stays alive in Execute.
void TPreferencesForm1::done(int result) {
  QDialog::done(result);
  store_ = nullptr;
}

void TPreferencesForm1::BuildFrame() {
  ssSForm1 = new TssSkinForm(this);
  ssSForm1->setObjectName(QStringLiteral("ssSForm1"));
  ssSForm1->SetPicture(Pic("form_preferences.png"));
  // Without the artwork the window takes a fixed 500x360, which the fixed positions below assume:
  // the title buttons at 450 and 472 and the footer at y 320.
  if (ssSForm1->Glyph().isNull()) {
    resize(500, 360);
  }

  lblTitle = MakeSkinLabel(this, QStringLiteral("Properties"), 38, 8, true);
  lblTitle->setObjectName(QStringLiteral("lblTitle"));
  // Pressing the title moves the window as a caption would.
  new WindowDragger(lblTitle, Qt::LeftButton);

  ssSBHelp = MakeSkinButton(this, "ssSBHelp", Pic("tb_help.png"), 450, 7);
  ssSBHelp->SetTitleBarButton(true);
  ssSBClose = MakeSkinButton(this, "ssSBClose", Pic("tb_close.png"), 472, 7);
  ssSBClose->SetTitleBarButton(true);
  // Icons without a caption: a screen reader reads what they stand for.
  ssSBHelp->setAccessibleName(QStringLiteral("Help"));
  ssSBClose->setAccessibleName(QStringLiteral("Close"));
  ssSBApply = MakeSkinButton(this, "ssSBApply", Pic("btn_apply.png"), 306, 320);
  ssSBCancel = MakeSkinButton(this, "ssSBCancel", Pic("btn_cancel.png"), 400, 320);
  connect(ssSBHelp, &TssSkinButton::OnClick, this, &TPreferencesForm1::ssSBHelpClick);
  connect(ssSBClose, &TssSkinButton::OnClick, this, &QDialog::reject);
  connect(ssSBApply, &TssSkinButton::OnClick, this, &TPreferencesForm1::ssSBApplyClick);
  connect(ssSBCancel, &TssSkinButton::OnClick, this, &QDialog::reject);

  // In each list, index 0 is the picture for its page being shown and index 1 for it being hidden;
  // ShowPage picks between them.
  ImgLstGeneral = {Pic("tab_general_on.png"), Pic("tab_general.png")};
  ImgLstOpt = {Pic("tab_option_on.png"), Pic("tab_option.png")};
  ssSBGeneral = MakeSkinButton(this, "ssSBGeneral", Pic("tab_general_on.png"), 16, 44);
  ssSBOption = MakeSkinButton(this, "ssSBOption", Pic("tab_option.png"), 130, 44);
  connect(ssSBGeneral, &TssSkinButton::OnClick, this, &TPreferencesForm1::ssSBGeneralClick);
  connect(ssSBOption, &TssSkinButton::OnClick, this, &TPreferencesForm1::ssSBOptionClick);
}

void TPreferencesForm1::BuildGeneralPage() {
  GeneralPanel = new QWidget(this);
  GeneralPanel->setObjectName(QStringLiteral("GeneralPanel"));
  // The page spans y 74 to 296: below the tabs at 44 and above the footer buttons at 320.
  GeneralPanel->setGeometry(16, 74, 468, 222);

  MakeSkinLabel(GeneralPanel, QStringLiteral("Output"), 16, 6, true);
  QLabel* destinationCaption = MakeSkinLabel(GeneralPanel, QStringLiteral("Output Folder"), 28, 32);
  Destination = FolderField(GeneralPanel, "Destination", 28);
  DestBrowser = MakeSkinButton(GeneralPanel, "DestBrowser", Pic("btn_pick.png"), 378, 28);
  DestOpen = MakeSkinButton(GeneralPanel, "DestOpen", Pic("btn_open.png"), 410, 28);
  QLabel* snapShotCaption = MakeSkinLabel(GeneralPanel, QStringLiteral("Snapshot Folder"), 28, 62);
  SnapShot = FolderField(GeneralPanel, "SnapShot", 58);
  SnapBrowser = MakeSkinButton(GeneralPanel, "SnapBrowser", Pic("btn_pick.png"), 378, 58);
  SnapOpen = MakeSkinButton(GeneralPanel, "SnapOpen", Pic("btn_open.png"), 410, 58);
  QLabel* imageTypeCaption = MakeSkinLabel(GeneralPanel, QStringLiteral("Image Type"), 28, 92);
  ImageType = List(GeneralPanel, "ImageType", prefs::ImageTypeItems(), QRect(136, 88, 120, 24));

  MakeSkinLabel(GeneralPanel, QStringLiteral("Converting Done"), 16, 122, true);
  QLabel* actionCaption = MakeSkinLabel(GeneralPanel, QStringLiteral("Action"), 28, 146);
  RippingDone = List(GeneralPanel, "RippingDone", prefs::RippingDoneItems(), QRect(136, 142, 160, 24));

  MakeSkinLabel(GeneralPanel, QStringLiteral("CPU Usage"), 16, 174, true);
  QLabel* usageCaption = MakeSkinLabel(GeneralPanel, QStringLiteral("Max Usage"), 28, 198);
  CPUUsage = List(GeneralPanel, "CPUUsage", prefs::CpuUsageItems(), QRect(136, 194, 120, 24));

  // Each caption becomes its control's buddy, so assistive tools read the caption as that
  // control's label.
  destinationCaption->setBuddy(Destination);
  snapShotCaption->setBuddy(SnapShot);
  imageTypeCaption->setBuddy(ImageType);
  actionCaption->setBuddy(RippingDone);
  usageCaption->setBuddy(CPUUsage);
  // The folder buttons are icons; a screen reader reads them by the words of the chooser they open,
  // and of what they open.
  DestBrowser->setAccessibleName(QStringLiteral("Select the output folder"));
  DestOpen->setAccessibleName(QStringLiteral("Open the output folder"));
  SnapBrowser->setAccessibleName(QStringLiteral("Select the snapshot folder"));
  SnapOpen->setAccessibleName(QStringLiteral("Open the snapshot folder"));

  connect(DestBrowser, &TssSkinButton::OnClick, this, &TPreferencesForm1::DestBrowserClick);
  connect(SnapBrowser, &TssSkinButton::OnClick, this, &TPreferencesForm1::SnapBrowserClick);
  connect(DestOpen, &TssSkinButton::OnClick, this, &TPreferencesForm1::DestOpenClick);
  connect(SnapOpen, &TssSkinButton::OnClick, this, &TPreferencesForm1::SnapOpenClick);
}

void TPreferencesForm1::BuildOptionPage() {
  // Given no geometry here; the constructor copies the General page's geometry onto it.
  OptionPanel = new QWidget(this);
  OptionPanel->setObjectName(QStringLiteral("OptionPanel"));

  MakeSkinLabel(OptionPanel, QStringLiteral("Language"), 16, 6, true);
  QLabel* languageCaption = MakeSkinLabel(OptionPanel, QStringLiteral("Change Language"), 28, 36);
  Language = List(OptionPanel, "Language", prefs::LanguageItems(), QRect(160, 32, 160, 24));
  MakeSkinLabel(OptionPanel, QStringLiteral("Skin"), 16, 76, true);
  QLabel* skinCaption = MakeSkinLabel(OptionPanel, QStringLiteral("Change Skin"), 28, 106);
  Skin = List(OptionPanel, "Skin", prefs::SkinItems(), QRect(160, 102, 160, 24));
  languageCaption->setBuddy(Language);
  skinCaption->setBuddy(Skin);
}

void TPreferencesForm1::ChainTabOrder() {
  // Reading order: the page tabs, the page shown (the hidden page's controls take no focus), then
  // the footer. The title bar comes last, so that Tab from Cancel reaches it before going round
  // again; the window itself never opens on it.
  const QList<QWidget*> order = {ssSBGeneral, ssSBOption, Destination, DestBrowser, DestOpen, SnapShot,
                                 SnapBrowser, SnapOpen,   ImageType,   RippingDone, CPUUsage, Language,
                                 Skin,        ssSBApply,  ssSBCancel,  ssSBHelp,    ssSBClose};
  // Links each widget to the next: 17 widgets give 16 setTabOrder calls.
  for (qsizetype i = 1; i < order.size(); ++i) {
    setTabOrder(order[i - 1], order[i]);
  }
}

QImage TPreferencesForm1::Pic(const char* file) const {
  return Picture(ui_.context.productFolder, file);
}

void TPreferencesForm1::LoadValues() {
  // Without a documents folder there is no sound default: a path under the root folder would be
  // made instead, so the fields stay empty and nothing is created.
  const QString defaultOutput = DefaultWorkFolder(ui_.context, QStringLiteral("Output"));
  const QString defaultSnapshot = DefaultWorkFolder(ui_.context, QStringLiteral("Snapshot"));

  // With no store every key reads as empty, so each control falls to its default.
  auto text = [this](const char16_t* key) {
    return store_.IsEmpty() ? QString() : QString::fromUtf16(store_->GetString(key));
  };
  // A stored empty string counts as unset: an empty Destination shows defaultOutput.
  auto orDefault = [](const QString& value, const QString& fallback) {
    return value.isEmpty() ? fallback : value;
  };

  ShowFolder(Destination, orDefault(text(prefs::kDestination), defaultOutput));
  ShowFolder(SnapShot, orDefault(text(prefs::kSnapShotFolder), defaultSnapshot));
  // The picture type and CPU usage get no fallback here; MatchItem decides what an empty text
  // selects.
  SelectText(ImageType, text(prefs::kImageType));
  SelectText(CPUUsage, text(prefs::kCpuUsage));
  SelectText(Language, orDefault(text(prefs::kLanguage), QString::fromLatin1(prefs::kDefaultLanguage)));
  SelectText(Skin, orDefault(text(prefs::kSkin), QString::fromLatin1(prefs::kDefaultSkin)));

  // The action is kept as a number, not as text; a missing key leaves ripping empty, and
  // RippingDoneIndex also gets the row count to weigh the stored number against.
  std::optional<int> ripping;
  int32_t stored = 0;
  if (!store_.IsEmpty() && store_->TryGetInt(prefs::kAfterRippingDone, &stored)) {
    ripping = stored;
  }
  RippingDone->setCurrentIndex(prefs::RippingDoneIndex(ripping, RippingDone->count()));
}

void TPreferencesForm1::ShowPage(bool general) {
  // Read back through GeneralShown().
  generalShown_ = general;
  GeneralPanel->setVisible(general);
  OptionPanel->setVisible(!general);
  // For general true, the General tab gets picture 0 (shown) and the Option tab picture 1
  // (hidden); false swaps them.
  SkinButtonFromImageList(ssSBGeneral, ImgLstGeneral, general ? 0 : 1);
  SkinButtonFromImageList(ssSBOption, ImgLstOpt, general ? 1 : 0);
}

void TPreferencesForm1::ssSBGeneralClick() {
  ShowPage(true);
}

void TPreferencesForm1::ssSBOptionClick() {
  ShowPage(false);
}

void TPreferencesForm1::DestBrowserClick() {
  // The field's text is the chooser's starting folder; when BrowseForFolder returns true, folder
  // holds the choice, and on cancel the field keeps its text.
  QString folder = Destination->text();
  if (BrowseForFolder(ui_.app.GetDialogs(), this, QStringLiteral("Select the output folder"), folder)) {
    ShowFolder(Destination, folder);
  }
}

void TPreferencesForm1::SnapBrowserClick() {
  QString folder = SnapShot->text();
  if (BrowseForFolder(ui_.app.GetDialogs(), this, QStringLiteral("Select the snapshot folder"), folder)) {
    ShowFolder(SnapShot, folder);
  }
}

void TPreferencesForm1::DestOpenClick() {
  // An empty field, as when there is no documents folder, opens nothing.
  if (!Destination->text().isEmpty()) {
    ui_.app.GetShell().Open(Destination->text());
  }
}

void TPreferencesForm1::SnapOpenClick() {
  if (!SnapShot->text().isEmpty()) {
    ui_.app.GetShell().Open(SnapShot->text());
  }
}

void TPreferencesForm1::ssSBApplyClick() {
  // A failed save must not look like a successful one: the window stays open with the user's
  // choices, so they can try again or cancel knowingly.
  if (!SaveValues()) {
    // The path is shown with the platform's separators; with no target file known, the message
    // names none.
    Warn(file_.isEmpty() ? QStringLiteral("The preferences could not be saved.")
                         : QStringLiteral("The preferences could not be saved to \"%1\".")
                               .arg(QDir::toNativeSeparators(file_)));
    return;
  }
  accept();
}

bool TPreferencesForm1::SaveValues() {
  // No store or no target file means nothing can be written; Apply then warns.
  if (store_.IsEmpty() || file_.isEmpty()) {
    return false;
  }
  prefs::PreferenceValues values;
  values.destination = Destination->text();
  values.snapShotFolder = SnapShot->text();
  values.imageType = ImageType->currentText();
  // The action is saved as a row index, the same form LoadValues reads back through TryGetInt.
  values.afterRippingDone = RippingDone->currentIndex();
  values.cpuUsage = CPUUsage->currentText();
  values.language = Language->currentText();
  values.skin = Skin->currentText();
  prefs::WritePreferences(*store_, values);
  // Always the user's copy, even when the values were read from the product's default.
  return store_->SaveAs(U16(file_));
}

void TPreferencesForm1::ssSBHelpClick() {
  const QString productFolder = ui_.context.productFolder;
  if (!productFolder.isEmpty()) {
    ui_.app.GetShell().Open(productFolder + QStringLiteral("help.html"));
  }
}

// A modal warning with an OK button, titled with the application's title.
void TPreferencesForm1::Warn(const QString& text) {
  ui_.app.GetDialogs().MessageBox(this, text, ui_.app.Title(), platform::MsgButtons::Ok,
                                  platform::MsgIcon::Warning);
}
