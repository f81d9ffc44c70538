#pragma once

#include "converter/FolderTreeCtrl.h"
#include "platform/core/Files.h"
#include "platform/ui/ProgressList.h"

#include <QDialog>

#include <string>
#include <vector>

// Lets the user choose among the FLV files of one folder.
class CFlvPickerDlg : public QDialog {
public:
    explicit CFlvPickerDlg(QWidget* parent = nullptr);

    // The checked files in the list's order, once OK was pressed.
    const std::vector<std::string>& Paths() const { return m_paths; }

private:
    void InitColumns();
    void OnFolderChanged();
    void ListFolder(const std::string& folder);
    void AddFileRow(const std::string& path, const platform::FileStatus& status);
    void OnOK();

    std::vector<std::string> m_paths;
    std::vector<std::string> m_rowPaths;
    CFolderTreeCtrl* m_tree;
    platform::ProgressList* m_fileList;
};
