// The window classes of the windows built from dialog templates.
#pragma once

enum ApClass { AP_CLASS_CONTROLPANEL, AP_CLASS_TOOLPAL_WIN, AP_CLASS_SEQUENCE_PALETTE,
               AP_CLASS_CAPTURE_INSTRUCTIONS, AP_CLASS_MCI_PRESENT1 };

// Registers the class in this module; a class that exists already stays as
// it is.
void apRegisterClass(ApClass cls);
