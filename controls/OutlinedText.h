#pragma once

#include <QPainter>
#include <QStaticText>

// One line of text. The outline keeps a light text legible on a light ground; an invalid colour leaves it out.
void DrawOutlinedText(QPainter& painter, QPoint topLeft, const QStaticText& text, const QColor& colour,
                      const QColor& outline);
