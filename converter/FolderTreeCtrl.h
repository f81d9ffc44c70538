#pragma once

#include <QTreeWidget>

#include <optional>
#include <string>

// The folders below the user's home and below "/". Each is read once, when it is first opened or selected.
class CFolderTreeCtrl : public QTreeWidget {
public:
    explicit CFolderTreeCtrl(QWidget* parent = nullptr);

    // Also opens and selects the home folder.
    void FillRoot();
    std::optional<std::string> GetSelectedPath() const;

private:
    void FillChildren(QTreeWidgetItem* item);

    QIcon m_folderIcon;
};
