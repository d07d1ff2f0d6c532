// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#ifndef SEMAFOR_H
#define SEMAFOR_H

#include "platform/color.h"
#include "platform/image.h"
#include "platform/timer.h"

#include <QPushButton>
#include <QStringView>
#include <QWidget>

#include <cstdint>
#include <memory>

class TAnnouncer;

// One lamp of the signal: a disc 100 pixels across, drawn on Form1's image.
class TKruh
{
public:
    std::int32_t X = 0;
    std::int32_t Y = 0;
    TColor FARBA = 0x000000;

    void KRESLI();
};

class TForm1 : public QWidget
{
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    TImage *Image1 = nullptr;
    TTimer *Timer1 = nullptr;

    void Button1Click(QObject *Sender);
    void Button2Click(QObject *Sender);
    void FormCreate(QObject *Sender);
    void FormDestroy(QObject *Sender);
    void Timer1Timer(QObject *Sender);

private:
    // Tells screen readers which lamp the picture shows lit, in the image's description; a
    // change is also announced, as the announcer tells changes. Draws nothing.
    void describeSignal(QStringView description);

    TAnnouncer *m_announcer = nullptr;
};

extern TForm1 *Form1;
extern std::unique_ptr<TKruh> CERVENA;
extern std::unique_ptr<TKruh> ORANZOVA;
extern std::unique_ptr<TKruh> ZELENA;
extern std::int32_t VYBER_FARBY;

#endif // SEMAFOR_H
