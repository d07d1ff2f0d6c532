// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#include "platform/windowing/firstframe.h"

#include <QWidget>

#if QT_CONFIG(xcb) && defined(PLATFORM_HAVE_LIBXCB)
#include <QGuiApplication>
#include <QImage>
#include <QSysInfo>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Once Qt has painted the window itself, the background goes back to none, so that a later
// resize does not flash tiles of the old picture before Qt repaints.
class BackgroundReset : public QObject
{
public:
    BackgroundReset(QWidget *window, xcb_connection_t *connection)
        : QObject(window), m_connection(connection), m_window(xcb_window_t(window->winId()))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            const uint32_t none = XCB_BACK_PIXMAP_NONE;
            xcb_change_window_attributes(m_connection, m_window, XCB_CW_BACK_PIXMAP, &none);
            xcb_flush(m_connection);
            deleteLater();
        }
        return false;
    }

private:
    xcb_connection_t *m_connection;
    xcb_window_t m_window;
};

// The picture goes to the server as Qt renders it, Format_RGB32: 32 bits a pixel, 0xffRRGGBB in
// the client's byte order. That is a depth-24 pixmap's own layout only where the server stores
// such pixmaps in 32 bits with rows padded to 32, in the client's byte order, and the window's
// visual is true colour with red, green and blue in those bytes. Where anything differs, the
// window is left to Qt alone.
constexpr uint8_t depth = 24;

bool serverTakesRgb32(xcb_connection_t *connection, xcb_window_t window)
{
    const xcb_setup_t *setup = xcb_get_setup(connection);
    const uint8_t clientOrder = QSysInfo::ByteOrder == QSysInfo::LittleEndian
            ? XCB_IMAGE_ORDER_LSB_FIRST
            : XCB_IMAGE_ORDER_MSB_FIRST;
    if (setup->image_byte_order != clientOrder)
        return false;
    bool pixmapsMatch = false;
    for (auto format = xcb_setup_pixmap_formats_iterator(setup); format.rem;
         xcb_format_next(&format))
        if (format.data->depth == depth)
            pixmapsMatch = format.data->bits_per_pixel == 32 && format.data->scanline_pad == 32;
    if (!pixmapsMatch)
        return false;

    xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
            connection, xcb_get_window_attributes(connection, window), nullptr);
    if (!attributes)
        return false;
    const xcb_visualid_t visual = attributes->visual;
    std::free(attributes);
    for (auto screen = xcb_setup_roots_iterator(setup); screen.rem; xcb_screen_next(&screen))
        for (auto depths = xcb_screen_allowed_depths_iterator(screen.data); depths.rem;
             xcb_depth_next(&depths))
            for (auto type = xcb_depth_visuals_iterator(depths.data); type.rem;
                 xcb_visualtype_next(&type))
                if (type.data->visual_id == visual)
                    return depths.data->depth == depth
                            && type.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR
                            && type.data->red_mask == 0xff0000 && type.data->green_mask == 0xff00
                            && type.data->blue_mask == 0xff;
    return false;
}

// Renders the window and hands the picture to the server as the window's background. Where
// the device pixel ratio is a whole number, a band of rows at a time: the whole picture is
// never held at once, which keeps it out of the program's peak memory. At a fractional ratio
// a band's edge could fall between two device pixels, so the picture goes in one piece.
void setBackgroundPicture(xcb_connection_t *connection, QWidget *window)
{
    const qreal ratio = window->devicePixelRatio();
    const QSize pixels = (QSizeF(window->size()) * ratio).toSize();
    const xcb_window_t target = xcb_window_t(window->winId());
    const xcb_pixmap_t pixmap = xcb_generate_id(connection);
    xcb_create_pixmap(connection, depth, pixmap, target, uint16_t(pixels.width()),
                      uint16_t(pixels.height()));
    const xcb_gcontext_t context = xcb_generate_id(connection);
    xcb_create_gc(connection, context, pixmap, 0, nullptr);

    // One request carries only so many bytes.
    const int rowsPerRequest = std::max(
            1, int((xcb_get_maximum_request_length(connection) * 4 - 64) / (pixels.width() * 4)));
    const bool whole = ratio == std::floor(ratio);
    const int bandRows = whole ? 64 * int(ratio) : pixels.height();
    QImage band(pixels.width(), bandRows, QImage::Format_RGB32);
    band.setDevicePixelRatio(ratio);
    for (int top = 0; top < pixels.height(); top += bandRows) {
        const int rows = std::min(bandRows, pixels.height() - top);
        window->render(&band, QPoint(),
                       QRect(0, int(top / ratio), window->width(), int(std::ceil(rows / ratio))));
        for (int done = 0; done < rows; done += rowsPerRequest) {
            const int piece = std::min(rowsPerRequest, rows - done);
            xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, context,
                          uint16_t(pixels.width()), uint16_t(piece), 0, int16_t(top + done), 0,
                          depth, uint32_t(band.bytesPerLine() * piece), band.constScanLine(done));
        }
    }
    xcb_change_window_attributes(connection, target, XCB_CW_BACK_PIXMAP, &pixmap);
    xcb_free_gc(connection, context);
    xcb_free_pixmap(connection, pixmap);
}

} // namespace
#endif

void giveFirstFrame([[maybe_unused]] QWidget *window)
{
#if QT_CONFIG(xcb) && defined(PLATFORM_HAVE_LIBXCB)
    // Other platforms may answer for X11 too, without a connection of their own (offscreen).
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 && x11->connection() && !window->testAttribute(Qt::WA_TranslucentBackground)
        && serverTakesRgb32(x11->connection(), xcb_window_t(window->winId()))) {
        setBackgroundPicture(x11->connection(), window);
        new BackgroundReset(window, x11->connection());
    }
#endif
}
