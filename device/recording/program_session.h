#pragma once
// The program's own session, chosen by the environment where each device slot makes its
// host device: KARN_RECORD=FILE records the input the program takes into FILE, KARN_REPLAY=
// FILE runs it with that input instead of the host's, at KARN_REPLAY_SPEED (1 as recorded,
// 0 as fast as the program takes input, 2 twice as fast, ...).
//
// The environment is read on the first call. A recording that cannot be made, or a replay
// that cannot be used (unreadable, truncated, corrupted, foreign, of another program), is
// reported on the error stream and ends the process with kRecordingRefused before any device
// is made. The end is written (recording) or compared (replay) when the process ends through
// EndHostProcess.

#include "device/recording/recording.h"
#include "device/recording/recording_writer.h"

namespace device {

// The recording the program writes, else nullptr.
RecordingWriter* ProgramRecording();
// The recording the program replays, else nullptr.
Recording* ProgramReplay();

}  // namespace device
