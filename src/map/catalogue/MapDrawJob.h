// One request to the map drawing task: draw one layer of one view, one map item, or run one
// pick or search. The catalogue queues jobs through their own links; what a job carries and
// how it draws belongs to the drawing task.
#pragma once

#include "kernel/Object.h"
#include "kernel/RefPtr.h"

class tMapDrawJob : public tObject {
public:
    tRefPtr<tMapDrawJob> mNext;        // the queue holds each job through its predecessor
    tMapDrawJob* mPrevious = nullptr;  // not counted, so that a queue holds no cycle
};
