// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#include "platform/desktop/teller.h"

#include "platform/backend.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
class AccessibleTeller : public backend::Teller
{
public:
    explicit AccessibleTeller(QWidget *subject) : m_subject(subject) { }

    void tell(const QString &text) override
    {
        QAccessibleAnnouncementEvent announcement(m_subject, text);
        QAccessible::updateAccessibility(&announcement);
    }

private:
    QWidget *m_subject;
};
#else
// Qt presents a QWidget as a filler, which screen readers keep quiet about. Asked for each class
// of an object, this answers for a notification alone, told by its type.
QAccessibleInterface *notificationInterface(const QString &, QObject *object)
{
    if (auto *notification = qobject_cast<Notification *>(object))
        return new QAccessibleWidget(notification, QAccessible::Notification);
    return nullptr;
}

class AccessibleTeller : public backend::Teller
{
public:
    explicit AccessibleTeller(QWidget *subject)
    {
        static const bool presented = (QAccessible::installFactory(notificationInterface), true);
        Q_UNUSED(presented);
        m_notification = new Notification(subject);
    }

    void tell(const QString &text) override
    {
        m_notification->setAccessibleName(text);
        QAccessibleEvent shown(m_notification, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&shown);
    }

private:
    QWidget *m_notification = nullptr;
};
#endif

} // namespace

std::unique_ptr<backend::Teller> backend::makeTeller(QWidget *subject)
{
    return std::make_unique<AccessibleTeller>(subject);
}

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
Notification::Notification(QWidget *parent) : QWidget(parent)
{
    // Not even with its parent; and with no extents, so that a screen reader's review of the
    // screen finds nothing here.
    hide();
    resize(0, 0);
    setFocusPolicy(Qt::NoFocus);
}
#endif
