#pragma once

#include "platform/core/Messages.h"

#include <QWidget>

#include <optional>
#include <vector>

// A column of text items, one of them selected, that scrolls by buttons when they do not all fit.
class CCategoryBar : public QWidget {
    Q_OBJECT

public:
    // The results of HitTest that are no row. A row may lie past the last item.
    static constexpr int kHitNothing = -1;
    static constexpr int kHitTopButton = -2;
    static constexpr int kHitBottomButton = -3;

    explicit CCategoryBar(QWidget* parent);

    // Is sent WM_CATEGORY_CLICK when the button goes down on an item: the code is its index, the data its value.
    void SetNotifyWindow(platform::MessageTarget window) { m_notifyWindow = std::move(window); }

    void AddItem(const QString& text, const QString& tooltip, unsigned value);
    int ItemCount() const { return static_cast<int>(m_items.size()); }
    const QString& ItemText(int item) const { return m_items.at(item).text; }

    int Selected() const { return m_selected; }
    // Sends no message.
    void SetSelected(int item);

    // None for an item that is scrolled away or does not fit whole.
    std::optional<QRect> GetItemRect(int item) const;
    int HitTest(QPoint point) const;

    void ScrollUp();
    void ScrollDown();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct Item {
        QString text;
        QString tooltip;
        unsigned value = 0;
    };

    void SetupFonts();
    bool IsItem(int target) const { return target >= 0 && target < ItemCount(); }
    int TopButtonHeight() const;
    int BottomButtonHeight() const;
    QString TooltipOf(int target) const;
    void SetHotTarget(int target);

    void PaintItem(QPainter& painter, int item, const QRect& row) const;
    void PaintScrollButton(QPainter& painter, int button) const;

    platform::MessageTarget m_notifyWindow;
    std::vector<Item> m_items;
    QFont m_boldFont;
    int m_itemHeight = 0;
    int m_firstVisible = 0;
    int m_selected = 0;
    int m_hot = kHitNothing;
    int m_pressed = kHitNothing;
    bool m_hotLooksPressed = false;
};

// The main dialog's bar: item 0 is "Downloading", item 1 "Downloaded".
class CMainCategoryBar : public CCategoryBar {
public:
    using CCategoryBar::CCategoryBar;

    void Setup();
};
