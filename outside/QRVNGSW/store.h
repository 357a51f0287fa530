// The store file of the settings: where it is, reading and rewriting it
// under the store's named mutex, and the failures tests ask for.
#pragma once
#include <stdint.h>

#include <functional>

#include "settings_file.h"

// A code the test asked every read (or write) to answer; 0 for none.
uint16_t requestedReadFailure();
uint16_t requestedWriteFailure();

// Loads the store (a missing file is an empty store).
uint16_t loadStore(SettingsFile* pFile);
// Loads the store, lets change() edit it and writes it back, all under the
// store's mutex.
uint16_t changeStore(const std::function<void(SettingsFile&)>& change);
