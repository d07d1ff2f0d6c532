// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#include "standinbackend.h"

#include "platform/backend.h"

#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {

struct Record
{
    QStringList errors;
    QStringList told;
    int open = 0;
    int mostOpen = 0;
    bool hold = false;
    QList<QEventLoop *> waiting;
};

Record &record()
{
    static Record kept;
    return kept;
}

class StandInTeller : public backend::Teller
{
public:
    void tell(const QString &text) override { record().told.append(text); }
};

} // namespace

QStringList standin::errorsShown()
{
    return record().errors;
}

QStringList standin::told()
{
    return record().told;
}

void standin::clear()
{
    Record &kept = record();
    kept.errors.clear();
    kept.told.clear();
    kept.mostOpen = kept.open;
}

int standin::errorsOpen()
{
    return record().open;
}

int standin::mostErrorsOpen()
{
    return record().mostOpen;
}

void standin::holdErrors(bool hold)
{
    record().hold = hold;
}

void standin::answerError()
{
    if (!record().waiting.isEmpty())
        record().waiting.last()->quit();
}

void backend::showError(const QString &message, const std::function<void()> &dismissed)
{
    Record &kept = record();
    kept.errors.append(message);
    ++kept.open;
    kept.mostOpen = std::max(kept.mostOpen, kept.open);
    if (kept.hold) {
        QEventLoop answered;
        kept.waiting.append(&answered);
        answered.exec();
        kept.waiting.removeLast();
    }
    --kept.open;
    dismissed();
}

std::unique_ptr<backend::Teller> backend::makeTeller(QWidget *)
{
    return std::make_unique<StandInTeller>();
}

bool backend::startTimer(QTimer &timer)
{
    timer.start();
    return true;
}

void backend::prepareApplication() { }

void backend::showMainWindow(QWidget *window)
{
    window->show();
}
