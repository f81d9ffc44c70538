#include "mainapp/widgets/WebBanner.h"
#include "platform/core/Files.h"
#include "tests/support/Nginx.h"
#include "tests/support/ScriptedServer.h"
#include "tests/support/Wait.h"
#include "tests/support/Widgets.h"

#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using namespace std::chrono_literals;

void SavePicture(const std::string& path, QColor colour, int side = 20)
{
    QImage picture(side, side, QImage::Format_RGB32);
    picture.fill(colour);
    ASSERT_TRUE(picture.save(QString::fromStdString(path)));
}

class WebBannerTest : public testing::Test {
protected:
    WebBannerTest()
    {
        m_banner->Place({0, 0, 700, 96});
        m_banner->show();
    }

    bool ShowsBuiltInPage() const { return m_banner->toPlainText().contains("downloads"); }

    void Load(const std::string& html)
    {
        m_banner->Navigate(m_server.Serve("/top/index.html", html));
        ASSERT_TRUE(support::WaitUntil([this] { return !ShowsBuiltInPage(); }));
    }

    bool Paints(QColor colour)
    {
        const QImage picture = m_banner->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const auto* pixels = reinterpret_cast<const QRgb*>(picture.constBits());
        return std::count(pixels, pixels + picture.width() * picture.height(), colour.rgb()) > 100;
    }

    const support::Nginx m_server{{"types { text/html html; image/png png; }", "127.0.0.1", {}}};
    std::optional<CWebBanner> m_banner{nullptr};
};

TEST_F(WebBannerTest, APageGetsItsPicturesFromTheWebAndNothingFromLocalFiles)
{
    const support::TempFolder local;
    SavePicture(local / "red.png", Qt::red);
    support::WriteFile(local / "red.css", "body { background-color: #ff0000 }");
    m_server.Serve("/top/local.svg",
                   "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
                   "width='20' height='20'><image xlink:href='" +
                       local / "red.png' width='20' height='20'/></svg>");
    SavePicture(m_server.FilePath("/top/huge.png"), Qt::red, 2000);
    SavePicture(m_server.FilePath("/top/green.png"), Qt::green);

    std::string html = "<head><link rel=stylesheet type='text/css' href='file://" + local / "red.css'></head><body>";
    for (const std::string& source :
         {local / "red.png", "file://" + local / "red.png", std::string("local.svg"), std::string("huge.png")})
        html += "<img width=20 height=20 src='" + source + "'>";
    Load(html + "<img src='green.png'></body>");

    EXPECT_TRUE(support::WaitUntil([this] { return Paints(Qt::green); }));
    EXPECT_FALSE(support::WaitUntil([this] { return Paints(Qt::red); }, 300ms));
}

TEST_F(WebBannerTest, TheBuiltInPageStaysWhenThereIsNoOther)
{
    m_server.Serve("/local.html", "Local");
    for (const std::string& address :
         {std::string(), m_server.Url("/missing.html"), "file://" + m_server.FilePath("/local.html"),
          m_server.Serve("/a.png", "PNG"), m_server.Serve("/huge.html", std::string(1 << 20, 'x'))}) {
        m_banner->Navigate(address);
        EXPECT_FALSE(support::WaitUntil([this] { return !ShowsBuiltInPage(); }, 100ms)) << address;
    }
}

TEST_F(WebBannerTest, OnlyWebAndMailLinksAreOpened)
{
    const support::TempFolder tools;
    support::WriteFile(tools / "xdg-open", "#!/bin/sh\necho \"$1\" >> \"$0.log\"\n");
    chmod((tools / "xdg-open").c_str(), platform::kProgramFile);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QByteArray::fromStdString(tools.Path()) + ':' + path);

    const std::pair<std::string, std::string> links[] = {
        {"file:///etc/passwd", ""}, {"../next.html", m_server.Url("/next.html\n")}, {"mailto:a@b", "mailto:a@b\n"}};
    std::string log;
    for (const auto& [link, opened] : links) {
        Load("<a href='" + link + "'>A link</a>");
        QTest::mouseClick(m_banner->viewport(), Qt::LeftButton, {}, {12, 10});
        log += opened;
        EXPECT_TRUE(support::WaitUntil([&] { return platform::ReadFile(tools / "xdg-open.log").value_or("") == log; }));
        EXPECT_EQ(m_banner->toPlainText(), "A link");
    }
    qputenv("PATH", path);
}

TEST_F(WebBannerTest, DestructionDoesNotWaitForASilentServer)
{
    const support::ScriptedServer silent([](auto& connection) { connection.Hold(); });
    Load("<img src='" + silent.Url("/a.png") + "'>");
    ASSERT_TRUE(support::WaitUntil([&silent] { return !silent.Received().empty(); }));
    const auto start = std::chrono::steady_clock::now();
    m_banner.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
}

TEST_F(WebBannerTest, APageThatWouldHoldUpTheWindowIsRefusedAndALightOneIsNot)
{
    std::string nested;
    for (int depth = 0; depth < 30; ++depth)
        nested += "<table><tr><td>x";
    std::string spans = "<table>";
    for (int row = 0; row < 5; ++row)
        spans += "<tr><td rowspan='20000' colspan=20000>x</td><td>y</td></tr>";
    for (const std::string& page : {nested, spans}) {
        m_banner->Navigate(m_server.Serve("/heavy.html", page));
        EXPECT_FALSE(support::WaitUntil([this] { return !ShowsBuiltInPage(); }, 500ms));
    }
    Load("<table><tr><td colspan=2><table><tr><td>light</table></table>");
    EXPECT_TRUE(m_banner->toPlainText().contains("light"));
}

} // namespace
