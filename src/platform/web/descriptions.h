// SPDX-FileCopyrightText: 2026 The semafor developers
// SPDX-License-Identifier: MIT

#ifndef PLATFORM_WEB_DESCRIPTIONS_H
#define PLATFORM_WEB_DESCRIPTIONS_H

// A reader finds a control's description, on the page as on a desktop, as the program last
// set it: as the picture changes, so does what it says of it.
void descriptionsFollowForReaders();

#endif // PLATFORM_WEB_DESCRIPTIONS_H
