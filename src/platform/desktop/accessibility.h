#ifndef PLATFORM_DESKTOP_ACCESSIBILITY_H
#define PLATFORM_DESKTOP_ACCESSIBILITY_H

// Presents the layer's controls to assistive technology as what they are: a TImage as an
// image, a TAnnouncer as a notification, and a plain top-level QWidget as a frame (Qt presents
// all three as fillers). Call it once the application object exists; calling it again changes
// nothing.
void installAccessibleFactory();

#endif // PLATFORM_DESKTOP_ACCESSIBILITY_H
