// Counts the program's heap allocations (operator new is replaced in AllocationCounter.cpp),
// so a test can require that a steady frame allocates nothing.
#pragma once

namespace allocations {

/// Allocations made so far by the whole program.
long count();
/// While on, each allocation prints a backtrace to stderr (VELQOR_TRACE_ALLOCATIONS=1 turns
/// it on in the steady-frame tests' counted frames).
void setTracing(bool on);
/// Tracing as asked for by VELQOR_TRACE_ALLOCATIONS.
bool tracingWanted();

} // namespace allocations
