#pragma once

#include <QColor>
#include <QStaticText>
#include <QWidget>

#include <cstdint>
#include <vector>

struct TextSegment {
    QString text;
    // A text colour in the low 24 bits (red lowest), then a bit each for bold, italic and underline.
    std::uint32_t attributes = 0;
    // An invalid colour stands for the face colour of buttons.
    QColor background;
};

// A static control that owns a row of text segments and a background colour. Derived classes draw them.
class CSegmentStatic : public QWidget {
public:
    explicit CSegmentStatic(QWidget* parent = nullptr);

    // False for an empty text.
    virtual bool AddSegment(TextSegment segment);
    virtual bool RemoveItem(int index);
    virtual void RemoveAll();
    int GetCount() const { return static_cast<int>(m_segments.size()); }

    // An invalid colour stands for the face colour of buttons.
    void SetBkColor(const QColor& colour);

protected:
    // The texts of all segments, laid out once: a ticker draws them many times a second.
    const QStaticText& Line() const { return m_line; }
    const QColor& BkColor() const { return m_background; }

private:
    QColor OrButtonFace(const QColor& colour) const;
    void OnSegmentsChanged();

    std::vector<TextSegment> m_segments;
    QStaticText m_line;
    QColor m_background;
};
