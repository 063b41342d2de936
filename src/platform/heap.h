// Heap tuning for the program's run.
#pragma once

namespace tovel {

// Keeps memory the program frees for reuse instead of handing it back to the
// system after each statement: SQLite frees and reallocates its journal
// buffers on every write transaction, and returning them each time costs a
// system call and page faults per receipt on a busy receipt book. Called once
// at start-up, before the data file is opened.
void KeepFreedHeap();

} // namespace tovel
