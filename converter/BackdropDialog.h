#pragma once

#include "platform/ui/MainDialog.h"
#include "platform/ui/Picture.h"

#include <optional>

// A dialog whose background is a picture, tiled from the top left corner.
class CBackdropDialog : public platform::MainDialog {
public:
    enum class BitmapResult { Done = 0, NoRegion = 3 };

    using MainDialog::MainDialog;

    // With a key, the window shows only the picture's pixels of other colours. A null picture removes the backdrop.
    BitmapResult SetBitmap(const platform::Picture& picture, std::optional<QRgb> key = {});

protected:
    virtual void OnEraseBkgnd(QPainter& painter);
    void paintEvent(QPaintEvent* event) override;

private:
    platform::Picture m_picture;
};
