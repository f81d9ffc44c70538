#pragma once

#include "converter/ConverterDlg.h"
#include "platform/core/Files.h"
#include "platform/ui/PathText.h"
#include "resources/converter/Strings.h"
#include "tests/support/Clips.h"
#include "tests/support/TempFolder.h"
#include "tests/support/Wait.h"
#include "tests/support/Widgets.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gmock/gmock.h>

// The main dialog on the real media library, with a program folder of its own.
class ConverterFixture : public testing::Test {
protected:
    using Texts = std::vector<std::string>;

    // Closes the dialog that is open first, as a restart does.
    void Open(const std::optional<Texts>& files = {})
    {
        dialog.emplace(folder.Path(), files);
        dialog->show();
    }

    template <typename Control>
    Control& Get(const QString& label) const
    {
        for (Control* control : dialog->findChildren<Control*>()) {
            if (control->accessibleName() == label)
                return *control;
        }
        return support::Child<Control>(*dialog, label);
    }

    void Click(const QString& button) const { Get<QAbstractButton>(button).click(); }
    bool IsEnabled(const QString& control) const { return Get<QWidget>(control).isEnabled(); }
    platform::ProgressList& List() const { return *dialog->findChild<platform::ProgressList*>(); }
    QLineEdit& OutputField() const { return Get<QLineEdit>("Output file"); }

    void TypeOutput(int row, const std::string& path) const
    {
        List().SelectRow(row);
        OutputField().selectAll();
        OutputField().insert(platform::PathText(path));
    }

    Texts Inputs() const { return Column(0); }
    Texts Statuses() const { return Column(1); }
    Texts Outputs() const { return Column(2); }
    std::string Output(const std::string& name) const { return folder / ("Output Files/" + name); }

    support::TempFolder folder;
    std::function<void(QDialog&)> useDialog;
    support::DialogUser user{[this](QDialog& shown) { useDialog(shown); }};
    std::optional<CConverterDlg> dialog;

private:
    Texts Column(int column) const
    {
        Texts texts;
        for (int row = 0; row < List().RowCount(); ++row)
            texts.push_back(platform::TextPath(List().model()->index(row, column).data().toString()));
        return texts;
    }
};
