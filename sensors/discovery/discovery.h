#pragma once
// What the discovery worker, the board-and-disk thread and the hardware rescan
// do to the records. Threads, messages and the UI are the caller's business.
#include <functional>

#include "model/run_state.h"
#include "model/sensor_records.h"
#include "sensors/discovery/discovery_sources.h"
#include "sensors/sensor_readers.h"

namespace caldera {

// Identifies the processor, names it and creates the core list with each
// core's TjMax (the first step of discovery); returns the core count (>= 1).
int CreateCoreRecords(SensorRecords& records, IDiscoverySources& sources);

// Identifies the processor, creates the core list and takes the first reading
// of every sensor kind; sets the flags and SensorKindCount. Does not set
// DiscoveryDone: the caller does that just before it reports completion.
void DiscoverSensors(SensorRecords& records, RunState& run, IDiscoverySources& sources, ISensorReaders& readers);

// One pass of the board-and-disk thread (every 10 s): disks, then the motherboard.
void SampleBoardAndDisks(SensorRecords& records, IDiscoverySources& sources);

// Re-reads the graphics card and the disks; the core list, the board record
// and the history stay as they are.
void RescanHardware(SensorRecords& records, RunState& run, IDiscoverySources& sources, ISensorReaders& readers);

}  // namespace caldera
