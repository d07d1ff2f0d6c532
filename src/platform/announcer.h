#ifndef PLATFORM_ANNOUNCER_H
#define PLATFORM_ANNOUNCER_H

#include <QString>
#include <QTimer>
#include <QWidget>

#include <chrono>

// Tells a screen reader of a change that happens away from the keyboard focus, which it
// would otherwise keep quiet about. To assistive technology it is a notification that shows
// up with the text, as desktop notifications do; on the screen it is never shown.
//
// It is polite: a change is told at once when the last was told at least an interval ago;
// changes that come faster are not told one by one, only the latest, once the interval is up.
class TAnnouncer : public QWidget
{
    Q_OBJECT

public:
    TAnnouncer(QWidget *parent, std::chrono::milliseconds interval);

    void announce(const QString &text);

private:
    void tell();

    QTimer m_interval;
    QString m_latest;
};

#endif // PLATFORM_ANNOUNCER_H
