#include "mainapp/dialogs/DialogParts.h"

#include "platform/ui/DialogBanner.h"
#include "platform/ui/PathText.h"
#include "platform/ui/Prompts.h"
#include "resources/mainapp/Strings.h"

platform::DialogUnits SetUpDialog(QDialog& dialog, const QString& title, QSize size)
{
    const platform::DialogUnits units(&dialog);
    dialog.setWindowTitle(title);
    dialog.setFixedSize(units.Size(size.width(), size.height()));
    return units;
}

platform::DialogUnits SetUpBannerDialog(QDialog& dialog, const QString& title, QSize size)
{
    const platform::DialogUnits units = SetUpDialog(dialog, title, size);
    units.Add<platform::DialogBanner>({0, 0, size.width(), platform::DialogBanner::kHeight});
    return units;
}

void AddOkAndCancel(QDialog& dialog, QSize size)
{
    constexpr int kGap = 4;

    const platform::DialogUnits units(&dialog);
    const QSize corner = size - kButtonSize - QSize(kDialogMargin, kDialogMargin);
    const QRect last(QPoint(corner.width(), corner.height()), kButtonSize);
    auto* ok = units.Add<QPushButton>(last.translated(-kButtonSize.width() - kGap, 0), strings::kOk);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(units.Add<QPushButton>(last, strings::kCancel), &QPushButton::clicked, &dialog, &QDialog::reject);
}

void Embolden(QWidget& control)
{
    QFont font = control.font();
    font.setBold(true);
    control.setFont(font);
}

void FillEdit(QLineEdit& edit, std::string_view text, std::size_t maxLength)
{
    edit.setMaxLength(static_cast<int>(maxLength));
    edit.setText(platform::PathText(text));
    edit.setCursorPosition(0);
}

std::string FieldText(const QLineEdit& edit)
{
    return platform::TextPath(edit.text().trimmed());
}

QPushButton* AddBrowseButton(const platform::DialogUnits& units, QPoint place, QLineEdit& edit,
                             const std::function<void()>& onChosen)
{
    constexpr QSize kSize(20, kFieldHeight);

    auto* button = units.Add<QPushButton>({place, kSize}, "...");
    // Enter after choosing a folder means OK, not choosing again.
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, &edit, [&edit, onChosen] {
        const auto folder = platform::ChooseFolder(edit.window(), strings::kSelectFolder, edit.text());
        if (!folder)
            return;
        edit.setText(platform::PathText(*folder));
        if (onChosen)
            onChosen();
    });
    return button;
}

bool RefuseField(QWidget& field, const QString& reason)
{
    platform::ShowMessage(field.window(), reason, QMessageBox::NoIcon);
    if (field.isVisible())
        field.setFocus(Qt::TabFocusReason);
    return false;
}
