// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#ifndef PLATFORM_WEB_LIVEREGION_H
#define PLATFORM_WEB_LIVEREGION_H

#include "platform/backend.h"

#include <QString>

#include <emscripten/val.h>

// A live region on the page: what is put into it, a screen reader says wherever the focus is.
// Made hidden and empty before anything is said, as screen readers watch only regions that
// were already there.
class LiveRegion : public backend::Teller
{
public:
    LiveRegion();
    ~LiveRegion();

    LiveRegion(const LiveRegion &) = delete;
    LiveRegion &operator=(const LiveRegion &) = delete;

    void tell(const QString &text) override;

private:
    emscripten::val m_region;
};

#endif // PLATFORM_WEB_LIVEREGION_H
