#include "platform/ui/AboutBox.h"

#include "platform/ui/DialogUnits.h"

#include <QLabel>
#include <QPushButton>

namespace platform {

AboutBox::AboutBox(const QString& name, const QString& version, QWidget* parent) : QDialog(parent)
{
    constexpr QSize kIconSize(32, 32);

    setWindowTitle("About " + name);
    const DialogUnits units(this);
    setFixedSize(units.Size(235, 55));
    units.Add<QLabel>({14, 15, 24, 24})->setPixmap(windowIcon().pixmap(kIconSize, devicePixelRatio()));
    units.Add<QLabel>({42, 15, 125, 24}, name + " Version " + version);
    connect(units.Add<QPushButton>({174, 20, 50, 14}, "OK"), &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace platform
