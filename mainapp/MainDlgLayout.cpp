#include "mainapp/MainDlg.h"

#include "controls/ImageButton.h"
#include "platform/ui/Menus.h"
#include "platform/ui/Placement.h"
#include "platform/ui/Theme.h"
#include "resources/mainapp/Strings.h"

#include <QPainter>

namespace {

constexpr QSize kFirstSize(730, 520);
constexpr QSize kMinimumSize(625, 526);
constexpr int kBannerHeight = 96;
constexpr int kButtonStripHeight = 38;
constexpr int kButtonsBelowBanner = 5;
constexpr int kListsBelowButtons = 10;
constexpr int kBottomStripHeight = 20;
constexpr int kCategoryBarWidth = 120;
constexpr int kGap = 8;

struct ToolButton {
    CommandId command;
    const char* caption;
    int left;
    // The list that has to be shown for the button to work, if any.
    std::optional<CMainDlg::List> list;
};

constexpr ToolButton kButtons[] = {
    {ID_TASK_NEW, "New", 10, CMainDlg::List::Downloading},
    {ID_TASK_START, "Start", 75, CMainDlg::List::Downloading},
    {ID_TASK_PAUSE, "Pause", 140, CMainDlg::List::Downloading},
    {ID_TASK_DELETE, "Delete", 205, CMainDlg::List::Downloading},
    {ID_TASK_PLAY, "Play", 270, CMainDlg::List::Downloaded},
    {ID_TASK_CONVERT, "Convert", 335, CMainDlg::List::Downloaded},
    {ID_TOOLS_OPTIONS, "Option", 395, std::nullopt},
};

} // namespace

void CMainDlg::CreateControls()
{
    platform::AddSystemMenuItem(this, strings::kAboutItem, [this] { OnAbout(); });

    for (const ToolButton& definition : kButtons) {
        auto* button = new CImageButton(definition.caption, this);
        button->SetSkin(TextButtonSkin());
        button->SetButtonCursor(Qt::PointingHandCursor);
        connect(button, &QAbstractButton::clicked, this, [this, id = definition.command] { OnCommand(id); });
        m_buttons[definition.command] = button;
    }

    m_categoryBar.Setup();
    m_categoryBar.SetNotifyWindow(Window());
    m_downloading.InitColumns();
    m_downloaded.InitColumns();
    const auto giveMenu = [this](CTaskList& control, List list) {
        control.setContextMenuPolicy(Qt::CustomContextMenu);
        connect(&control, &QWidget::customContextMenuRequested, this,
                [this, &control, list](QPoint point) { ShowListMenu(list, control.viewport()->mapToGlobal(point)); });
    };
    giveMenu(m_downloading, List::Downloading);
    giveMenu(m_downloaded, List::Downloaded);
    connect(&m_downloaded, &CTaskList::RowDoubleClicked, this, &CMainDlg::PlaySelected);
    SwitchList(List::Downloading);
    m_banner.Navigate(m_site.BannerPage);

    setMinimumSize(kMinimumSize);
    platform::PlaceCentred(*this, kFirstSize);
}

void CMainDlg::CreateMenus()
{
    for (const Menu& menu : MenuBarMenus())
        FillMenu(*m_menuBar.addMenu(menu.title), menu.items);
    FillMenu(m_trayMenu, TrayMenuItems());
}

void CMainDlg::ShowListMenu(List list, QPoint position)
{
    platform::TitledMenu menu(strings::kProgramName, this);
    FillMenu(menu, list == List::Downloading ? DownloadingMenuItems() : DownloadedMenuItems());
    menu.exec(position);
}

void CMainDlg::SwitchList(List list)
{
    if (list != List::Downloading && list != List::Downloaded)
        return;
    m_activeList = list;
    m_downloading.setVisible(list == List::Downloading);
    m_downloaded.setVisible(list == List::Downloaded);
    ShownList().setFocus();
    for (const ToolButton& button : kButtons)
        m_buttons.at(button.command)->setEnabled(button.list.value_or(list) == list);
}

CTaskList& CMainDlg::ShownList()
{
    return const_cast<CTaskList&>(std::as_const(*this).ShownList());
}

const CTaskList& CMainDlg::ShownList() const
{
    if (m_activeList == List::Downloading)
        return m_downloading;
    return m_downloaded;
}

void CMainDlg::resizeEvent(QResizeEvent* /*event*/)
{
    // A desktop with a global menu takes the bar out of the window.
    const int menuHeight = m_menuBar.isNativeMenuBar() ? 0 : m_menuBar.sizeHint().height();
    m_menuBar.setGeometry(0, 0, width(), menuHeight);
    m_banner.Place({0, menuHeight, width(), kBannerHeight});
    for (const ToolButton& button : kButtons)
        m_buttons.at(button.command)->move(button.left, BannerBottom() + kButtonsBelowBanner);
    m_bottomStrip.setGeometry(0, height() - kBottomStripHeight, width(), kBottomStripHeight);

    const CImageButton& first = *m_buttons.at(ID_TASK_NEW);
    const int top = first.y() + first.height() + kListsBelowButtons;
    const int listHeight = m_bottomStrip.y() - kGap - top;
    const int listLeft = kGap + kCategoryBarWidth + kGap;
    m_categoryBar.setGeometry(kGap, top, kCategoryBarWidth, listHeight);
    m_downloading.setGeometry(listLeft, top, width() - listLeft - kGap, listHeight);
    m_downloaded.setGeometry(m_downloading.geometry());
}

void CMainDlg::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    PaintBackground(painter);
    PaintFrames(painter);
}

void CMainDlg::PaintBackground(QPainter& painter) const
{
    m_background.DrawTiled(painter, rect());
}

void CMainDlg::PaintFrames(QPainter& painter) const
{
    m_buttonStrip.DrawStretched(painter, {0, BannerBottom(), width(), kButtonStripHeight});
    for (const QRect& control : {m_categoryBar.geometry(), m_downloading.geometry()})
        painter.fillRect(control.adjusted(-1, -1, 1, 1), platform::theme::kFrame);
}
