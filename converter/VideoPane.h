#pragma once

#include "mediagraph/MediaGraph.h"
#include "platform/ui/Picture.h"

#include <QWidget>

// Holds the preview's video window, and shows a picture while there is none.
class CVideoPane : public QWidget {
public:
    using QWidget::QWidget;

    // The graph is opened and not yet running, or null once it has ended. It stays the caller's.
    void Attach(CMediaGraph* graph);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    platform::Picture m_idlePicture = ":/converter/idle.svg";
    bool m_attached = false;
};
