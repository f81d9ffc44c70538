#include "controls/OutlinedText.h"

void DrawOutlinedText(QPainter& painter, QPoint topLeft, const QStaticText& text, const QColor& colour,
                      const QColor& outline)
{
    if (outline.isValid()) {
        painter.setPen(outline);
        for (const int x : {-1, 0, 1}) {
            for (const int y : {-1, 0, 1})
                painter.drawStaticText(topLeft + QPoint(x, y), text);
        }
        // A single coat of thin strokes lets the outline through, and looks grey.
        painter.setPen(colour);
        painter.drawStaticText(topLeft, text);
    }
    painter.setPen(colour);
    painter.drawStaticText(topLeft, text);
}
