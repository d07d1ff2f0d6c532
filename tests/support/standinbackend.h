// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#ifndef STANDINBACKEND_H
#define STANDINBACKEND_H

#include <QStringList>

// What the layer asks of a backend, done by a stand-in that the layer's suites link instead of
// a real one, and read back here: the errors shown and what a screen reader was told. An error
// is shown as a modal box shows it: showError returns only once it is answered, and events go
// on being delivered meanwhile.
namespace standin {

// Every error shown, in order, and what was told, in order, since the last clear().
QStringList errorsShown();
QStringList told();
void clear();

// How many errors are being shown at once now, and at most since the last clear().
int errorsOpen();
int mostErrorsOpen();

// Whether showError answers each error at once (the default) or waits until answerError().
void holdErrors(bool hold);
void answerError();

} // namespace standin

#endif // STANDINBACKEND_H
