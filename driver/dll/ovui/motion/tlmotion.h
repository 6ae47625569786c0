// The motion pipeline: turns the six raw counts of one motion event into the six
// values an application receives, from the motion settings of one device row of a
// configuration. Pure functions of the buffer and the record; no state of their own.
#pragma once
#include <stdint.h>
#include "tlconfig.h"

// Working record of the pipeline: the counts are filled by the caller, the values
// hold the result (in application units after the last stage).
typedef struct TlMotionBuffer {
    float value[TL_AXES];     // Tx, Ty, Tz, Rx, Ry, Rz
    int16_t count[TL_AXES];
} TlMotionBuffer;

// Raw count scale of each device row and axis.
float TlRowDivisor(int row, int axis);

// A curve lookup: the segment is chosen by `select`, the line applied to `m`.
// A curve without segments leaves `m` unchanged.
double TlCurveLookup(const TlCurve* curve, double select, double m);

// Runs the eight stages below in order. Does nothing when the buffer or the record
// is null or the row is outside 0..7. Writes only the buffer and the record's active
// axis map of the row.
void TlFilterMotion(TlMotionBuffer* buffer, TlConfig* config, int row);

// The stages, each with the same arguments and the same checks.
void TlScaleCounts(TlMotionBuffer* buffer, TlConfig* config, int row);
void TlApplyVectorCurves(TlMotionBuffer* buffer, TlConfig* config, int row);
void TlApplyAxisFilters(TlMotionBuffer* buffer, TlConfig* config, int row);
void TlApplyAxisMap(TlMotionBuffer* buffer, TlConfig* config, int row);
void TlApplyNullRegions(TlMotionBuffer* buffer, TlConfig* config, int row);
void TlApplyScalars(TlMotionBuffer* buffer, TlConfig* config, int row);
void TlClampAppMinMax(TlMotionBuffer* buffer, TlConfig* config, int row);
void TlApplyMotionMap(TlMotionBuffer* buffer, TlConfig* config, int row);

// A pipeline value as an event count: truncated toward zero, NaN as 0, and values
// beyond the 32-bit range saturated.
int32_t TlTruncateValue(double value);
