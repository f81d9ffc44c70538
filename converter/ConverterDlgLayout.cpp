#include "converter/ConverterDlg.h"

#include "controls/ImageButton.h"
#include "controls/TickerStatic.h"
#include "converter/CaptionStatic.h"
#include "converter/FlatComboBox.h"
#include "converter/ImageSlider.h"
#include "converter/VideoPane.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/Theme.h"
#include "resources/converter/Strings.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStyle>

namespace {

using platform::DialogUnits;
using platform::Picture;
namespace theme = platform::theme;

constexpr int kTopStripHeight = 38;
constexpr QMargins kFrameWidth(1, 1, 1, 1);
constexpr QMargins kVideoPanelMargins(10, 10, 10, 60);
constexpr int kVideoPanelRadius = 5;
constexpr int kDetailMargin = 2;

// Pictures keep their size in pixels while the rectangles grow with the font.
void CentreIn(QWidget& control, const QRect& area, QSize size)
{
    control.setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, area));
}

// The rectangles of texts are too tight for some fonts.
template <typename Control>
Control* AddText(const DialogUnits& units, const QRect& place, const QString& text)
{
    auto* control = units.Add<Control>(place, text);
    const QRect area = control->geometry();
    control->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignLeft | Qt::AlignVCenter,
                                             area.size().expandedTo(control->sizeHint()), area));
    return control;
}

// A field with the label that names it. The dialog draws its frame.
template <typename Field>
Field* AddField(const DialogUnits& units, const QRect& labelPlace, const QString& label, const QRect& place)
{
    auto* caption = AddText<QLabel>(units, labelPlace, label);
    auto* field = units.Add<Field>(place);
    caption->setBuddy(field);
    field->setAccessibleName(label);
    if constexpr (std::is_base_of_v<QFrame, Field>)
        field->setFrameShape(QFrame::NoFrame);
    else
        field->setFrame(false);
    return field;
}

CImageButton* AddButton(const DialogUnits& units, const QRect& place, const QString& caption, const QString& tip)
{
    auto* button = units.Add<CImageButton>(place, caption);
    button->SetButtonCursor(Qt::PointingHandCursor);
    button->SetToolTipText(tip);
    return button;
}

CImageButton* AddTextButton(const DialogUnits& units, const QRect& place, const QString& caption, const QString& tip)
{
    CImageButton* button = AddButton(units, place, caption, tip);
    button->SetSkin(TextButtonSkin(), CImageButton::DrawMode::Stretched);
    return button;
}

ButtonSkin PictureSkin(const std::string& face, const std::string& mask)
{
    const auto picture = [](const std::string& name) { return Picture((":/converter/" + name + ".svg").c_str()); };
    const Picture normal = picture(face);
    return {normal, picture(face + "-pressed"), normal, normal, normal, picture(mask)};
}

CImageButton* AddPictureButton(const DialogUnits& units, const QRect& place, const ButtonSkin& skin,
                               const QString& name, const QString& tip)
{
    CImageButton* button = AddButton(units, place, {}, tip);
    button->setAccessibleName(name);
    button->SetSkin(skin);
    CentreIn(*button, units.Pixels(place), button->size());
    return button;
}

} // namespace

void CConverterDlg::CreateControls()
{
    setWindowTitle(strings::kProgramName);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    SetBitmap(":/common/backdrop.svg");

    const DialogUnits units(this);
    setFixedSize(units.Size(465, 332));
    CreateListControls(units);
    CreatePreviewControls(units);
    CreateChoiceControls(units);
    CreateBatchButtons(units);
    m_list->setFocus();
}

void CConverterDlg::CreateListControls(const DialogUnits& units)
{
    m_btnBrowse = AddTextButton(units, {7, 4, 37, 14}, "Browse", strings::kBrowseTip);
    m_btnDelete = AddTextButton(units, {49, 4, 37, 14}, "Delete", strings::kDeleteTip);
    m_btnDeleteAll = AddTextButton(units, {91, 4, 37, 14}, "Delete All", strings::kDeleteAllTip);
    m_list = units.Add<platform::ProgressList>({7, 29, 451, 94});
    m_list->setAccessibleName("Files to convert");
    m_edOutput = AddField<QLineEdit>(units, {7, 133, 35, 8}, "Output file", {46, 132, 366, 12});
    m_btnBrowseOutput = AddPictureButton(units, {415, 130, 21, 19}, PictureSkin("browse-output", "output-mask"),
                                         "Choose output file", strings::kBrowseOutputTip);
    m_btnDefaultFolder = AddPictureButton(units, {437, 130, 21, 19}, PictureSkin("default-folder", "output-mask"),
                                          "Set default folder", strings::kDefaultFolderTip);
}

