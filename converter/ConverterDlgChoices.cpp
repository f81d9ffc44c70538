#include "converter/ConverterDlg.h"

#include "converter/DisplayTexts.h"
#include "engine/helpers/RegistryKey.h"
#include "platform/ui/Prompts.h"
#include "resources/converter/Strings.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>

namespace {

constexpr std::string_view kStreamTypeValue = "Stream Type";
constexpr std::string_view kVersionValue = "Version";
constexpr std::string_view kProfileValue = "Profile";
constexpr int kDefaultVersion = 7;

bool HasAudio(StreamType type)
{
    return type == StreamType::Audio || type == StreamType::AudioAndVideo;
}

bool HasVideo(StreamType type)
{
    return type == StreamType::Video || type == StreamType::AudioAndVideo;
}

} // namespace

void CConverterDlg::LoadSettings()
{
    const CRegistryKey key(kTarnwickKey);
    m_nStreamType =
        static_cast<StreamType>(key.ReadDword(kStreamTypeValue, static_cast<std::uint32_t>(StreamType::AudioAndVideo)));
    m_nVersion = static_cast<int>(key.ReadDword(kVersionValue, kDefaultVersion));
    m_strSavedProfile = QString::fromStdString(key.ReadString(kProfileValue, {}, kMaxMediaPath));
    m_chkIncludeAudio->setChecked(HasAudio(m_nStreamType));
    m_chkIncludeVideo->setChecked(HasVideo(m_nStreamType));
}

void CConverterDlg::SaveSettings() const
{
    CRegistryKey key(kTarnwickKey);
    key.WriteDword(kStreamTypeValue, static_cast<std::uint32_t>(m_nStreamType));
    key.WriteDword(kVersionValue, m_nVersion);
    key.WriteString(kProfileValue, ProfileName());
}

void CConverterDlg::FillVersionCombo()
{
    for (const Profile& profile : m_profiles) {
        if (m_cbVersion->findData(profile.version) < 0)
            m_cbVersion->addItem(QString("Windows Media version %1").arg(profile.version), profile.version);
    }
    m_cbVersion->setCurrentIndex(std::max(m_cbVersion->findData(m_nVersion), 0));
}

void CConverterDlg::OnVersionChanged()
{
    if (const QVariant version = m_cbVersion->currentData(); version.isValid())
        m_nVersion = version.toInt();
    FillProfileCombo();
}

void CConverterDlg::OnStreamsChanged()
{
    if (!m_chkIncludeAudio->isChecked() && !m_chkIncludeVideo->isChecked()) {
        platform::ShowMessage(this, strings::kNoStream);
        m_chkIncludeAudio->setChecked(true);
    }
    if (!m_chkIncludeVideo->isChecked())
        m_nStreamType = StreamType::Audio;
    else
        m_nStreamType = m_chkIncludeAudio->isChecked() ? StreamType::AudioAndVideo : StreamType::Video;
    RenameOutputs();
    FillProfileCombo();
}

void CConverterDlg::FillProfileCombo()
{
    m_cbProfile->clear();
    for (const Profile& profile : m_profiles) {
        if (profile.version == m_nVersion && profile.info.nStreamType == m_nStreamType)
            m_cbProfile->addItem(QString::fromStdString(profile.name));
    }
    m_cbProfile->setCurrentIndex(std::max(m_cbProfile->findText(m_strSavedProfile, Qt::MatchStartsWith), 0));
    m_cbProfile->view()->setMinimumWidth(std::max(m_cbProfile->view()->sizeHintForColumn(0), 0));
    ShowProfileDetails();
    if (m_cbProfile->count() == 0)
        platform::ShowMessage(this, strings::kNoProfile);
}

void CConverterDlg::ShowProfileDetails()
{
    const Profile* profile = FindProfile(m_profiles, m_nVersion, ProfileName());
    m_edDetail->setPlainText(profile ? QString::fromStdString(profile->description) : QString());
    m_edAudioFormat->setText(profile && HasAudio(m_nStreamType) ? FormatAudio(profile->info) : QString());
    m_edVideoFormat->setText(profile && HasVideo(m_nStreamType) ? FormatVideo(profile->info) : QString());
}

std::string CConverterDlg::ProfileName() const
{
    return m_cbProfile->currentText().toStdString();
}
