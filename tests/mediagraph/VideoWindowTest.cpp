#include "tests/mediagraph/Graphs.h"
#include "tests/support/Clips.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Wait.h"

#include <QMouseEvent>
#include <QTest>
#include <gmock/gmock.h>

namespace {

using namespace support;

class Host : public QWidget {
public:
    std::function<void(QPoint)> onClick;
    int key = 0;

private:
    void mouseReleaseEvent(QMouseEvent* event) override { onClick(event->pos()); }
    void keyPressEvent(QKeyEvent* event) override { key = event->key(); }
};

// The bounds of what is red in a widget, all the rest of which must be black.
QRect RedArea(QWidget& widget)
{
    const QImage image = widget.grab().toImage();
    QRect red;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qRed(pixel) > 240 && qGreen(pixel) < 15 && qBlue(pixel) < 15)
                red |= QRect(x, y, 1, 1);
            else if (pixel != qRgb(0, 0, 0))
                return {};
        }
    }
    return red;
}

class VideoWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_graph);
        m_host->resize(400, 150);
        m_host->show();
        HostVideoWindow(*m_graph, *m_host);
        ASSERT_TRUE(m_graph->Run());
    }

    TempFolder m_folder;
    std::unique_ptr<Host> m_host = std::make_unique<Host>();
    MediaGraphPtr m_graph = OpenPlayback(MakeClip(m_folder / "red.flv", {.picture = "color=c=red"}));
};

TEST_F(VideoWindowTest, KeepsProportionsAndFollowsItsSizeWhilePaused)
{
    EXPECT_EQ(m_graph->GetVideoWindowSize(), QSize(400, 150));
    EXPECT_EQ(RedArea(*m_host), QRect(100, 0, 200, 150));

    ASSERT_TRUE(m_graph->Pause());
    m_host->resize(333, 400);
    m_graph->SetWindowPosition(m_host->rect());
    EXPECT_EQ(RedArea(*m_host), QRect(0, 75, 333, 250));
}

TEST_F(VideoWindowTest, InputReachesTheDrainWhichMayEndTheGraph)
{
    m_graph->SetWindowPosition({10, 20, 100, 100});
    QWidget* video = m_host->childAt(50, 50);
    ASSERT_TRUE(video);
    QTest::keyClick(video, Qt::Key_Escape);
    EXPECT_EQ(m_host->key, Qt::Key_Escape);

    std::vector<QPoint> clicks;
    m_host->onClick = [&](QPoint point) {
        clicks.push_back(point);
        m_graph.reset();
    };
    QTest::mouseClick(video, Qt::RightButton, {}, {5, 6});
    EXPECT_THAT(clicks, testing::ElementsAre(QPoint(15, 26)));
    EXPECT_TRUE(WaitUntil([&] { return m_host->children().isEmpty(); }));
}

TEST_F(VideoWindowTest, PlaysOnWhenItsHostMovesOrGoes)
{
    QWidget frame;
    m_host->setParent(&frame);
    m_host->setParent(nullptr);
    m_host->show();
    EXPECT_EQ(RedArea(*m_host), QRect(100, 0, 200, 150));

    m_host.reset();
    EXPECT_TRUE(m_graph->SetWindowPosition({0, 0, 10, 10}));
    EXPECT_EQ(RunToEnd(*m_graph), EC_COMPLETE);
}

} // namespace
