#pragma once

#include "platform/ui/Picture.h"

#include <QListWidget>

#include <cstdint>
#include <optional>
#include <vector>

// The fields of an item that are to change.
struct IconListItem {
    // Both are free for the owner, who reads them as the item's kValueRole and kPointerRole.
    std::optional<std::uint32_t> value;
    std::optional<void*> pointer;
    std::optional<int> image;
    std::optional<bool> disabled;
};

// A list whose items show an icon in front of word-wrapped text.
class CIconListBox : public QListWidget {
public:
    enum class HighlightStyle { WholeRow = 0, TextArea = 1, TextOnly = 2 };
    enum Role { kValueRole = Qt::UserRole, kPointerRole, kImageRole };

    explicit CIconListBox(QWidget* parent);

    // The pictures are all of one size.
    void SetImageList(std::vector<platform::Picture> images);
    // Gives the new item's index.
    int AddString(const QString& text, int image);
    void SetItemInfo(int index, const IconListItem& info);
    // True also for an index without an item.
    bool IsEnabled(int index) const;
    void SetHighlightStyle(HighlightStyle style);

private:
    class Delegate;

    std::vector<platform::Picture> m_images;
    HighlightStyle m_highlight = HighlightStyle::WholeRow;
};