void CConverterDlg::CreatePreviewControls(const DialogUnits& units)
{
    m_videoPane = units.Add<CVideoPane>({17, 160, 168, 123});

    const QRect sliderPlace(53, 286, 92, 11);
    m_slider = units.Add<CImageSlider>(sliderPlace);
    m_slider->setAccessibleName("Preview position");
    m_slider->SetChannelBitmaps(":/converter/channel.svg", ":/converter/channel-active.svg");
    m_slider->SetThumbBitmaps(":/converter/thumb.svg", ":/converter/thumb-active.svg");
    CentreIn(*m_slider, units.Pixels(sliderPlace), m_slider->size());

    // As high as the slider, to line up with it, and wide enough for the text's outline.
    m_stPosition = units.Add<CCaptionStatic>({18, 286, 34, 11});
    m_stDuration = units.Add<CCaptionStatic>({151, 286, 34, 11});
    ShowTimes(0, 0);

    m_btnPlay = AddPictureButton(units, {19, 301, 15, 13}, PictureSkin("play", "preview-mask"), "Play preview",
                                 strings::kPlayTip);
    m_btnPause = AddPictureButton(units, {36, 301, 15, 13}, PictureSkin("pause", "preview-mask"), "Pause preview",
                                  strings::kPauseTip);
    m_btnStopPreview = AddPictureButton(units, {53, 301, 15, 13}, PictureSkin("stop", "preview-mask"), "Stop preview",
                                        strings::kStopPreviewTip);

    m_ticker = units.Add<CTickerStatic>({80, 302, 95, 9});
    m_ticker->SetBkColor(theme::kFrame);
    m_ticker->SetTextColor(Qt::white);
    m_ticker->SetOutlineColor(theme::kOutline);
}

void CConverterDlg::CreateChoiceControls(const DialogUnits& units)
{
    m_choicePanel = units.Pixels({196, 153, 262, 141});
    m_chkIncludeVideo = AddText<QCheckBox>(units, {204, 164, 101, 10}, "Include Video in output file");
    m_chkIncludeAudio = AddText<QCheckBox>(units, {345, 164, 101, 10}, "Include Audio in output file");
    m_cbVersion = AddField<CFlatComboBox>(units, {205, 181, 24, 8}, "Version", {235, 180, 212, 12});
    m_cbProfile = AddField<CFlatComboBox>(units, {205, 199, 21, 8}, "Profile", {235, 198, 212, 12});
    m_edDetail = AddField<QPlainTextEdit>(units, {205, 216, 19, 8}, "Detail", {235, 216, 212, 30});
    m_edDetail->document()->setDocumentMargin(kDetailMargin);
    m_edDetail->setReadOnly(true);
    m_edAudioFormat = AddField<QLineEdit>(units, {205, 255, 19, 8}, "Audio", {235, 253, 212, 12});
    m_edAudioFormat->setReadOnly(true);
    m_edVideoFormat = AddField<QLineEdit>(units, {205, 273, 18, 8}, "Video", {235, 272, 212, 12});
    m_edVideoFormat->setReadOnly(true);
}

void CConverterDlg::CreateBatchButtons(const DialogUnits& units)
{
    m_btnStart = AddTextButton(units, {271, 301, 45, 14}, "Start", strings::kStartTip);
    m_btnNext = AddTextButton(units, {318, 301, 45, 14}, "Next", strings::kNextTip);
    m_btnStop = AddTextButton(units, {365, 301, 45, 14}, "Stop", strings::kStopTip);
    m_btnCancel = AddTextButton(units, {412, 301, 45, 14}, "Cancel", strings::kCancelTip);
}

void CConverterDlg::OnEraseBkgnd(QPainter& painter)
{
    CBackdropDialog::OnEraseBkgnd(painter);
    DrawDecorations(painter);
}

void CConverterDlg::DrawDecorations(QPainter& painter) const
{
    m_topStrip.DrawStretched(painter, {0, 0, width(), kTopStripHeight});
    painter.fillRect(m_choicePanel, theme::kFrame);
    painter.fillRect(m_choicePanel - kFrameWidth, theme::kBackground);

    const std::initializer_list<const QWidget*> framed = {m_list,     m_edOutput,      m_cbVersion,    m_cbProfile,
                                                          m_edDetail, m_edAudioFormat, m_edVideoFormat};
    for (const QWidget* control : framed)
        painter.fillRect(control->geometry() + kFrameWidth, theme::kFrame);

    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme::kFrame);
    painter.drawRoundedRect(m_videoPane->geometry() + kVideoPanelMargins, kVideoPanelRadius, kVideoPanelRadius);
}
