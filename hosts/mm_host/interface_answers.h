// What the host tells the end-user-interface services (QRVNAEW) about a
// presented object: the capabilities of its device, its window title and
// file type. The services answer the multimedia actions from it.
#pragma once
#include "presented_object.h"

namespace mmhost {

// False when the services have no entry for it.
bool tellInterfaceServices(PresentedObject& object);
// The object is no longer presented.
void forgetInterfaceAnswers(PresentedObject& object);

}  // namespace mmhost
