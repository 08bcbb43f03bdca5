#pragma once
// A silent abort: raised by a before-post check after it has shown its own warning.
// It unwinds the operation and is never shown or logged.
struct AbortoSilencioso {};
