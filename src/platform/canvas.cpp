// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#include "platform/canvas.h"

#include <utility>

// Turns drawing calls into shapes and passes each on to the recipient at once, keeping none
// itself.
TCanvas::TCanvas(Recipient recipient) : m_recipient(std::move(recipient)) { }

void TCanvas::fillRect(int left, int top, int right, int bottom)
{
    record(Shape::Kind::Rectangle, left, top, right, bottom);
}

void TCanvas::ellipse(int left, int top, int right, int bottom)
{
    record(Shape::Kind::Ellipse, left, top, right, bottom);
}

void TCanvas::record(Shape::Kind kind, int left, int top, int right, int bottom)
{
    // Right and bottom are exclusive: (10, 20, 30, 50) becomes a box 20 wide and 30 high. Empty or
    // reversed boxes never reach the recipient.
    if (right > left && bottom > top)
        m_recipient({kind, QRect(QPoint(left, top), QSize(right - left, bottom - top)), m_penColor,
                     m_brushColor});
}
