#include "platform/window.h"

#if QT_CONFIG(xcb) && defined(PLATFORM_HAVE_LIBXCB)
#include <QGuiApplication>
#include <QImage>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>

namespace {

// Once Qt has painted the window itself, the background goes back to none, so that a later
// resize does not flash tiles of the old picture before Qt repaints.
class BackgroundReset : public QObject
{
public:
    BackgroundReset(QWidget *window, xcb_connection_t *connection)
        : QObject(window)
        , m_connection(connection)
        , m_window(xcb_window_t(window->winId()))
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

// The picture's bytes are those of a 24-bit true-colour pixel stored in 32 bits, the depth of
// an opaque Qt window on every usual X server. Read from the connection's setup, which needs no
// round trip to the server; where any screen differs, the window is left to Qt alone.
constexpr uint8_t depth = 24;

bool screensHaveDepth24(xcb_connection_t *connection)
{
    for (auto screen = xcb_setup_roots_iterator(xcb_get_setup(connection)); screen.rem;
         xcb_screen_next(&screen))
        if (screen.data->root_depth != depth)
            return false;
    return true;
}

void setBackgroundPicture(xcb_connection_t *connection, xcb_window_t window, const QImage &picture)
{
    const xcb_pixmap_t pixmap = xcb_generate_id(connection);
    xcb_create_pixmap(connection, depth, pixmap, window, uint16_t(picture.width()),
                      uint16_t(picture.height()));
    const xcb_gcontext_t context = xcb_generate_id(connection);
    xcb_create_gc(connection, context, pixmap, 0, nullptr);
    // One request may carry only so many bytes; send the picture in bands of rows.
    const uint32_t maxBytes = xcb_get_maximum_request_length(connection) * 4 - 64;
    const int rowsPerBand = std::max<int>(1, int(maxBytes / uint32_t(picture.bytesPerLine())));
    for (int top = 0; top < picture.height(); top += rowsPerBand) {
        const int rows = std::min(rowsPerBand, picture.height() - top);
        xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, context,
                      uint16_t(picture.width()), uint16_t(rows), 0, int16_t(top), 0, depth,
                      uint32_t(picture.bytesPerLine() * rows), picture.constScanLine(top));
    }
    xcb_change_window_attributes(connection, window, XCB_CW_BACK_PIXMAP, &pixmap);
    xcb_free_gc(connection, context);
    xcb_free_pixmap(connection, pixmap);
}

} // namespace
#endif

void showPainted(QWidget *window)
{
#if QT_CONFIG(xcb) && defined(PLATFORM_HAVE_LIBXCB)
    // Other platforms may answer for X11 too, without a connection of their own (offscreen).
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 && x11->connection() && screensHaveDepth24(x11->connection())
        && !window->testAttribute(Qt::WA_TranslucentBackground)) {
        QImage picture(window->size() * window->devicePixelRatio(), QImage::Format_RGB32);
        picture.setDevicePixelRatio(window->devicePixelRatio());
        window->render(&picture);
        setBackgroundPicture(x11->connection(), xcb_window_t(window->winId()), picture);
        new BackgroundReset(window, x11->connection());
    }
#endif
    window->show();
}
