// Memory the program no longer uses, given back to the host.
#pragma once

namespace os2::dos {

// Gives back the free pages between the heap's blocks in use, and the part of the calling
// thread's stack below its current depth. For a moment when a burst of work has ended (a window
// gone): the first glyphs drawn take a thread some 60 KiB deep, which the thread would keep for
// the rest of its life.
void GiveBackUnusedMemory();

} // namespace os2::dos
