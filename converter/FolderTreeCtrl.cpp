#include "converter/FolderTreeCtrl.h"

#include "converter/FolderContents.h"
#include "platform/core/Paths.h"

#include <QHeaderView>
#include <QProxyStyle>

#include <utility>

namespace {

constexpr QSize kIconSize(16, 16);
constexpr int kIndentation = 16;

// The path stays in bytes, since a name need not be valid text.
struct FolderItem : QTreeWidgetItem {
    FolderItem(std::string folder, std::string_view name, const QIcon& icon) : path(std::move(folder))
    {
        setText(0, QString::fromUtf8(name.data(), name.size()));
        setIcon(0, icon);
        setChildIndicatorPolicy(MayHaveSubfolders(path) ? ShowIndicator : DontShowIndicatorWhenChildless);
    }

    std::string path;
    bool filled = false;
};

// Joins the items with lines and gives them plus and minus buttons.
class LinedStyle : public QProxyStyle {
public:
    explicit LinedStyle(QObject* owner) : QProxyStyle("Fusion") { setParent(owner); }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element == PE_IndicatorBranch)
            m_classic.drawPrimitive(element, option, painter, widget);
        else
            QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override
    {
        // The selection would hide the button.
        return hint == SH_ItemView_ShowDecorationSelected ? 0 : QProxyStyle::styleHint(hint, option, widget, data);
    }

private:
    QCommonStyle m_classic;
};

QIcon FolderIcon()
{
    const QIcon closed = QIcon::fromTheme("folder", QIcon(":/converter/folder.svg"));
    const QIcon open = QIcon::fromTheme("folder-open", QIcon(":/converter/folder-open.svg"));
    QIcon icon;
    for (const int scale : {1, 2, 3}) {
        icon.addPixmap(closed.pixmap(kIconSize * scale, 1.0), QIcon::Normal);
        icon.addPixmap(open.pixmap(kIconSize * scale, 1.0), QIcon::Selected);
    }
    return icon;
}

} // namespace

CFolderTreeCtrl::CFolderTreeCtrl(QWidget* parent) : QTreeWidget(parent), m_folderIcon(FolderIcon())
{
    setStyle(new LinedStyle(this));
    setHeaderHidden(true);
    setIconSize(kIconSize);
    setIndentation(kIndentation);
    setUniformRowHeights(true);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    connect(this, &QTreeWidget::itemExpanded, this, &CFolderTreeCtrl::FillChildren);
    connect(this, &QTreeWidget::currentItemChanged, this, &CFolderTreeCtrl::FillChildren);
}

void CFolderTreeCtrl::FillRoot()
{
    clear();
    auto* home = new FolderItem(platform::HomeFolder(), "Home", QIcon::fromTheme("user-home", m_folderIcon));
    addTopLevelItems({home, new FolderItem("/", "/", QIcon::fromTheme("drive-harddisk", m_folderIcon))});
    setCurrentItem(home);
    home->setExpanded(true);
}

std::optional<std::string> CFolderTreeCtrl::GetSelectedPath() const
{
    if (!currentItem())
        return std::nullopt;
    return static_cast<const FolderItem*>(currentItem())->path;
}

void CFolderTreeCtrl::FillChildren(QTreeWidgetItem* item)
{
    auto* folder = static_cast<FolderItem*>(item);
    if (!folder || std::exchange(folder->filled, true))
        return;
    QList<QTreeWidgetItem*> children;
    for (const std::string& path : ListSubfolders(folder->path))
        children << new FolderItem(path, platform::FileNameOf(path), m_folderIcon);
    folder->addChildren(children);
    folder->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}
