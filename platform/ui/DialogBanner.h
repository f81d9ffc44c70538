#pragma once

#include "platform/ui/Picture.h"

#include <QWidget>

namespace platform {

// The product's picture across the top of a dialog.
class DialogBanner : public QWidget {
public:
    // In dialog units.
    static constexpr int kHeight = 45;

    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Picture m_picture = ":/common/dialog-banner.svg";
};

} // namespace platform
