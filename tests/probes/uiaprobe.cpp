// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

// Reads a window the way a Windows screen reader does, through UI Automation from another
// process, for the end-to-end tests under Wine.
//
//   uiaprobe tree TITLE TIMEOUT_MS    the window and everything in it, one element a line:
//                                    DEPTH TAB CONTROL-TYPE TAB NAME TAB FULL-DESCRIPTION TAB
//                                    HELP-TEXT
//   uiaprobe listen TITLE MS          subscribes to the window's notification events, says
//                                    "listening" once it is, then prints each that arrives in
//                                    MS milliseconds: KIND TAB PROCESSING TAB TEXT
//
// A call that UI Automation refuses ends the probe with status 3 and the call and its HRESULT
// on standard error, so that the harness can tell what the automation layer lacks from what
// the program does.

#include <windows.h>
#include <uiautomation.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void fail(const char *message)
{
    std::fprintf(stderr, "uiaprobe: %s\n", message);
    std::exit(2);
}

void check(HRESULT result, const char *call)
{
    if (FAILED(result)) {
        std::fprintf(stderr, "uiaprobe: %s: HRESULT 0x%08lx\n", call,
                     static_cast<unsigned long>(result));
        std::exit(3);
    }
}

std::wstring wide(const char *text)
{
    std::wstring result(MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, result.data(), int(result.size()));
    result.pop_back();
    return result;
}

std::string utf8(const wchar_t *text)
{
    if (!text)
        return {};
    std::string result(WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr),
                       '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, result.data(), int(result.size()), nullptr, nullptr);
    result.pop_back();
    return result;
}

// The names UI Automation gives the control types a screen reader says aloud.
const char *controlTypeName(CONTROLTYPEID type)
{
    switch (type) {
    case UIA_ButtonControlTypeId:
        return "button";
    case UIA_ImageControlTypeId:
        return "image";
    case UIA_WindowControlTypeId:
        return "window";
    case UIA_PaneControlTypeId:
        return "pane";
    case UIA_TextControlTypeId:
        return "text";
    case UIA_TitleBarControlTypeId:
        return "title bar";
    case UIA_GroupControlTypeId:
        return "group";
    case UIA_CustomControlTypeId:
        return "custom";
    default:
        return "other";
    }
}

std::string stringProperty(IUIAutomationElement *element, PROPERTYID property, const char *name)
{
    VARIANT value;
    VariantInit(&value);
    check(element->GetCurrentPropertyValueEx(property, FALSE, &value), name);
    std::string text = value.vt == VT_BSTR ? utf8(value.bstrVal) : std::string();
    VariantClear(&value);
    return text;
}

HWND findWindow(const char *title, int timeoutMs)
{
    const DWORD end = GetTickCount() + DWORD(timeoutMs);
    for (;;) {
        if (const HWND window = FindWindowW(nullptr, wide(title).c_str());
            window && IsWindowVisible(window))
            return window;
        if (GetTickCount() > end)
            fail("no such window");
        Sleep(20);
    }
}

// The element and those under it, depth first; children as FindAll gives them, which Wine
// implements where it has no tree walker.
void printTree(IUIAutomationCondition *all, IUIAutomationElement *element, int depth)
{
    CONTROLTYPEID type = 0;
    check(element->get_CurrentControlType(&type), "ControlType");
    std::printf("%d\t%s\t%s\t%s\t%s\n", depth, controlTypeName(type),
                stringProperty(element, UIA_NamePropertyId, "Name").c_str(),
                stringProperty(element, UIA_FullDescriptionPropertyId, "FullDescription").c_str(),
                stringProperty(element, UIA_HelpTextPropertyId, "HelpText").c_str());
    std::fflush(stdout);
    IUIAutomationElementArray *children = nullptr;
    check(element->FindAll(TreeScope_Children, all, &children), "FindAll");
    // Wine answers "none" with no array at all.
    int count = 0;
    if (children)
        check(children->get_Length(&count), "Length");
    for (int i = 0; i < count; ++i) {
        IUIAutomationElement *child = nullptr;
        check(children->GetElement(i, &child), "GetElement");
        printTree(all, child, depth + 1);
        child->Release();
    }
    if (children)
        children->Release();
}

class NotificationPrinter : public IUIAutomationNotificationEventHandler
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void **object) override
    {
        if (id == IID_IUnknown || id == IID_IUIAutomationNotificationEventHandler) {
            *object = static_cast<IUIAutomationNotificationEventHandler *>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&m_references); }
    ULONG STDMETHODCALLTYPE Release() override { return InterlockedDecrement(&m_references); }
    HRESULT STDMETHODCALLTYPE HandleNotificationEvent(IUIAutomationElement *, NotificationKind kind,
                                                      NotificationProcessing processing, BSTR text,
                                                      BSTR) override
    {
        std::printf("%d\t%d\t%s\n", int(kind), int(processing), utf8(text).c_str());
        std::fflush(stdout);
        return S_OK;
    }

private:
    LONG m_references = 1;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4)
        fail("usage: uiaprobe tree|listen TITLE MS");
    const std::string command = argv[1];
    const int ms = std::atoi(argv[3]);
    check(CoInitializeEx(nullptr, COINIT_MULTITHREADED), "CoInitializeEx");
    IUIAutomation *automation = nullptr;
    check(CoCreateInstance(CLSID_CUIAutomation, nullptr, CLSCTX_INPROC_SERVER, IID_IUIAutomation,
                           reinterpret_cast<void **>(&automation)),
          "CoCreateInstance(CUIAutomation)");
    IUIAutomationElement *window = nullptr;
    check(automation->ElementFromHandle(findWindow(argv[2], command == "tree" ? ms : 0), &window),
          "ElementFromHandle");
    if (command == "tree") {
        IUIAutomationCondition *all = nullptr;
        check(automation->CreateTrueCondition(&all), "CreateTrueCondition");
        printTree(all, window, 0);
        all->Release();
    } else if (command == "listen") {
        IUIAutomation5 *automation5 = nullptr;
        check(automation->QueryInterface(IID_IUIAutomation5,
                                         reinterpret_cast<void **>(&automation5)),
              "QueryInterface(IUIAutomation5)");
        NotificationPrinter printer;
        check(automation5->AddNotificationEventHandler(window, TreeScope_Subtree, nullptr,
                                                       &printer),
              "AddNotificationEventHandler");
        std::printf("listening\n");
        std::fflush(stdout);
        Sleep(DWORD(ms));
        check(automation5->RemoveNotificationEventHandler(window, &printer),
              "RemoveNotificationEventHandler");
        automation5->Release();
    } else {
        fail("unknown command");
    }
    window->Release();
    automation->Release();
    CoUninitialize();
    return 0;
}
