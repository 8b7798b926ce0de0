/*
 * Holds the probe's result; initialisers elsewhere that run earlier read 0.
 */
#include "platform/processor_level.h"

#include "platform/processor.h"

const int32_t processorLevel = platform::ProbeProcessor();
