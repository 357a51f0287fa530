#include "mci_command.h"

#include <mmsystem.h>

AC_MCI_SEND_STRING g_acMciSendString = mciSendStringA;
