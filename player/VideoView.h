#pragma once

#include "mediagraph/MediaGraph.h"
#include "platform/ui/Picture.h"

#include <QFrame>

// The frame's client area: the video while a graph is attached, else the logo on black.
class CVideoView : public QFrame {
public:
    CVideoView(platform::MessageTarget frame, QWidget* parent);

    // The graph's owner detaches it before destroying it.
    void AttachGraph(CMediaGraph& graph);
    void DetachGraph();

    void ShowEdge(bool shown);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    const platform::MessageTarget m_frame;
    const platform::Picture m_logo = ":/player/logo.svg";
    CMediaGraph* m_graph = nullptr;
};
