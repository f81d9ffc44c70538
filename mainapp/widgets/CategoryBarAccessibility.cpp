#include "mainapp/widgets/CategoryBarAccessibility.h"

#include "mainapp/widgets/CategoryBar.h"

#include <QAccessibleWidget>
#include <QPointer>

#include <algorithm>

namespace {

class AccessibleItem : public QAccessibleInterface {
public:
    AccessibleItem(CCategoryBar* bar, int item) : m_bar(bar), m_item(item) {}

    bool isValid() const override { return !m_bar.isNull(); }
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_bar); }
    QAccessibleInterface* child(int /*index*/) const override { return nullptr; }
    QAccessibleInterface* childAt(int /*x*/, int /*y*/) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface* /*child*/) const override { return -1; }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    void setText(QAccessible::Text /*kind*/, const QString& /*text*/) override {}

    QString text(QAccessible::Text kind) const override
    {
        return kind == QAccessible::Name ? m_bar->ItemText(m_item) : QString();
    }

    QRect rect() const override
    {
        return m_bar->GetItemRect(m_item).value_or(QRect()).translated(m_bar->mapToGlobal(QPoint()));
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.selectable = true;
        state.selected = state.checked = m_item == m_bar->Selected();
        state.invisible = !m_bar->isVisible() || !m_bar->GetItemRect(m_item);
        return state;
    }

private:
    QPointer<CCategoryBar> m_bar;
    int m_item;
};

class AccessibleBar : public QAccessibleWidget {
public:
    explicit AccessibleBar(CCategoryBar* bar) : QAccessibleWidget(bar, QAccessible::PageTabList) {}
    ~AccessibleBar() override { std::ranges::for_each(m_items, &QAccessible::deleteAccessibleInterface); }

    int childCount() const override { return Bar()->ItemCount(); }

    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        while (m_items.size() <= index)
            m_items << QAccessible::registerAccessibleInterface(new AccessibleItem(Bar(), m_items.size()));
        return QAccessible::accessibleInterface(m_items[index]);
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (int index = 0; index < m_items.size(); ++index) {
            if (QAccessible::accessibleInterface(m_items[index]) == child)
                return index;
        }
        return -1;
    }

private:
    CCategoryBar* Bar() const { return static_cast<CCategoryBar*>(widget()); }

    mutable QList<QAccessible::Id> m_items;
};

QAccessibleInterface* MakeInterface(const QString& /*className*/, QObject* object)
{
    auto* bar = qobject_cast<CCategoryBar*>(object);
    return bar ? new AccessibleBar(bar) : nullptr;
}

} // namespace

void InstallCategoryBarAccessibility()
{
    QAccessible::installFactory(MakeInterface);
}
