#include "controls/ImageButton.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(ImageButton, TheShapeIsTheMasksRunsRowByRow)
{
    QImage mask(3, 2, QImage::Format_RGB32);
    mask.fill(Qt::white);
    for (const QPoint pixel : {QPoint(0, 0), QPoint(2, 0), QPoint(1, 1)})
        mask.setPixelColor(pixel, Qt::black);

    EXPECT_EQ(CImageButton::RegionFromMask(mask, qRgb(255, 255, 255)),
              QRegion(0, 0, 1, 1) + QRegion(2, 0, 1, 1) + QRegion(1, 1, 1, 1));
}

TEST(ImageButton, ClicksCountOnlyWhenReleasedOnTheShape)
{
    CImageButton button("Go", nullptr);
    button.SetSkin(TextButtonSkin());
    EXPECT_EQ(button.size(), QSize(60, 24));
    const QSignalSpy clicks(&button, &QAbstractButton::clicked);

    QTest::mousePress(&button, Qt::LeftButton);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(59, 0));
    EXPECT_EQ(clicks.size(), 0);

    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseDClick(&button, Qt::LeftButton);
    QTest::mouseRelease(&button, Qt::LeftButton);
    EXPECT_EQ(clicks.size(), 2);
}

TEST(ImageButton, EachStateLooksDifferentAndAMissingFaceIsPlain)
{
    CImageButton button;
    button.SetSkin(TextButtonSkin());
    const auto face = [&button] { return button.grab().toImage().pixelColor(30, 12); };
    const QColor normal = face();
    button.setDown(true);
    EXPECT_LT(face().lightness(), normal.lightness());
    button.setEnabled(false);
    EXPECT_GT(face().lightness(), normal.lightness());

    button.SetSkin({.normal = ":/common/missing.svg"});
    EXPECT_EQ(face(), button.palette().button().color());
}

} // namespace
