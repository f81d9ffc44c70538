#include "mainapp/dialogs/AboutDlg.h"

#include "engine/helpers/Shell.h"
#include "mainapp/dialogs/DialogParts.h"
#include "platform/ui/HyperLink.h"
#include "platform/ui/Picture.h"
#include "resources/mainapp/Strings.h"

CAboutDlg::CAboutDlg(QWidget* parent, const std::string& version, const std::string& homePage) : QDialog(parent)
{
    constexpr QSize kIconSize(64, 64);

    const platform::DialogUnits units = SetUpBannerDialog(*this, "About Kestrune", {311, 203});

    auto* icon = units.Add<QLabel>({125, 58, 61, 48});
    icon->setPixmap(platform::Picture(":/mainapp/icon.svg").Render(kIconSize, devicePixelRatio()));
    QLabel* name = units.AddLabel({7, 110, 297, 12}, "Kestrune Version 2.0");
    Embolden(*name);
    QLabel* build = units.AddLabel({7, 124, 297, 12}, "Build Number: " + QString::fromStdString(version));
    for (QLabel* label : {icon, name, build})
        label->setAlignment(Qt::AlignCenter);

    auto* link = units.Add<platform::HyperLink>({133, 142, 45, 12}, "Orvanel", QString::fromStdString(homePage));
    connect(link, &QAbstractButton::clicked, this, [homePage] { OpenUrl(homePage); });

    auto* ok = units.Add<QPushButton>({QPoint(130, 178), kButtonSize}, strings::kOk);
    ok->setFocus();
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}
