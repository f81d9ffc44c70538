#include "converter/BackdropDialog.h"

#include "controls/ImageButton.h"

#include <QPainter>

namespace {

constexpr int kShapeWidthStep = 4;

QRegion ShapeOf(const platform::Picture& picture, QRgb key)
{
    const QImage image = picture.Render(picture.Size(), 1).toImage();
    const int width = image.width() - image.width() % kShapeWidthStep;
    return CImageButton::RegionFromMask(image, key) & QRect(0, 0, width, image.height());
}

} // namespace

CBackdropDialog::BitmapResult CBackdropDialog::SetBitmap(const platform::Picture& picture, std::optional<QRgb> key)
{
    clearMask();
    update();
    m_picture = {};
    if (key && !picture.IsNull()) {
        const QRegion shape = ShapeOf(picture, *key);
        if (shape.isEmpty())
            return BitmapResult::NoRegion;
        setMask(shape);
    }
    m_picture = picture;
    return BitmapResult::Done;
}

void CBackdropDialog::OnEraseBkgnd(QPainter& painter)
{
    m_picture.DrawTiled(painter, rect());
}

void CBackdropDialog::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    OnEraseBkgnd(painter);
}
