#include "player/PlayControlBar.h"

#include "player/Labels.h"
#include "resources/player/Strings.h"

#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kBarHeight = 54;
constexpr QPoint kSeekHome(2, 3);
constexpr int kSeekThumbWidth = 16;
constexpr QSize kVolumeTrackSize(53, 12);
constexpr int kVolumeThumbTop = 26;
constexpr int kVolumeThumbWidth = 12;
constexpr int kVolumeTravel = kVolumeTrackSize.width() - kVolumeThumbWidth;
constexpr int kLabelTop = 24;
constexpr int kLabelHeight = 24;
constexpr int kLabelGap = 5;
constexpr int kTimeWidth = 70;
constexpr int kTimeWidthWithHours = 95;
constexpr double kHourSeconds = 3600;

constexpr QColor kTitleColour(127, 127, 127);
constexpr QColor kTimeColour(255, 0, 0);
constexpr QColor kLabelFrameColour(195, 206, 213);

ButtonSkin Skin(const platform::Picture& normal, const platform::Picture& hot, const platform::Picture& mask)
{
    return {.normal = normal, .down = hot, .over = hot, .disabled = normal, .focus = normal, .mask = mask};
}

void Dress(CImageButton& button, const char* name, const ButtonSkin& skin)
{
    button.setAccessibleName(name);
    button.SetSkin(skin);
}

void ShowText(CTickerStatic& label, std::string_view text)
{
    label.RemoveAll();
    label.AddSegment({QString::fromUtf8(text)});
}

// Wide enough for the longest text of the file in any font, so that the label does not change while it plays.
int TimeWidth(const QFontMetrics& font, double duration)
{
    const int needed = font.horizontalAdvance(QString::fromStdString(FormatProgress(duration, duration) + ' '));
    return std::max(needed, duration >= kHourSeconds ? kTimeWidthWithHours : kTimeWidth);
}

} // namespace

CPlayControlBar::CPlayControlBar(platform::MessageTarget frame, std::function<PlayState()> playState, QWidget* parent)
    : QWidget(parent), m_frame(std::move(frame)), m_playState(std::move(playState)),
      m_timeWidth(TimeWidth(fontMetrics(), 0))
{
    setFixedHeight(kBarHeight);
    CreateButtons();
    m_volumeTrack.SetBitmap(":/player/volume-track.svg");
    for (CTickerStatic* label : {&m_time, &m_title})
        label->SetBkBitmap(":/player/label.svg");
    m_time.SetTextColor(kTimeColour);
    m_title.SetTextColor(kTitleColour);
}

void CPlayControlBar::CreateButtons()
{
    SetPlayLook(false);
    SetMuteLook(false);
    Dress(m_previous, strings::kPrevious,
          Skin(":/player/previous.svg", ":/player/previous-hot.svg", ":/player/step-mask.svg"));
    Dress(m_next, strings::kNext, Skin(":/player/next.svg", ":/player/next-hot.svg", ":/player/step-mask.svg"));
    Dress(m_fullScreen, strings::kFullScreen,
          Skin(":/player/full-screen.svg", ":/player/full-screen-hot.svg", ":/player/full-screen-mask.svg"));
    Dress(m_seekThumb, strings::kSeekThumb,
          Skin(":/player/seek-thumb.svg", ":/player/seek-thumb-hot.svg", ":/player/seek-thumb-mask.svg"));
    Dress(m_volumeThumb, strings::kVolumeThumb,
          Skin(":/player/volume-thumb.svg", ":/player/volume-thumb.svg", ":/player/volume-thumb-mask.svg"));

    const std::pair<CImageButton*, CommandId> commands[] = {
        {&m_playPause, IDC_PLAY_PAUSE},   {&m_previous, IDC_PREVIOUS}, {&m_next, IDC_NEXT}, {&m_mute, IDC_MUTE},
        {&m_fullScreen, IDC_FULL_SCREEN},
    };
    for (const auto& [button, id] : commands)
        connect(button, &QAbstractButton::clicked, this, [this, command = id] { emit Command(command); });

    // The bar drags the thumbs itself.
    for (CImageButton* thumb : {&m_seekThumb, &m_volumeThumb}) {
        thumb->setAttribute(Qt::WA_TransparentForMouseEvents);
        thumb->setFocusPolicy(Qt::NoFocus);
    }
}

void CPlayControlBar::SetTitle(std::string_view title)
{
    ShowText(m_title, title);
    m_title.SetSpeed(title.empty() ? 0 : CTickerStatic::kDefaultSpeed);
}

