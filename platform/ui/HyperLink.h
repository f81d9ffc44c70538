#pragma once

#include <QAbstractButton>

namespace platform {

// A link in a dialog, with its target as the tooltip. The owner opens the target when it is clicked.
class HyperLink : public QAbstractButton {
public:
    HyperLink(const QString& text, const QString& target, QWidget* parent);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_visited = false;
};

} // namespace platform
