#pragma once
// Every program calls IgnoreFileSizeSignal first thing. Past the file-size limit (`ulimit -f`) the kernel
// ends a process with SIGXFSZ; ignored, the write fails with EFBIG instead, and each writer reports that
// as the error it is. Libraries meet the limit too: a sound server client sizes a shared-memory pool of
// 64 MiB at start-up, long before any file of ours is written.
namespace narravel::platform {

void IgnoreFileSizeSignal();

} // namespace narravel::platform
