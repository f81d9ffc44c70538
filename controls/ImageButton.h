#pragma once

#include "platform/ui/Picture.h"

#include <QAbstractButton>

// The faces of a button. The mask's non-white pixels are its shape.
struct ButtonSkin {
    platform::Picture normal;
    platform::Picture down;
    platform::Picture over;
    platform::Picture disabled;
    platform::Picture focus;
    platform::Picture mask;
};

// The skin of the suite's buttons that carry a caption.
ButtonSkin TextButtonSkin();

// A push button drawn from pictures. A state whose face is the normal one is told apart by a tint.
class CImageButton : public QAbstractButton {
public:
    enum class DrawMode { OwnSize = 0, Stretched = 1, Tiled = 2 };

    explicit CImageButton(QWidget* parent = nullptr) : CImageButton({}, parent) {}
    CImageButton(const QString& caption, QWidget* parent);

    // With a mask and OwnSize the button takes the mask's size. `margin` insets the caption and the focus rectangle.
    void SetSkin(const ButtonSkin& skin, DrawMode mode = DrawMode::OwnSize, bool border = false, int margin = 0);
    void SetButtonCursor(Qt::CursorShape shape) { setCursor(shape); }
    void SetToolTipText(const QString& text) { setToolTip(text); }

    static QRegion RegionFromMask(const QImage& mask, QRgb transparent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool hitButton(const QPoint& position) const override;

private:
    enum class Look { Normal, Down, Over, Focus, Disabled };

    Look CurrentLook() const;
    const platform::Picture& FaceOf(Look look) const;
    void DrawFace(QPainter& painter, Look look) const;
    void DrawCaption(QPainter& painter, Look look) const;
    void ApplyMask();

    ButtonSkin m_skin;
    DrawMode m_mode = DrawMode::OwnSize;
    bool m_border = false;
    int m_margin = 0;
};
