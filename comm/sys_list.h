// The list of system blocks hanging from the anchor.
#pragma once
#include "qrvn/qrvncsw.h"

void cbResetJRVSysList(void);
