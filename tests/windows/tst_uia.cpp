// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

// What a Windows screen reader is told when the signal starts and stops, as Qt's Windows
// platform hands it to UI Automation. Qt finds UiaRaiseNotificationEvent with GetProcAddress
// on first use; the platform plugin's import of GetProcAddress is pointed at a stand-in that
// gives it a recorder instead, and says that a client listens, as it does while a screen reader
// runs. Every other lookup goes to Windows.
//
// This is where the announcements are checked under Wine, whose UI Automation neither carries
// notification events to another process nor lets a client subscribe to them.

#include "expectedsignal.h"
#include "importredirect.h"
#include "platform/windowing/accessibility.h"
#include "semafor.h"

#include <QTest>

#include <uiautomation.h>

#include <cstring>
#include <utility>

namespace {

struct Notification
{
    NotificationKind kind;
    NotificationProcessing processing;
    QString text;
    QString element; // the name of the element it was raised on
};

QList<Notification> notifications;

QString propertyText(IRawElementProviderSimple *provider, PROPERTYID property)
{
    VARIANT value;
    VariantInit(&value);
    QString text;
    if (SUCCEEDED(provider->GetPropertyValue(property, &value)) && value.vt == VT_BSTR)
        text = QString::fromWCharArray(value.bstrVal);
    VariantClear(&value);
    return text;
}

HRESULT WINAPI recordNotification(IRawElementProviderSimple *provider, NotificationKind kind,
                                  NotificationProcessing processing, BSTR text, BSTR)
{
    notifications.append({kind, processing, QString::fromWCharArray(text),
                          propertyText(provider, UIA_NamePropertyId)});
    return S_OK;
}

BOOL WINAPI aClientListens()
{
    return TRUE;
}

// GetProcAddress answers every function in one type; the caller casts it back to its own.
template<typename Function>
FARPROC asLookedUp(Function *function)
{
    return reinterpret_cast<FARPROC>(reinterpret_cast<void *>(function));
}

FARPROC WINAPI lookUp(HMODULE module, LPCSTR name)
{
    // A name, not an ordinal, lies above the first 64 KiB.
    if (reinterpret_cast<ULONG_PTR>(name) > 0xffff) {
        if (std::strcmp(name, "UiaRaiseNotificationEvent") == 0)
            return asLookedUp(&recordNotification);
        if (std::strcmp(name, "UiaClientsAreListening") == 0)
            return asLookedUp(&aClientListens);
    }
    return GetProcAddress(module, name);
}

} // namespace

class TestUia : public QObject
{
    Q_OBJECT

private slots:
    void startAndTheStoppedStateAreNotified();
};

void TestUia::startAndTheStoppedStateAreNotified()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("windows"));
    ImportRedirect lookups(L"qwindows.dll", "GetProcAddress", reinterpret_cast<void *>(&lookUp));
    QVERIFY2(lookups.redirected() > 0, "the platform plugin no longer looks UI Automation up");
    installAccessibleFactory();
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // A client asking for the window is what switches Qt's UI Automation on.
    SendMessageW(reinterpret_cast<HWND>(form.winId()), WM_GETOBJECT, 0, UiaRootObjectId);

    form.Button1->click();
    QTRY_COMPARE_WITH_TIMEOUT(notifications.size(), 1, 5000);
    // Two more lamps, and stop while the signal runs.
    QTRY_COMPARE_WITH_TIMEOUT(form.Image1->accessibleDescription(), description(2), 5000);
    form.Button2->click();
    QTRY_COMPARE_WITH_TIMEOUT(notifications.size(), 2, 5000);
    QTest::qWait(1500);
    QCOMPARE(notifications.size(), 2);

    const QStringList texts{notifications[0].text, notifications[1].text};
    QCOMPARE(texts, (QStringList{description(0), form.Image1->accessibleDescription()}));
    for (const Notification &notification : std::as_const(notifications)) {
        QCOMPARE(notification.element, QString::fromUtf8(signaldata::imageName));
        QCOMPARE(notification.kind, NotificationKind_Other);
        // Polite: said in turn, after what the screen reader is saying, never cutting it short.
        QCOMPARE(notification.processing, NotificationProcessing_All);
    }
}

QTEST_MAIN(TestUia)
#include "tst_uia.moc"
