#include "controls/SegmentStatic.h"

#include <utility>

CSegmentStatic::CSegmentStatic(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_line.setTextFormat(Qt::PlainText);
    SetBkColor({});
}

bool CSegmentStatic::AddSegment(TextSegment segment)
{
    if (segment.text.isEmpty())
        return false;
    segment.background = OrButtonFace(segment.background);
    m_segments.push_back(std::move(segment));
    OnSegmentsChanged();
    return true;
}

bool CSegmentStatic::RemoveItem(int index)
{
    if (index < 0 || index >= GetCount())
        return false;
    m_segments.erase(m_segments.begin() + index);
    OnSegmentsChanged();
    return true;
}

void CSegmentStatic::RemoveAll()
{
    m_segments.clear();
    OnSegmentsChanged();
}

void CSegmentStatic::SetBkColor(const QColor& colour)
{
    m_background = OrButtonFace(colour);
    update();
}

QColor CSegmentStatic::OrButtonFace(const QColor& colour) const
{
    return colour.isValid() ? colour : palette().color(QPalette::Button);
}

void CSegmentStatic::OnSegmentsChanged()
{
    QString text;
    for (const TextSegment& segment : m_segments)
        text += segment.text;
    setAccessibleName(text);
    m_line.setText(text.replace('\n', ' '));
    m_line.prepare({}, font());
    update();
}
