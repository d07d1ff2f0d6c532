// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

// A timer that Windows refuses, told by the desktop backend, which alone hears of it: Qt hands
// out the timer's id before Windows is asked, and only logs it when Windows says no.

#include "platform/timer.h"

#include "importredirect.h"
#include "ticklog.h"

#include <QRegularExpression>
#include <QTest>

#include <stdexcept>

using namespace std::chrono_literals;

namespace {

// Windows saying no to every timer, as it does to a program that has used up its multimedia
// timers and its window timers: QtCore's calls for either are answered with 0 while this
// lives.
class SystemTimersRefused
{
public:
    int redirected() const
    {
        return m_multimedia.redirected() + m_coalescable.redirected() + m_window.redirected();
    }

private:
    static UINT WINAPI refuseMultimediaTimer(UINT, UINT, LPTIMECALLBACK, DWORD_PTR, UINT)
    {
        return 0;
    }
    static UINT_PTR WINAPI refuseCoalescableTimer(HWND, UINT_PTR, UINT, TIMERPROC, ULONG)
    {
        SetLastError(ERROR_NOT_ENOUGH_QUOTA);
        return 0;
    }
    static UINT_PTR WINAPI refuseTimer(HWND, UINT_PTR, UINT, TIMERPROC)
    {
        SetLastError(ERROR_NOT_ENOUGH_QUOTA);
        return 0;
    }

    ImportRedirect m_multimedia{L"Qt6Core.dll", "timeSetEvent",
                                reinterpret_cast<void *>(&refuseMultimediaTimer)};
    ImportRedirect m_coalescable{L"Qt6Core.dll", "SetCoalescableTimer",
                                 reinterpret_cast<void *>(&refuseCoalescableTimer)};
    ImportRedirect m_window{L"Qt6Core.dll", "SetTimer", reinterpret_cast<void *>(&refuseTimer)};
};

} // namespace

class TestWindowsTimer : public QObject
{
    Q_OBJECT

private slots:
    void timerRefusedByWindowsIsReportedAndNeverTicks();
};

void TestWindowsTimer::timerRefusedByWindowsIsReportedAndNeverTicks()
{
    // Qt hands out the timer's id before Windows is asked, and only logs it when Windows says
    // no.
    TTimer timer;
    timer.setInterval(50ms);
    TickLog log(timer);
    {
        SystemTimersRefused refused;
        QCOMPARE(refused.redirected(), 3);
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression("^QEventDispatcherWin32::registerTimer: Failed "
                                                "to create a timer"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, timer.setEnabled(true));
        QVERIFY(timer.isEnabled());
        QTest::qWait(200);
        QCOMPARE(log.ticks.size(), 0);
        // Switched on already: nothing is tried until the switch goes off.
        timer.setEnabled(true);
    }
    timer.setEnabled(false);
    timer.setEnabled(true);
    QTRY_VERIFY_WITH_TIMEOUT(log.ticks.size() >= 2, 5000);
}

QTEST_GUILESS_MAIN(TestWindowsTimer)
#include "tst_windowstimer.moc"
