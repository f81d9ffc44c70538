#include "mainapp/dialogs/GeneralPage.h"

#include "platform/ui/DialogUnits.h"

#include <QCheckBox>
#include <QGroupBox>

namespace {

struct Flag {
    const char* text;
    bool AppSettings::*field;
};

constexpr Flag kFlags[] = {
    {"Auto detemine Network adapter on Startup everytime", &AppSettings::AutoDetect},
    {"Auto Run on windows startup", &AppSettings::AutoRun},
    {"Auto start not finished tasks on Kestrune Startup", &AppSettings::AutoStart},
    {"Auto download when get the flash video URL", &AppSettings::AutoDownload},
    {"Play sound when download task is finished", &AppSettings::PlaySound},
    {"Auto play after download is finished", &AppSettings::AutoPlay},
};

} // namespace

CGeneralPage::CGeneralPage(QWidget* parent, AppSettings& settings) : COptionPage(parent, settings)
{
    constexpr int kRowPitch = 18;

    const platform::DialogUnits units(this);
    units.Add<QGroupBox>({QPoint(), kSize}, "General");
    QRect place(8, 20, 243, 12);
    for (const Flag& flag : kFlags) {
        m_boxes.push_back(units.Add<QCheckBox>(place, flag.text));
        m_boxes.back()->setChecked(settings.*flag.field);
        place.translate(0, kRowPitch);
    }
}

bool CGeneralPage::Apply()
{
    for (std::size_t i = 0; i < m_boxes.size(); ++i)
        m_settings.*kFlags[i].field = m_boxes[i]->isChecked();
    return true;
}
