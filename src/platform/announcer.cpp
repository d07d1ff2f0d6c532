// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#include "platform/announcer.h"

#include <QAccessible>

TAnnouncer::TAnnouncer(QWidget *subject, std::chrono::milliseconds settling)
    : QObject(subject),
      m_subject(subject),
      m_settling(new QTimer(this))
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
      ,
      m_notification(new TNotification(subject))
#endif
{
    m_settling->setSingleShot(true);
    m_settling->setInterval(settling);
    connect(m_settling, &QTimer::timeout, this, [this] { tell(m_latest); });
}

void TAnnouncer::announce(const QString &text)
{
    m_latest = text;
    if (!m_settling->isActive())
        tell(text);
    m_settling->start();
}

void TAnnouncer::tell(const QString &text)
{
#if defined(Q_OS_WASM)
    m_liveRegion.say(text);
#elif QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent announcement(m_subject, text);
    QAccessible::updateAccessibility(&announcement);
#else
    m_notification->setAccessibleName(text);
    QAccessibleEvent shown(m_notification, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
#endif
}

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
TNotification::TNotification(QWidget *parent) : QWidget(parent)
{
    // Not even with its parent; and with no extents, so that a screen reader's review of the
    // screen finds nothing here.
    hide();
    resize(0, 0);
    setFocusPolicy(Qt::NoFocus);
}
#endif
