// The engine's table trigonometry, used by its station code: a sine table of a quarter turn in
// steps of 0.0001 rad, which the host allocates and publishes (ChartEngineMemory). Without a
// table every result is 0.
#pragma once

// Fills the published table once per table.
void FillSineTable();
double TableSin(double x);
double TableCos(double x);
double TableAsin(double x);
// The angle of (a, b) on a circle of radius c, from -pi to pi.
double TableAngle(double a, double b, double c);