void CPlayControlBar::SetPlayLook(bool pauseLook)
{
    const platform::Picture mask = ":/player/play-mask.svg";
    if (pauseLook)
        Dress(m_playPause, strings::kPause, Skin(":/player/pause.svg", ":/player/pause-hot.svg", mask));
    else
        Dress(m_playPause, strings::kPlay, Skin(":/player/play.svg", ":/player/play-hot.svg", mask));
}

void CPlayControlBar::SetMuteLook(bool muted)
{
    const platform::Picture face = muted ? ":/player/sound-muted.svg" : ":/player/sound-on.svg";
    Dress(m_mute, muted ? strings::kUnmute : strings::kMute, Skin(face, face, ":/player/sound-mask.svg"));
}

void CPlayControlBar::SetVolumeThumb(std::uint32_t range, std::uint32_t value)
{
    m_volumeOffset = range == 0 ? 0 : static_cast<int>(std::uint64_t{value} * kVolumeTravel / range);
    PlaceThumbs();
}

void CPlayControlBar::UpdateTime(double duration, double position)
{
    m_duration = duration;
    m_position = position;
    // A drag that outlived its file would seek in the next one.
    if (duration <= 0 && m_drag == Drag::Seek)
        SetDrag(Drag::None);
    PlaceThumbs();

    std::string text = FormatProgress(position, duration);
    if (duration <= 0 || text == m_timeText)
        return;
    m_timeText = std::move(text);
    ShowText(m_time, m_timeText);
    if (const int timeWidth = TimeWidth(m_time.fontMetrics(), duration); timeWidth != m_timeWidth) {
        m_timeWidth = timeWidth;
        LayOut();
    }
}

void CPlayControlBar::resizeEvent(QResizeEvent* /*event*/)
{
    LayOut();
}

void CPlayControlBar::LayOut()
{
    m_playPause.move(5, 19);
    m_previous.move(41, 26);
    m_next.move(67, 26);
    m_mute.move(width() - 127, 26);
    m_volumeTrack.setGeometry({QPoint(width() - 100, 28), kVolumeTrackSize});
    m_fullScreen.move(width() - 37, 20);

    m_time.setGeometry(m_next.x() + m_next.width() + kLabelGap, kLabelTop, m_timeWidth, kLabelHeight);
    const int titleLeft = m_time.x() + m_time.width();
    m_title.setGeometry(titleLeft, kLabelTop, m_mute.x() - kLabelGap - titleLeft, kLabelHeight);
    PlaceThumbs();
    update();
}

// A thumb in the user's hand stays there.
void CPlayControlBar::PlaceThumbs()
{
    if (m_drag != Drag::Seek) {
        const double offset = m_duration > 0 ? std::trunc(SeekTravel() * m_position) / m_duration : 0;
        const double onTrack = std::max(0.0, std::min<double>(offset, SeekTravel()));
        m_seekThumb.move(kSeekHome + QPoint(static_cast<int>(onTrack), 0));
    }
    if (m_drag != Drag::Volume)
        m_volumeThumb.move(m_volumeTrack.x() + m_volumeOffset, kVolumeThumbTop);
}

int CPlayControlBar::SeekTravel() const
{
    return width() - kSeekThumbWidth - 2 * kSeekHome.x();
}

void CPlayControlBar::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    m_background.DrawStretched(painter, rect());
    for (const CTickerStatic* label : {&m_time, &m_title})
        painter.fillRect(label->geometry().adjusted(-1, -1, 1, 1), kLabelFrameColour);
}

void CPlayControlBar::SetDrag(Drag drag)
{
    m_drag = drag;
    m_seekThumb.setDown(drag == Drag::Seek);
}

void CPlayControlBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_seekThumb.geometry().contains(event->pos()) && m_playState() == PlayState::Playing)
        SetDrag(Drag::Seek);
    else if (m_volumeThumb.geometry().contains(event->pos()))
        SetDrag(Drag::Volume);
}

void CPlayControlBar::mouseMoveEvent(QMouseEvent* event)
{
    const auto follow = [x = event->pos().x()](CImageButton& thumb, int home, int travel) {
        if (x >= home && x <= home + travel)
            thumb.move(x, thumb.y());
    };
    if (m_drag == Drag::Seek)
        follow(m_seekThumb, kSeekHome.x(), SeekTravel());
    else if (m_drag == Drag::Volume)
        follow(m_volumeThumb, m_volumeTrack.x(), kVolumeTravel);
}

void CPlayControlBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_drag == Drag::Seek)
        m_frame.Post({.id = WM_SEEK_TO, .data = ThumbPosition{SeekTravel(), m_seekThumb.x() - kSeekHome.x()}});
    else if (m_drag == Drag::Volume)
        m_frame.Post(
            {.id = WM_SET_VOLUME, .data = ThumbPosition{kVolumeTravel, m_volumeThumb.x() - m_volumeTrack.x()}});
    SetDrag(Drag::None);
}
