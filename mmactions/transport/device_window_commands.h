// Commands to the window in which an MCI device shows its video: its own
// default window hidden and shown, the video's position asked for and the
// key colour of an overlay set. Each goes through the media device services
// as a command string with the device's alias.
#pragma once
#include <windows.h>

#include <qrvn/mm_records.h>

// Whether the object's device draws its video on black ("AVI" or "AVS" as
// the end-user-interface services name its file type, in any case).
bool acIsAviDevice(ObjectInfo* pObject);
// Whether the file type names such a device: it holds "AVI" or "AVS", in
// any case. The commands to a device's own video window leave those alone.
bool acNamesAviDevice(ObjectInfo* pObject);

// C names, so that the test build can export them.
extern "C" {
u16 acHideMciDefaultWindow(GuiParms* g);
// Nothing of the system calls these.
u16 acMoveObjectDisplay(GuiParms* g);
u16 acPresentWindowMoveActions(GuiParms* g);
u16 acShowVideoAtNewLocation(GuiParms* g);
u16 acSetVideoKeyColor(GuiParms* g, COLORREF crColour);
u32 acGetDeviceTransparentColor(GuiParms* g);
}
