#include "player/SnapshotDlg.h"

#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/Prompts.h"
#include "player/BitmapFile.h"
#include "resources/player/Strings.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <vector>

namespace {

constexpr const char* kSnapshotName = "wd.bmp";

bool SaveCurrentFrame(CMediaGraph& graph, const std::string& path)
{
    std::size_t size = 0;
    if (!graph.GetCurrentImage(nullptr, &size, nullptr) || size == 0)
        return false;
    std::vector<std::uint8_t> pixels(size);
    BitmapInfoHeader header;
    return graph.GetCurrentImage(pixels.data(), &size, &header) && SaveBitmapFile(pixels, header, path);
}

void ShowPicture(QLabel& label, const std::string& path)
{
    const qreal ratio = label.devicePixelRatio();
    // Read here, since Qt would spell the path as UTF-8, which a folder's name need not be.
    const std::string bytes = platform::ReadFile(path).value_or("");
    QImage picture = QImage::fromData(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())))
                         .scaled(label.contentsRect().size() * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    picture.setDevicePixelRatio(ratio);
    label.setPixmap(QPixmap::fromImage(picture));
}

} // namespace

CSnapshotDlg::CSnapshotDlg(QWidget* parent, CMediaGraph& graph) : QDialog(parent)
{
    setWindowTitle(strings::kSnapshot);
    const platform::DialogUnits units(this);
    setFixedSize(units.Size(245, 177));
    auto* picture = units.Add<QLabel>({7, 7, 231, 142});
    picture->setFrameShape(QFrame::StyledPanel);
    picture->setAlignment(Qt::AlignCenter);
    units.Add<QPushButton>({132, 156, 50, 14}, strings::kSaveAs)->setDefault(true);
    connect(units.Add<QPushButton>({188, 156, 50, 14}, strings::kCancel), &QPushButton::clicked, this,
            &QDialog::reject);

    const std::string path = platform::PicturesFolder() + kSnapshotName;
    if (SaveCurrentFrame(graph, path))
        ShowPicture(*picture, path);
    else
        QTimer::singleShot(0, this, &CSnapshotDlg::ReportFailure);
}

void CSnapshotDlg::ReportFailure()
{
    platform::ShowMessage(this, strings::kSnapshotFailed, QMessageBox::Critical, strings::kSnapshotFailedCaption);
}
