// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#include "semafor.h"

#include "platform/announcer.h"
#include "platform/guard.h"
#include "ui_semafor.h"

#include <array>
#include <chrono>
#include <stdexcept>

TForm1 *Form1 = nullptr;
std::unique_ptr<TKruh> CERVENA;
std::unique_ptr<TKruh> ORANZOVA;
std::unique_ptr<TKruh> ZELENA;
std::int32_t VYBER_FARBY = 1;

namespace {

// Where the window opens, on the screen: Designer keeps only the size of a top-level form.
constexpr QPoint formPlace(390, 102);

// Each lamp's colour, idle and lit. Colours are 0x00BBGGRR, blue in the high byte and red in
// the low one.
constexpr TColor redIdle = 0x000088;
constexpr TColor redLit = 0x0000FF;
constexpr TColor amberIdle = 0x00AAFF;
constexpr TColor amberLit = 0x00FFFF; // shown yellow
constexpr TColor greenIdle = 0x008000;
constexpr TColor greenLit = 0x00FF00;

// The colours of the three lamps in each phase: exactly one is lit, the others are idle. The
// last column is what a screen reader says of the picture.
struct Phase
{
    TColor red;
    TColor amber;
    TColor green;
    QStringView description;
};

constexpr std::array<Phase, 3> phases = {{
        {redLit, amberIdle, greenIdle, u"Svieti červená."}, // 1
        {redIdle, amberLit, greenIdle, u"Svieti oranžová."}, // 2
        {redIdle, amberIdle, greenLit, u"Svieti zelená."}, // 3
}};

// Said of the idle signal, before any phase has been shown.
constexpr QStringView idleDescription = u"Nesvieti žiadne svetlo.";

// A signal whose lamps have not changed for a second has come to rest: a running one changes
// three times as often. A screen reader is told the start at once, and the state it comes to
// rest in, last; nothing while it runs, which would only pile up speech behind it.
constexpr std::chrono::milliseconds settling(1000);

// The texts are static; handing them over uncopied keeps the tick free of allocations.
QString staticText(QStringView text)
{
    return QString::fromRawData(text.data(), text.size());
}

} // namespace

void TKruh::KRESLI()
{
    TCanvas &canvas = Form1->Image1->canvas();
    canvas.setPenColor(FARBA);
    canvas.setBrushColor(FARBA);
    canvas.ellipse(X - 50, Y - 50, X + 50, Y + 50);
}

TForm1::TForm1(QWidget *parent) : QWidget(parent)
{
    // The program has one window: the lamps, the phase and Form1 are its, process-wide.
    if (Form1)
        throw std::logic_error("TForm1 already exists; the program has only one window");
    // The lamps drawn by FormCreate find their image through Form1, so it must be set first.
    Form1 = this;
    try {
        Ui::TForm1 layout;
        layout.setupUi(this);
        Button1 = layout.Button1;
        Button2 = layout.Button2;
        Image1 = layout.Image1;
        move(formPlace);
        // The window takes the keyboard focus however it gets the keyboard: activated by a
        // window manager, or only pointed at on an X server without one.
        Button1->setFocus();
        Timer1 = new TTimer(this);
        Timer1->setInterval(std::chrono::milliseconds(300));
        connect(Button1, &QPushButton::clicked, this,
                guarded(this, &TForm1::Button1Click, Button1));
        connect(Button2, &QPushButton::clicked, this,
                guarded(this, &TForm1::Button2Click, Button2));
        connect(Timer1, &TTimer::timeout, this, guarded(this, &TForm1::Timer1Timer, Timer1));
    } catch (...) {
        Form1 = nullptr;
        throw;
    }
    callGuarded([this] { FormCreate(this); });
    // The picture as it first shows is described, not announced: nothing has changed yet.
    Image1->setAccessibleDescription(staticText(idleDescription));
    m_announcer = new TAnnouncer(Image1, settling);
}

TForm1::~TForm1()
{
    hide();
    callGuarded([this] { FormDestroy(this); });
    Form1 = nullptr;
}

void TForm1::FormCreate(QObject *)
{
    // Colours are 0x00BBGGRR, as the lamps' are.
    TCanvas &canvas = Image1->canvas();
    canvas.setBrushColor(0xFFFFFF);
    canvas.fillRect(0, 0, Image1->width(), Image1->height());
    canvas.setBrushColor(0x000000);
    canvas.fillRect(133, 10, 330, 500);

    const auto createLamp = [](std::unique_ptr<TKruh> &lamp, std::int32_t x, std::int32_t y,
                               TColor idle) {
        lamp = std::make_unique<TKruh>();
        lamp->X = x;
        lamp->Y = y;
        lamp->FARBA = idle;
        lamp->KRESLI();
    };
    createLamp(CERVENA, 233, 100, redIdle);
    createLamp(ORANZOVA, 233, 250, amberIdle);
    createLamp(ZELENA, 233, 400, greenIdle);
}

void TForm1::FormDestroy(QObject *)
{
    CERVENA.reset();
    ORANZOVA.reset();
    ZELENA.reset();
}

void TForm1::describeSignal(QStringView description)
{
    if (description == Image1->accessibleDescription())
        return;
    Image1->setAccessibleDescription(staticText(description));
    m_announcer->announce(staticText(description));
}

void TForm1::Button1Click(QObject *)
{
    Timer1->setEnabled(true);
}

void TForm1::Button2Click(QObject *)
{
    Timer1->setEnabled(false);
}

void TForm1::Timer1Timer(QObject *)
{
    // Without lamps (FormCreate failed before making them) there is no signal to run; the
    // error is shown to the user, as any error in a handler is.
    if (!CERVENA || !ORANZOVA || !ZELENA)
        throw std::runtime_error("The signal has no lamps: the window was not made completely.");
    // The phase counter is a global; a value outside the cycle starts it again at red.
    if (VYBER_FARBY < 1 || VYBER_FARBY > int(phases.size()))
        VYBER_FARBY = 1;
    const Phase &phase = phases[VYBER_FARBY - 1];
    CERVENA->FARBA = phase.red;
    ORANZOVA->FARBA = phase.amber;
    ZELENA->FARBA = phase.green;
    CERVENA->KRESLI();
    ORANZOVA->KRESLI();
    ZELENA->KRESLI();
    describeSignal(phase.description);
    if (++VYBER_FARBY > int(phases.size()))
        VYBER_FARBY = 1;
}
