#pragma once

#include <sys/types.h>

// The embedded browser's engine runs its pages in a sandbox, which it refuses
// to start for root (in a container, a kiosk): it ends the whole program at
// the first page shown. Run as root, and only then, the engine is told to go
// without it, through its documented switch.
namespace WebEngineSandbox {

// Whether a process of this effective user must run the engine unsandboxed.
bool mustBeOff(uid_t effectiveUser);

// Sets the engine's switch (QTWEBENGINE_DISABLE_SANDBOX=1) when mustBeOff;
// leaves the environment as it is otherwise. Called before the application
// object exists, as the engine reads the switch once, when it starts.
void prepareFor(uid_t effectiveUser);

} // namespace WebEngineSandbox
