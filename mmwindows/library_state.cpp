/*
 * Holds the one process-wide state record, zeroed before any code runs.
 */
#include "library_state.h"

ApLibraryState g_ap = {};
