// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#ifndef ACCESSIBILITYRECORDER_H
#define ACCESSIBILITYRECORDER_H

#include <QAccessible>
#include <QList>
#include <QString>
#include <QStringList>

#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

// While it lives, takes every event the program hands to assistive technology in place of the
// platform's bridge, as QtTest's own accessibility tests do, and keeps what a screen reader
// would be told: the kind of event and its object's name and description at that moment.
// Qt hands events on only while its platform accessibility is active, as when a screen
// reader listens; a test switches it on through Qt's platform API, as Qt's own tests do.
class AccessibilityRecorder
{
public:
    struct Event
    {
        QAccessible::Event type;
        QObject *object;
        QString name;
        QString description;
    };

    AccessibilityRecorder()
    {
        current() = this;
        m_previous = QAccessible::installUpdateHandler(&record);
        if (platform()) {
            m_wasActive = platform()->isActive();
            platform()->setActive(true);
        }
    }
    ~AccessibilityRecorder()
    {
        if (platform())
            platform()->setActive(m_wasActive);
        QAccessible::installUpdateHandler(m_previous);
        current() = nullptr;
    }
    AccessibilityRecorder(const AccessibilityRecorder &) = delete;
    AccessibilityRecorder &operator=(const AccessibilityRecorder &) = delete;

    static bool available() { return platform() != nullptr; }

    // What a screen reader was told to say, in order: the announcements, or before Qt had
    // them, the names of the notifications shown.
    QStringList told() const
    {
        QStringList texts;
        for (const Event &event : events)
            if (event.type == QAccessible::ObjectShow || isAnnouncement(event.type))
                texts.append(event.name);
        return texts;
    }
    // The descriptions an object changed to, in order.
    QStringList descriptionsOf(const QObject *object) const
    {
        QStringList descriptions;
        for (const Event &event : events)
            if (event.type == QAccessible::DescriptionChanged && event.object == object)
                descriptions.append(event.description);
        return descriptions;
    }

    QList<Event> events;

private:
    bool m_wasActive = false;
    QAccessible::UpdateHandler m_previous = nullptr;

    static QPlatformAccessibility *platform()
    {
        QPlatformIntegration *integration = QGuiApplicationPrivate::platformIntegration();
        return integration ? integration->accessibility() : nullptr;
    }
    static AccessibilityRecorder *&current()
    {
        static AccessibilityRecorder *recorder = nullptr;
        return recorder;
    }
    static bool isAnnouncement([[maybe_unused]] QAccessible::Event type)
    {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        return type == QAccessible::Announcement;
#else
        return false;
#endif
    }
    // An announcement's text is its message; otherwise the object's name.
    static void record(QAccessibleEvent *event)
    {
        QAccessibleInterface *object = event->accessibleInterface();
        QString name = object ? object->text(QAccessible::Name) : QString();
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        if (event->type() == QAccessible::Announcement)
            name = static_cast<QAccessibleAnnouncementEvent *>(event)->message();
#endif
        current()->events.append({event->type(), event->object(), name,
                                  object ? object->text(QAccessible::Description) : QString()});
    }
};

#endif // ACCESSIBILITYRECORDER_H
