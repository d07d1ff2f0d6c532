#include "platform/announcer.h"

#include <QAccessible>

TAnnouncer::TAnnouncer(QWidget *parent, std::chrono::milliseconds interval) : QWidget(parent)
{
    // Never on the screen, not even with its parent; and with no extents, so that a screen
    // reader's review of the screen finds nothing here.
    hide();
    resize(0, 0);
    setFocusPolicy(Qt::NoFocus);
    m_interval.setSingleShot(true);
    m_interval.setInterval(interval);
    connect(&m_interval, &QTimer::timeout, this, [this] {
        if (m_latest != accessibleName())
            tell();
    });
}

void TAnnouncer::announce(const QString &text)
{
    m_latest = text;
    if (!m_interval.isActive())
        tell();
}

void TAnnouncer::tell()
{
    setAccessibleName(m_latest);
    // A notification showing up is what screen readers speak wherever the focus is.
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    m_interval.start();
}
