// Turns the Windows console's key records into PC key codes.
#pragma once

#include <windows.h>

#include <optional>

#include "console/pc_keys.h"

namespace console {

// The codes of one press of the key in `record` (its repeat count aside), or
// nothing for a record that is no press on the PC: a key let go, a modifier
// or lock key alone, or the first half of a character outside the Basic
// Multilingual Plane.
std::optional<KeyCodes> keyRecordCodes(const KEY_EVENT_RECORD& record);

}  // namespace console
